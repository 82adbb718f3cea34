#pragma once

#include <string>
#include <string_view>

// The program's line ends: every CR LF, lone CR and lone LF becomes CR LF,
// so a header typed in a text box (LF) matches the body's lines.
std::string WithCrLf(std::string_view text);
