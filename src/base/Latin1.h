#pragma once

#include <string>
#include <string_view>

// The tool works in Latin-1, one byte per character. Decodes UTF-8 and keeps
// every code point below 256 as its byte; other code points and malformed
// bytes are dropped (layout would drop them anyway as codes above 127).
std::string Utf8ToLatin1(std::string_view utf8);
