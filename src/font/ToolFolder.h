#pragma once

#include <string>

// The folder of the running executable, without a trailing "/". Character
// files and help texts are looked for there.
std::string ToolFolder();
