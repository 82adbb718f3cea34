#pragma once

// POSIX (Linux): where the running executable lies.

#include <string>

// The folder of the running executable, without a trailing "/". Character
// files and help texts are looked for there.
std::string ToolFolder();
