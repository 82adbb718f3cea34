#pragma once

#include <QString>
#include <string_view>

#include "base/Result.h"

// Writes `bytes` to a file the user named in a save dialog through the one
// output writer (WriteFileAtomically): the file is replaced whole or not at
// all. An existing file that is read-only, or that is not a file, is refused
// first: the writer replaces a file from beside it, which would get past the
// file's own protection. A failure's description is the reason to show.
Status WriteChosenFile(const QString& path, std::string_view bytes);
