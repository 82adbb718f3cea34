#pragma once

#include <QString>

#include "app/Prompts.h"

// The Help menu's commands. A help text is a file of the tool's folder,
// shown in the text viewer; one that cannot be read is said so, with its
// path and the reason.
void OpenHelpText(Prompts& prompts, const QString& toolFolder, const QString& fileName);
void ShowAbout(Prompts& prompts);
