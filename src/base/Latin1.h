#pragma once

#include <string>
#include <string_view>

// The tool works in Latin-1, one byte per character. Decodes UTF-8 and keeps
// every code point below 256 as its byte; other code points and malformed
// bytes are dropped (layout would drop them anyway as codes above 127).
std::string Utf8ToLatin1(std::string_view utf8);

// The code points of UTF-8 text, malformed bytes and overlong forms dropped.
std::u32string DecodeUtf8(std::string_view utf8);

// Whether `bytes` are UTF-8 as a whole: every sequence complete, in its
// shortest form, and no code point above U+10FFFF or among the surrogates.
bool IsValidUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at `at` (1 for an ASCII
// byte), or 0 when the bytes there are not one; `bad` is then how many bytes
// to leave out: the lead and the continuation bytes that could still have
// begun a valid sequence.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t at, std::size_t& bad);

// One code point as UTF-8.
std::string EncodeUtf8(char32_t code);

// Latin-1 bytes as UTF-8: each byte the code point of its value.
std::string Latin1ToUtf8(std::string_view latin1);
