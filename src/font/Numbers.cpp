#include "Numbers.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <system_error>

namespace {

bool IsSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gathers the characters of a number without the blanks between them. Short
// numbers, the usual case, stay on the stack.
class NumberText {
  public:
    void Push(char c) {
        if (length_ < kInline) {
            inline_[length_] = c;
        } else {
            if (length_ == kInline)
                spill_.assign(inline_, kInline);
            spill_.push_back(c);
        }
        ++length_;
    }
    const char* Begin() const { return length_ <= kInline ? inline_ : spill_.data(); }
    const char* End() const { return Begin() + length_; }

  private:
    static constexpr std::size_t kInline = 64;
    char inline_[kInline];
    std::string spill_;
    std::size_t length_ = 0;
};

struct Cursor {
    std::string_view text;
    std::size_t at = 0;

    void SkipBlanks() {
        while (at < text.size() && IsSkipped(text[at]))
            ++at;
    }
    // The next character that is not skipped, or '\0' at the end.
    char Peek() {
        SkipBlanks();
        return at < text.size() ? text[at] : '\0';
    }
};

std::optional<double> ParseHex(Cursor& cursor) {
    double value = 0.0;
    for (int digit; (digit = HexDigitValue(cursor.Peek())) >= 0; ++cursor.at) {
        value = value * 16.0 + digit;
        if (!std::isfinite(value))
            return std::nullopt;
    }
    return value;
}

}  // namespace

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<double> ParseNumber(std::string_view text) {
    Cursor cursor{text};
    if (cursor.Peek() == '&' && cursor.at + 1 < text.size() &&
        (text[cursor.at + 1] == 'H' || text[cursor.at + 1] == 'h')) {
        cursor.at += 2;
        return ParseHex(cursor);
    }

    bool negative = false;
    if (cursor.Peek() == '+' || cursor.Peek() == '-') {
        negative = cursor.Peek() == '-';
        ++cursor.at;
    }

    // Mantissa. Note the power of ten of its first non-zero digit, so that a
    // result out of range can be told apart as overflow (an error) or
    // underflow (zero).
    NumberText number;
    bool seenPoint = false;
    bool seenNonZero = false;
    long long integerDigits = 0;
    long long fractionDigits = 0;
    long long firstNonZeroIndex = 0;  // among the integer digits, or -position in the fraction
    for (char c = cursor.Peek(); IsDigit(c) || (c == '.' && !seenPoint); c = cursor.Peek()) {
        if (c == '.') {
            seenPoint = true;
        } else if (seenPoint) {
            ++fractionDigits;
            if (c != '0' && !seenNonZero) {
                seenNonZero = true;
                firstNonZeroIndex = -fractionDigits;
            }
        } else {
            if (c != '0' && !seenNonZero) {
                seenNonZero = true;
                firstNonZeroIndex = integerDigits;
            }
            ++integerDigits;
        }
        number.Push(c);
        ++cursor.at;
    }
    if (integerDigits + fractionDigits == 0)
        return 0.0;
    const long long firstNonZeroPower =
        firstNonZeroIndex >= 0 ? integerDigits - 1 - firstNonZeroIndex : firstNonZeroIndex;

    // Exponent, taken only when at least one digit follows the E.
    long long exponent = 0;
    if (const char e = cursor.Peek(); e == 'E' || e == 'e') {
        Cursor look = cursor;
        ++look.at;
        bool exponentNegative = false;
        if (look.Peek() == '+' || look.Peek() == '-') {
            exponentNegative = look.Peek() == '-';
            ++look.at;
        }
        if (IsDigit(look.Peek())) {
            number.Push('e');
            if (exponentNegative)
                number.Push('-');
            for (char c = look.Peek(); IsDigit(c); c = look.Peek()) {
                if (exponent < 1'000'000'000)
                    exponent = exponent * 10 + (c - '0');
                number.Push(c);
                ++look.at;
            }
            if (exponentNegative)
                exponent = -exponent;
            cursor = look;
        }
    }

    double value = 0.0;
    const auto [end, error] =
        std::from_chars(number.Begin(), number.End(), value, std::chars_format::general);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        const long long order = firstNonZeroPower + exponent;
        if (seenNonZero && order > 0)
            return std::nullopt;
        value = 0.0;
    } else if (error != std::errc{} || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

namespace {

// Appends a shortest decimal form ("12.5", "1e+22", "2.5014698e+15", as
// std::to_chars writes it without a precision) of a value whose sign is
// `negative` in "###0.0###": expanded to fixed notation, rounded half away
// from zero at the fourth decimal, trailing zeros after the first dropped.
void AppendRoundedShortest(std::string& out, std::string_view shortest, bool negative) {
    const std::size_t e = shortest.find('e');
    const std::string_view mantissa = shortest.substr(0, e);
    int exponent = 0;
    if (e != std::string_view::npos) {
        const char* first = shortest.data() + e + 1;
        if (*first == '+')
            ++first;
        std::from_chars(first, shortest.data() + shortest.size(), exponent);
    }
    // The significant digits, and where the decimal point stands among them.
    char significant[32];
    std::size_t count = 0;
    std::size_t pointAt = mantissa.size();
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] == '.') {
            pointAt = i;
        } else {
            significant[count++] = mantissa[i];
        }
    }
    const long long point = static_cast<long long>(pointAt) + exponent;
    auto digitAt = [&](long long i) {
        return i >= 0 && i < static_cast<long long>(count) ? significant[i] : '0';
    };

    // A leading 0 leaves room for a carry; then the integer digits and four
    // decimals. The largest double has 309 integer digits.
    constexpr int kDecimals = 4;
    char digits[320];
    std::size_t length = 0;
    digits[length++] = '0';
    for (long long i = 0; i < point; ++i)
        digits[length++] = digitAt(i);
    for (long long i = 0; i < kDecimals; ++i)
        digits[length++] = digitAt(point + i);
    if (digitAt(point + kDecimals) >= '5') {
        std::size_t i = length;
        while (i-- > 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
    }
    std::size_t decimals = kDecimals;
    while (decimals > 1 && digits[length - 1] == '0') {
        --length;
        --decimals;
    }
    std::size_t first = 0;
    while (first + decimals + 1 < length && digits[first] == '0')
        ++first;

    bool zero = true;
    for (std::size_t i = first; i < length; ++i)
        zero = zero && digits[i] == '0';
    if (negative && !zero)
        out.push_back('-');
    out.append(digits + first, length - decimals - first);
    out.push_back('.');
    out.append(digits + length - decimals, decimals);
}

template <class Real>
void AppendReal(std::string& out, Real value) {
    if (!std::isfinite(value)) {
        throw std::overflow_error("Overflow: a number is beyond the range of numbers");
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value));
    AppendRoundedShortest(out,
                          std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)),
                          std::signbit(value));
}

}  // namespace

void AppendNumber(std::string& out, double value) {
    AppendReal(out, value);
}

void AppendNumber(std::string& out, float value) {
    AppendReal(out, value);
}

std::string FormatNumber(double value) {
    std::string out;
    AppendNumber(out, value);
    return out;
}

float RoundToSingle(double value) {
    // Halfway between the largest float and the next power of two: from
    // here on, round to nearest gives infinity.
    constexpr double kFirstOverflow = 0x1.ffffffp127;
    if (!(std::fabs(value) < kFirstOverflow)) {
        throw std::overflow_error("Overflow: a number is beyond the range of 32-bit numbers");
    }
    return static_cast<float>(value);
}
