#include "base/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <type_traits>

namespace {

const Failure kBeyondDouble{"Overflow: a number is beyond the range of numbers"};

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

// What the scan of a decimal number found: its characters without blanks,
// ready for from_chars, and what tells overflow from underflow.
struct DecimalScan {
    NumberText text;
    bool negative = false;
    bool anyDigit = false;
    bool anyNonZero = false;
    long long firstNonZeroPower = 0;  // power of ten of the first non-zero digit
    long long exponent = 0;           // capped; only its sign and size matter
};

bool StartsHex(Cursor& cursor) {
    return cursor.Peek() == '&' && cursor.at + 1 < cursor.text.size() &&
           (cursor.text[cursor.at + 1] == 'H' || cursor.text[cursor.at + 1] == 'h');
}

Result<double> ParseHexDigits(Cursor& cursor) {
    double value = 0.0;
    for (int digit; (digit = HexDigitValue(cursor.Peek())) >= 0; ++cursor.at) {
        value = value * 16.0 + digit;
        if (!std::isfinite(value))
            return kBeyondDouble;
    }
    return value;
}

void ScanSign(Cursor& cursor, DecimalScan& scan) {
    if (cursor.Peek() == '+' || cursor.Peek() == '-') {
        scan.negative = cursor.Peek() == '-';
        ++cursor.at;
    }
}

void ScanMantissa(Cursor& cursor, DecimalScan& scan) {
    bool seenPoint = false;
    long long integerDigits = 0;
    long long fractionDigits = 0;
    long long firstNonZeroIndex = 0;  // among the integer digits, or -position in the fraction
    for (char c = cursor.Peek(); IsDigit(c) || (c == '.' && !seenPoint); c = cursor.Peek()) {
        if (c == '.') {
            seenPoint = true;
        } else if (seenPoint) {
            ++fractionDigits;
            if (c != '0' && !scan.anyNonZero) {
                scan.anyNonZero = true;
                firstNonZeroIndex = -fractionDigits;
            }
        } else {
            if (c != '0' && !scan.anyNonZero) {
                scan.anyNonZero = true;
                firstNonZeroIndex = integerDigits;
            }
            ++integerDigits;
        }
        scan.text.Push(c);
        ++cursor.at;
    }
    scan.anyDigit = integerDigits + fractionDigits > 0;
    scan.firstNonZeroPower =
        firstNonZeroIndex >= 0 ? integerDigits - 1 - firstNonZeroIndex : firstNonZeroIndex;
}

// The exponent counts only when at least one digit follows the E.
void ScanExponent(Cursor& cursor, DecimalScan& scan) {
    const char e = cursor.Peek();
    if (e != 'E' && e != 'e')
        return;
    Cursor look = cursor;
    ++look.at;
    bool negative = false;
    if (look.Peek() == '+' || look.Peek() == '-') {
        negative = look.Peek() == '-';
        ++look.at;
    }
    if (!IsDigit(look.Peek()))
        return;
    scan.text.Push('e');
    if (negative)
        scan.text.Push('-');
    long long exponent = 0;
    for (char c = look.Peek(); IsDigit(c); c = look.Peek()) {
        if (exponent < 1'000'000'000)
            exponent = exponent * 10 + (c - '0');
        scan.text.Push(c);
        ++look.at;
    }
    scan.exponent = negative ? -exponent : exponent;
    cursor = look;
}

// A result out of range overflows when its first digit stands above 10^0,
// and underflows to zero otherwise.
Result<double> ConvertDecimal(const DecimalScan& scan) {
    if (!scan.anyDigit)
        return 0.0;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(scan.text.Begin(), scan.text.End(), value, std::chars_format::general);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        if (scan.anyNonZero && scan.firstNonZeroPower + scan.exponent > 0)
            return kBeyondDouble;
        value = 0.0;
    } else if (error != std::errc{} || !std::isfinite(value)) {
        return kBeyondDouble;
    }
    return scan.negative ? -value : value;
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

Result<double> ParseNumber(std::string_view text) {
    Cursor cursor{text};
    if (StartsHex(cursor)) {
        cursor.at += 2;
        return ParseHexDigits(cursor);
    }
    DecimalScan scan;
    ScanSign(cursor, scan);
    ScanMantissa(cursor, scan);
    if (scan.anyDigit)
        ScanExponent(cursor, scan);
    return ConvertDecimal(scan);
}

namespace {

constexpr int kDecimals = 4;

// The significant digits of a shortest form ("12.5", "1e+22",
// "2.5014698e+15", as std::to_chars writes it without a precision) and the
// index among them before which the decimal point stands.
struct SignificantDigits {
    char digits[32];
    std::size_t count = 0;
    long long point = 0;

    char At(long long i) const {
        return i >= 0 && i < static_cast<long long>(count) ? digits[i] : '0';
    }
};

SignificantDigits ReadShortest(std::string_view shortest) {
    const std::size_t e = shortest.find('e');
    const std::string_view mantissa = shortest.substr(0, e);
    int exponent = 0;
    if (e != std::string_view::npos) {
        const char* first = shortest.data() + e + 1;
        if (*first == '+')
            ++first;
        std::from_chars(first, shortest.data() + shortest.size(), exponent);
    }
    SignificantDigits significant;
    std::size_t pointAt = mantissa.size();
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] == '.') {
            pointAt = i;
        } else {
            significant.digits[significant.count++] = mantissa[i];
        }
    }
    significant.point = static_cast<long long>(pointAt) + exponent;
    return significant;
}

