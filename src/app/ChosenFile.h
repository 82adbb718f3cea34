#pragma once

#include <QString>
#include <string_view>

#include "base/Result.h"

// Writes `bytes` to a file the user named in a save dialog through the one
// output writer (WriteFileAtomically): the file is replaced whole or not at
// all. An existing file that is not a file is refused first; one the user
// may not write is refused by the writer ("permission denied"). A failure's
// description is the reason to show.
Status WriteChosenFile(const QString& path, std::string_view bytes);
