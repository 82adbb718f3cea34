/*
 * Checks, in one left-to-right pass over a shared index `at`, whether the whole text is a single
 * decimal number; each step advances `at`, and the text passes only if `at` reaches the end.
 */
#include "base/CompleteNumber.h"

#include <cstddef>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Moves `at` past the digits there; how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at - start;
}

}  // namespace

bool IsCompleteNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t digits = SkipDigits(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        digits += SkipDigits(text, at);
    }
    // Digits before and after the point are counted together, so "." and "+" alone fail while "5."
    // and ".25" pass.
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        // An "e" needs digits after it: "5e" and "5e+" fail.
        if (SkipDigits(text, at) == 0)
            return false;
    }
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at == text.size();
}