// Fixed digits: a leading 0 that leaves room for a carry, the integer
// digits, then exactly four decimals. The largest double has 309 integer
// digits.
struct FixedDigits {
    char digits[320];
    std::size_t length = 0;
};

FixedDigits RoundHalfAwayFromZero(const SignificantDigits& significant) {
    FixedDigits fixed;
    fixed.digits[fixed.length++] = '0';
    for (long long i = 0; i < significant.point; ++i)
        fixed.digits[fixed.length++] = significant.At(i);
    for (long long i = 0; i < kDecimals; ++i)
        fixed.digits[fixed.length++] = significant.At(significant.point + i);
    if (significant.At(significant.point + kDecimals) >= '5') {
        std::size_t i = fixed.length;
        while (i-- > 0) {
            if (fixed.digits[i] != '9') {
                ++fixed.digits[i];
                break;
            }
            fixed.digits[i] = '0';
        }
    }
    return fixed;
}

// "###0.0###": no leading zeros beyond one, one to four decimals, and no
// minus sign on a value that rounded to zero.
void AppendPattern(std::string& out, const FixedDigits& fixed, bool negative) {
    std::size_t length = fixed.length;
    std::size_t decimals = kDecimals;
    while (decimals > 1 && fixed.digits[length - 1] == '0') {
        --length;
        --decimals;
    }
    std::size_t first = 0;
    while (first + decimals + 1 < length && fixed.digits[first] == '0')
        ++first;
    bool zero = true;
    for (std::size_t i = first; i < length; ++i)
        zero = zero && fixed.digits[i] == '0';
    if (negative && !zero)
        out.push_back('-');
    out.append(fixed.digits + first, length - decimals - first);
    out.push_back('.');
    out.append(fixed.digits + length - decimals, decimals);
}

// The common case of a double of modest size whose fourth decimal is not a
// close call: rounding its exact value and rounding its shortest form give
// the same ten-thousandths, so the digits come straight from an integer.
// Below 1e6 the shortest form lies within 1.2e-6 ten-thousandths of the
// value, and the product below within 2e-6 of the exact one; a fraction
// further than 1e-4 from one half leaves no doubt which way both round.
bool AppendPlainDouble(std::string& out, double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e6))
        return false;
    const double scaled = magnitude * 1e4;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-4)
        return false;
    const auto tenThousandths = static_cast<std::uint64_t>(fraction > 0.5 ? whole + 1 : whole);
    std::uint64_t integer = tenThousandths / 10000;
    unsigned decimals = static_cast<unsigned>(tenThousandths % 10000);
    // Written back to front into one buffer, then appended at once.
    char text[32];
    char* start = text + 16;
    char* end = start + 4;
    for (int i = 3; i >= 0; --i) {
        start[i] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
    while (end - start > 1 && end[-1] == '0')
        --end;
    *--start = '.';
    do {
        *--start = static_cast<char>('0' + integer % 10);
        integer /= 10;
    } while (integer != 0);
    if (tenThousandths != 0 && std::signbit(value))
        *--start = '-';
    out.append(start, static_cast<std::size_t>(end - start));
    return true;
}

template <class Real>
Status AppendReal(std::string& out, Real value) {
    if (!std::isfinite(value))
        return kBeyondDouble;
    if constexpr (std::is_same_v<Real, double>) {
        if (AppendPlainDouble(out, value))
            return {};
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value));
    const std::string_view shortest(buffer, static_cast<std::size_t>(result.ptr - buffer));
    AppendPattern(out, RoundHalfAwayFromZero(ReadShortest(shortest)), std::signbit(value));
    return {};
}

}  // namespace

Status AppendNumber(std::string& out, double value) {
    return AppendReal(out, value);
}

Status AppendNumber(std::string& out, float value) {
    return AppendReal(out, value);
}

Result<std::string> FormatNumber(double value) {
    std::string out;
    if (Status appended = AppendNumber(out, value); !appended)
        return appended.Error();
    return out;
}

void AppendShortestDecimal(std::string& out, double value, ShortestDecimal form) {
    // Adding 0.0 turns -0 into 0 and leaves every other value as it is.
    if (form.ZeroUnsigned)
        value += 0.0;
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view shortest(buffer, static_cast<std::size_t>(written.ptr - buffer));
    out += shortest;
    if (form.PointAfterWhole && shortest.find_first_not_of("-0123456789") == std::string_view::npos)
        out += ".0";
}

Result<float> RoundToSingle(double value) {
    // Halfway between the largest float and the next power of two: from
    // here on, round to nearest gives infinity.
    constexpr double kFirstOverflow = 0x1.ffffffp127;
    if (!(std::fabs(value) < kFirstOverflow))
        return Failure{"Overflow: a number is beyond the range of 32-bit numbers"};
    return static_cast<float>(value);
}
