#pragma once

#include <cstdint>
#include <string_view>

#include "base/Result.h"

// A whole number as the series options take it: an optional "-" and one or
// more digits, nothing else ("+5", " 5", "1e3", "1.5" and "" are refused,
// so that a mistyped number is never read as some other number). Fails
// with a description that quotes the text, for the caller to put behind
// the name of the field.
Result<std::int64_t> ParseWholeNumber(std::string_view text);
