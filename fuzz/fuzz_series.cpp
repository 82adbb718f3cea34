// Series templates, series numbers and grid options on arbitrary bytes.
// An accepted template expands piece by piece: each literal as it was, each
// number as an optional "-" and at least its width of digits that read back
// as the number, and no "{n}" or "{n:" left in the text. An accepted series
// is made of "-", digits and colons, and its range check agrees with the
// number of its last plate.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "toolpath/SeriesGrid.h"
#include "toolpath/SeriesNumbers.h"
#include "toolpath/SeriesTemplate.h"

namespace {

// The magnitude of `number` as decimal digits, without sign or padding.
std::string Digits(std::int64_t number) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(number);
    if (number < 0)
        magnitude = 0 - magnitude;
    std::string reversed;
    do {
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return {reversed.rbegin(), reversed.rend()};
}

// Walks `text` along the pieces of `series`, checking each.
void CheckExpansion(const SeriesTemplate& series, std::int64_t number, const std::string& text) {
    const std::string digits = Digits(number);
    std::size_t at = 0;
    for (const SeriesPiece& piece : series.Pieces) {
        if (!piece.IsNumber) {
            FUZZ_CHECK(!piece.Literal.empty());
            FUZZ_CHECK(text.compare(at, piece.Literal.size(), piece.Literal) == 0);
            at += piece.Literal.size();
            continue;
        }
        FUZZ_CHECK(piece.Literal.empty());
        FUZZ_CHECK(piece.Width >= 0 && piece.Width <= kMaxSeriesWidth);
        if (number < 0) {
            FUZZ_CHECK(at < text.size() && text[at] == '-');
            ++at;
        }
        const std::size_t width = static_cast<std::size_t>(piece.Width);
        const std::size_t shown = digits.size() < width ? width : digits.size();
        FUZZ_CHECK(at + shown <= text.size());
        const std::size_t zeros = shown - digits.size();
        FUZZ_CHECK(text.compare(at, zeros, std::string(zeros, '0')) == 0);
        FUZZ_CHECK(text.compare(at + zeros, digits.size(), digits) == 0);
        at += shown;
    }
    FUZZ_CHECK(at == text.size());
    FUZZ_CHECK(text.find("{n}") == std::string::npos);
    FUZZ_CHECK(text.find("{n:") == std::string::npos);
}

void CheckTemplate(std::string_view bytes, std::int64_t number) {
    const Result<SeriesTemplate> parsed = ParseSeriesTemplate(bytes);
    if (!parsed) {
        // A template is refused only for a "{n:" it holds.
        FUZZ_CHECK(bytes.find("{n:") != std::string_view::npos);
        FUZZ_CHECK(!parsed.Error().Description.empty());
        return;
    }
    const SeriesTemplate& series = parsed.Value();
    if (!HasNumber(series)) {
        FUZZ_CHECK(Expand(series, number) == bytes);
        return;
    }
    // Expanding 0 shows each placeholder's full width of zeros.
    CheckExpansion(series, 0, Expand(series, 0));
    CheckExpansion(series, number, Expand(series, number));
    CheckExpansion(series, std::numeric_limits<std::int64_t>::min(),
                   Expand(series, std::numeric_limits<std::int64_t>::min()));
    // What comes out is plain text: a template without placeholders.
    const std::string text = Expand(series, number);
    const Result<SeriesTemplate> again = ParseSeriesTemplate(text);
    FUZZ_CHECK(again.HasValue() && !HasNumber(again.Value()));
}

void CheckSeriesOption(std::string_view bytes) {
    const Result<SeriesNumbers> parsed = ParseSeriesOption(bytes);
    if (!parsed)
        return;
    FUZZ_CHECK(bytes.find_first_not_of("-0123456789:") == std::string_view::npos);
    const SeriesNumbers& numbers = parsed.Value();
    FUZZ_CHECK(numbers.Count >= 1);
    FUZZ_CHECK(PlateNumber(numbers, 0).HasValue() &&
               PlateNumber(numbers, 0).Value() == numbers.Start);
    const bool inRange = CheckSeries(numbers).HasValue();
    FUZZ_CHECK(inRange == PlateNumber(numbers, numbers.Count - 1).HasValue());
}

void CheckGrid(std::string_view bytes) {
    const std::size_t newline = bytes.find('\n');
    if (newline == std::string_view::npos)
        return;
    const Result<SeriesGrid> grid =
        ParseGridPitch(bytes.substr(0, newline), bytes.substr(newline + 1));
    if (!grid)
        return;
    FUZZ_CHECK(grid.Value().Columns >= 1);
    FUZZ_CHECK(std::isfinite(grid.Value().PitchX) && std::isfinite(grid.Value().PitchY));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FuzzedDataProvider input(data, size);
    CheckTemplate(bytes, input.ConsumeIntegral<std::int64_t>());
    CheckSeriesOption(bytes);
    CheckGrid(bytes);
    return 0;
}
