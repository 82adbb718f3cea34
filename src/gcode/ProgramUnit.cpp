/*
 * Finds which length unit a G-code header sets. LastUnitWord scans the header left to right,
 * skipping parenthesis and semicolon comments, and hands each G to UnitWord, which reads the
 * number after it. The last G20 or G21 found wins, and ProgramUnitOf falls back to millimetres
 * when there is none.
 */
#include "gcode/ProgramUnit.h"

#include <optional>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number of a G word starting at `at` (just after the letter), when it is
// 20 or 21; `at` moves past whatever number was read.
std::optional<LengthUnit> UnitWord(std::string_view text, std::size_t& at) {
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    long whole = 0;
    bool digits = false;
    // Blanks between digits are read through, so "G 2 1" and "G021" both give 21.
    while (at < text.size() && (IsDigit(text[at]) || IsBlank(text[at]))) {
        if (IsDigit(text[at])) {
            digits = true;
            // Large numbers are no unit word; stop counting before overflow.
            if (whole < 1000)
                whole = whole * 10 + (text[at] - '0');
        }
        ++at;
    }
    bool fractionIsZero = true;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && (IsDigit(text[at]) || IsBlank(text[at]))) {
            // Any nonzero fraction digit means no unit word: "G21.0" is millimetres, "G20.1" is
            // nothing.
            if (text[at] != '0' && !IsBlank(text[at]))
                fractionIsZero = false;
            ++at;
        }
    }
    if (!digits || !fractionIsZero)
        return std::nullopt;
    if (whole == 20)
        return LengthUnit::Inches;
    if (whole == 21)
        return LengthUnit::Millimetres;
    return std::nullopt;
}

std::optional<LengthUnit> LastUnitWord(std::string_view header) {
    std::optional<LengthUnit> unit;
    std::size_t at = 0;
    while (at < header.size()) {
        const char c = header[at];
        if (c == '(') {
            // A parenthesis comment ends at ")" or at the line end, whichever comes first; one
            // never closed on the last line runs to the end of the header.
            const std::size_t close = header.find_first_of(")\r\n", at + 1);
            at = close == std::string_view::npos ? header.size() : close + 1;
        } else if (c == ';') {
            const std::size_t end = header.find_first_of("\r\n", at + 1);
            at = end == std::string_view::npos ? header.size() : end + 1;
        } else if (c == 'G' || c == 'g') {
            ++at;
            if (const std::optional<LengthUnit> word = UnitWord(header, at))
                unit = word;
        } else {
            ++at;
        }
    }
    return unit;
}

}  // namespace

LengthUnit ProgramUnitOf(std::string_view header) {
    return LastUnitWord(header).value_or(LengthUnit::Millimetres);
}

bool HeaderNamesUnit(std::string_view header) {
    return LastUnitWord(header).has_value();
}
