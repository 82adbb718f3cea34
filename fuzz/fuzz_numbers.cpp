// The lenient parse on arbitrary bytes (the input buffer is exactly its
// size, so reading past it is caught), and "###0.0###" of arbitrary finite
// doubles and floats: the text has the pattern's shape, reads back within
// half a unit of the fourth decimal, and formats again to itself; and the
// shortest form of arbitrary finite doubles reads back exactly.
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzCheck.h"
#include "base/CompleteNumber.h"
#include "base/Numbers.h"

namespace {

bool HasPatternShape(const std::string& text) {
    std::size_t i = text[0] == '-' ? 1 : 0;
    const std::size_t integerStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == integerStart || i >= text.size() || text[i] != '.')
        return false;
    if (i - integerStart > 1 && text[integerStart] == '0')
        return false;
    const std::size_t decimals = text.size() - i - 1;
    if (decimals < 1 || decimals > 4)
        return false;
    for (std::size_t j = i + 1; j < text.size(); ++j) {
        if (text[j] < '0' || text[j] > '9')
            return false;
    }
    if (decimals > 1 && text.back() == '0')
        return false;
    if (text == "-0.0")
        return false;
    return true;
}

template <class Real>
void CheckFormat(Real value) {
    if (!std::isfinite(value))
        return;
    std::string text;
    FUZZ_CHECK(AppendNumber(text, value).HasValue());
    FUZZ_CHECK(HasPatternShape(text));
    const Result<double> parsed = ParseNumber(text);
    FUZZ_CHECK(parsed.HasValue());
    const double back = parsed.Value();
    // Within half a unit of the fourth decimal of the value as a user reads
    // it (a float's shortest form, not its exact binary value), allowing
    // for the rounding of the decimal forms on either side.
    char shortest[64];
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
    double v = 0;
    std::from_chars(shortest, written.ptr, v);
    FUZZ_CHECK(std::fabs(back - v) <= 0.00005 + std::fabs(v) * 4e-16);
    std::string again;
    FUZZ_CHECK(AppendNumber(again, back).HasValue());
    FUZZ_CHECK(again == text);
}

// The shortest form reads back as the value in each of its forms; a drawing
// never shows "-0", and a preset file's number always shows it is one.
void CheckShortest(double value) {
    if (!std::isfinite(value))
        return;
    for (const ShortestDecimal form : {ShortestDecimal{}, ShortestDecimal{.ZeroUnsigned = true},
                                       ShortestDecimal{.PointAfterWhole = true}}) {
        std::string text;
        AppendShortestDecimal(text, value, form);
        double back = 0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
        FUZZ_CHECK(read.ec == std::errc{} && read.ptr == text.data() + text.size());
        FUZZ_CHECK(back == value);
        if (form.ZeroUnsigned)
            FUZZ_CHECK(text != "-0");
        if (form.PointAfterWhole)
            FUZZ_CHECK(text.find_first_of(".e") != std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Result<double> parsed = ParseNumber(text);
    if (parsed)
        FUZZ_CHECK(std::isfinite(parsed.Value()));
    // A complete number reads as the standard library reads it (the text
    // without its blanks and a leading "+"), whenever that is finite.
    if (IsCompleteNumber(text)) {
        std::string_view trimmed = text;
        while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t'))
            trimmed.remove_prefix(1);
        while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
            trimmed.remove_suffix(1);
        if (!trimmed.empty() && trimmed.front() == '+')
            trimmed.remove_prefix(1);
        double expected = 0;
        const auto read =
            std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), expected);
        FUZZ_CHECK(read.ptr == trimmed.data() + trimmed.size());
        if (read.ec == std::errc() && std::isfinite(expected) && parsed)
            FUZZ_CHECK(parsed.Value() == expected);
    }

    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        CheckFormat(value);
        CheckShortest(value);
        float single;
        std::memcpy(&single, data, sizeof single);
        CheckFormat(single);
    }
    FuzzedDataProvider input(data, size);
    CheckFormat(input.ConsumeFloatingPointInRange(-1e7, 1e7));
    return 0;
}
