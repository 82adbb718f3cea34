/*
 * Checks the text's shape before converting it, so that std::from_chars decides only the value and
 * its range. Each failure quotes the text as it was given.
 */
#include "toolpath/WholeNumber.h"

#include <charconv>
#include <string>
#include <system_error>

#include "base/Digits.h"

Result<std::int64_t> ParseWholeNumber(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (!IsAllDigits(digits))
        return Failure{quoted + " is not a whole number"};
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A run of digits too long for 64 bits passes the shape check and fails here by range.
    if (error == std::errc::result_out_of_range)
        return Failure{quoted + " is beyond the range of 64-bit numbers"};
    if (error != std::errc{} || end != text.data() + text.size())
        return Failure{quoted + " is not a whole number"};
    return value;
}
