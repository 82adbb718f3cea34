/*
 * Parses the series option into SeriesNumbers and gives each plate its number. Start + index *
 * Step is worked out in 128-bit arithmetic (ExactNumber), so both PlateNumber and CheckSeries can
 * test the true value against the 64-bit range. When a number falls outside that range, the
 * failure message can still show exactly what the number would have been.
 */
#include "toolpath/SeriesNumbers.h"

#include <limits>
#include <string>
#include <vector>

#include "toolpath/WholeNumber.h"

namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

// Exact for every Start + index * Step of 64-bit numbers, so that a
// failure can say which number a plate would have had.
__extension__ typedef __int128 Wide;

Wide ExactNumber(const SeriesNumbers& numbers, std::int64_t index) {
    return Wide{numbers.Start} + Wide{index} * Wide{numbers.Step};
}

// Digits are collected lowest first and reversed at the end. For a negative value, % gives a
// remainder of zero or less, so the digit is negated instead of the value, and the lowest 128-bit
// value is never negated. For example, -42 yields '2' then '4', then '-', and reverses to "-42".
std::string WideToText(Wide value) {
    const bool negative = value < 0;
    std::string reversed;
    do {
        const int digit = static_cast<int>(value % 10);
        reversed += static_cast<char>('0' + (negative ? -digit : digit));
        value /= 10;
    } while (value != 0);
    if (negative)
        reversed += '-';
    return {reversed.rbegin(), reversed.rend()};
}

Failure OutOfRange(const SeriesNumbers& numbers, std::int64_t index) {
    return Failure{"the numbers of the series leave the range of 64-bit numbers: plate " +
                   WideToText(Wide{index} + 1) + " of " + std::to_string(numbers.Count) +
                   " would be " + WideToText(ExactNumber(numbers, index))};
}

std::vector<std::string_view> SplitAtColons(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = text.find(':', from);
        // When there is no colon, the count is npos, which takes the rest of the text. "5::" gives
        // "5", "" and "", and the empty fields are left for ReadField to reject.
        fields.push_back(text.substr(from, colon == std::string_view::npos ? colon : colon - from));
        if (colon == std::string_view::npos)
            return fields;
        from = colon + 1;
    }
}

Result<std::int64_t> ReadField(std::string_view field, std::string_view name) {
    Result<std::int64_t> value = ParseWholeNumber(field);
    if (!value)
        return Failure{"the " + std::string(name) + " of the series: " + value.Error().Description};
    return value;
}

}  // namespace

Result<SeriesNumbers> ParseSeriesOption(std::string_view text) {
    const std::vector<std::string_view> fields = SplitAtColons(text);
    // One field (no colon) or four or more fields fail here, before any field is read.
    if (fields.size() < 2 || fields.size() > 3)
        return Failure{"the series \"" + std::string(text) +
                       "\" must be START:COUNT or START:COUNT:STEP"};
    const Result<std::int64_t> start = ReadField(fields[0], "start");
    if (!start)
        return start.Error();
    const Result<std::int64_t> count = ReadField(fields[1], "count");
    if (!count)
        return count.Error();
    if (count.Value() < 1)
        return Failure{"the count of the series: \"" + std::string(fields[1]) +
                       "\" must be 1 or more"};
    // Step stays 1 unless a third field replaces it.
    SeriesNumbers numbers{.Start = start.Value(), .Count = count.Value(), .Step = 1};
    if (fields.size() == 3) {
        const Result<std::int64_t> step = ReadField(fields[2], "step");
        if (!step)
            return step.Error();
        numbers.Step = step.Value();
    }
    return numbers;
}

Result<std::int64_t> PlateNumber(const SeriesNumbers& numbers, std::int64_t index) {
    // The index is widened before the 1 is added, so the 1-based plate shown cannot overflow for
    // the largest index.
    if (index < 0 || index >= numbers.Count)
        return Failure{"plate " + WideToText(Wide{index} + 1) + " is not in a series of " +
                       std::to_string(numbers.Count)};
    const Wide number = ExactNumber(numbers, index);
    if (number < Wide{kLowest} || number > Wide{kHighest})
        return OutOfRange(numbers, index);
    return static_cast<std::int64_t>(number);
}

Status CheckSeries(const SeriesNumbers& numbers) {
    if (numbers.Count < 1)
        return Failure{"a series has 1 plate or more, not " + std::to_string(numbers.Count)};
    // The numbers run in a straight line: the last plate's is the furthest.
    const Wide last = ExactNumber(numbers, numbers.Count - 1);
    if (last >= Wide{kLowest} && last <= Wide{kHighest})
        return {};
    // The first plate past the limit the numbers run towards.
    const Wide room = numbers.Step > 0 ? Wide{kHighest} - Wide{numbers.Start}
                                       : Wide{numbers.Start} - Wide{kLowest};
    const Wide stride = numbers.Step > 0 ? Wide{numbers.Step} : -Wide{numbers.Step};
    return OutOfRange(numbers, static_cast<std::int64_t>(room / stride + 1));
}
