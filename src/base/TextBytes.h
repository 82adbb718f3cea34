#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text that arrives as bytes (an argument, a text file, a drop) read by one
// rule, so that every way in reads the same bytes the same way:
// - bytes holding at least one valid multi-byte UTF-8 sequence are UTF-8,
//   and every run of bytes in them that is not drops out with a warning
//   naming its byte offset;
// - otherwise bytes from 0x80 up make the text Latin-1, one character a
//   byte, with a warning;
// - otherwise (ASCII) the text is as it is.
// A byte-order mark at the start is no character of the text.
struct DecodedText {
    std::string Utf8;                   // always valid UTF-8
    std::vector<std::string> Warnings;  // sentences for the front ends to show
};

DecodedText DecodeTextBytes(std::string_view bytes);

// How many runs of bad bytes are named one by one before the rest are
// counted in a last warning.
inline constexpr std::size_t kNamedBadRuns = 10;
