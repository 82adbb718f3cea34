#include "toolpath/SeriesTemplate.h"

#include <cstddef>

namespace {

constexpr std::string_view kOpening = "{n:";

// What a failure message shows of a placeholder: at most this many bytes
// of its width, so that the message stays one short line.
constexpr std::size_t kShownWidthBytes = 12;

std::string ShownWidth(std::string_view width) {
    if (width.size() <= kShownWidthBytes)
        return std::string(width);
    std::size_t cut = kShownWidthBytes;
    // Not in the middle of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(width[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(width.substr(0, cut)) + "...";
}

// The width written between "{n:" and "}", or 0 when it is not one or two
// digits from 1 to 12.
int WidthOf(std::string_view width) {
    if (width.empty() || width.size() > 2)
        return 0;
    int value = 0;
    for (const char c : width) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value <= kMaxSeriesWidth ? value : 0;
}

void AppendLiteral(SeriesTemplate& series, std::string_view bytes) {
    if (bytes.empty())
        return;
    if (series.Pieces.empty() || series.Pieces.back().IsNumber)
        series.Pieces.push_back(SeriesPiece{});
    series.Pieces.back().Literal.append(bytes);
}

void AppendNumber(SeriesTemplate& series, int width) {
    series.Pieces.push_back(SeriesPiece{.Literal = {}, .IsNumber = true, .Width = width});
}

}  // namespace

Result<SeriesTemplate> ParseSeriesTemplate(std::string_view text) {
    SeriesTemplate series;
    std::size_t literalStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("{n}")) {
            AppendLiteral(series, text.substr(literalStart, i - literalStart));
            AppendNumber(series, 0);
            i += 3;
            literalStart = i;
            continue;
        }
        if (!rest.starts_with(kOpening)) {
            ++i;
            continue;
        }
        // A "{n:" always opens a placeholder; a line break ends the search
        // for its "}" so that a typing slip is not read across lines.
        const std::size_t close = rest.find_first_of("}\r\n", kOpening.size());
        if (close == std::string_view::npos || rest[close] != '}') {
            const std::string_view tail = rest.substr(
                kOpening.size(),
                close == std::string_view::npos ? std::string_view::npos : close - kOpening.size());
            return Failure{"the placeholder {n:" + ShownWidth(tail) + " has no closing }"};
        }
        const std::string_view width = rest.substr(kOpening.size(), close - kOpening.size());
        const int value = WidthOf(width);
        if (value == 0)
            return Failure{"the width of {n:" + ShownWidth(width) + "} must be 1 to 12"};
        AppendLiteral(series, text.substr(literalStart, i - literalStart));
        AppendNumber(series, value);
        i += close + 1;
        literalStart = i;
    }
    AppendLiteral(series, text.substr(literalStart));
    return series;
}

bool HasNumber(const SeriesTemplate& series) {
    for (const SeriesPiece& piece : series.Pieces) {
        if (piece.IsNumber)
            return true;
    }
    return false;
}

std::string Expand(const SeriesTemplate& series, std::int64_t number) {
    // The magnitude in unsigned arithmetic, where that of INT64_MIN fits.
    const bool negative = number < 0;
    std::uint64_t magnitude = static_cast<std::uint64_t>(number);
    if (negative)
        magnitude = 0 - magnitude;
    char reversed[20];
    std::size_t digits = 0;
    do {
        reversed[digits++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    std::string out;
    for (const SeriesPiece& piece : series.Pieces) {
        if (!piece.IsNumber) {
            out += piece.Literal;
            continue;
        }
        if (negative)
            out += '-';
        const std::size_t width = static_cast<std::size_t>(piece.Width);
        if (width > digits)
            out.append(width - digits, '0');
        for (std::size_t d = digits; d > 0; --d)
            out += reversed[d - 1];
    }
    return out;
}
