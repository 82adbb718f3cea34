#include "JhfToChr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

// Hershey coordinates are letters counted from "R"; y grows downward and
// the baseline of the Latin sets lies at 9.
constexpr int kOrigin = 'R';
constexpr int kBaseline = 9;
constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;
constexpr int kAsciiCount = kLastCode - kFirstCode + 1;

struct Point {
    double x;
    double y;
};

using Stroke = std::vector<Point>;
using Strokes = std::vector<Stroke>;

struct Glyph {
    double advance = 0;
    Strokes strokes;
};

Glyph ParseGlyph(std::string_view line, int lineNumber) {
    auto fail = [lineNumber](const char* what) {
        throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + what);
    };
    if (line.size() < 10)
        fail("too short for a glyph");
    std::string_view countText = line.substr(5, 3);
    while (!countText.empty() && countText.front() == ' ')
        countText.remove_prefix(1);
    int count = 0;
    const auto parsed =
        std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (parsed.ec != std::errc{} || parsed.ptr != countText.data() + countText.size() ||
        count < 1) {
        fail("bad vertex count");
    }
    const std::string_view pairs = line.substr(8);
    if (pairs.size() < 2 * static_cast<std::size_t>(count))
        fail("fewer vertices than its count");

    const int left = pairs[0] - kOrigin;
    const int right = pairs[1] - kOrigin;
    Glyph glyph;
    glyph.advance = right - left;
    glyph.strokes.emplace_back();
    for (int i = 1; i < count; ++i) {
        const char cx = pairs[2 * i];
        const char cy = pairs[2 * i + 1];
        if (cx == ' ' && cy == 'R') {
            glyph.strokes.emplace_back();  // pen up
            continue;
        }
        glyph.strokes.back().push_back({static_cast<double>(cx - kOrigin - left),
                                        static_cast<double>(kBaseline - (cy - kOrigin))});
    }
    std::erase_if(glyph.strokes, [](const auto& stroke) { return stroke.empty(); });
    return glyph;
}

// Composed glyphs land between the Hershey grid points; hundredths of a unit
// are far below what a cutter resolves, and whole numbers stay as the
// Hershey sets write them.
std::string NumberText(double value) {
    long long hundredths = std::llround(value * 100);
    if (hundredths == 0)
        return "0";
    std::string out = hundredths < 0 ? "-" : "";
    hundredths = std::llabs(hundredths);
    out += std::to_string(hundredths / 100);
    if (const long long fraction = hundredths % 100; fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            out += static_cast<char>('0' + fraction % 10);
    }
    return out;
}

void AppendPoint(std::string& out, Point p) {
    out += NumberText(p.x);
    out += ',';
    out += NumberText(p.y);
}

std::string DefinitionOf(const Glyph& glyph) {
    std::string out(1, ' ');
    out += NumberText(glyph.advance);
    bool first = true;
    for (const auto& stroke : glyph.strokes) {
        // The ";" right after a stroke's last number lifts the pen.
        out += first ? " " : ";";
        first = false;
        AppendPoint(out, stroke[0]);
        // A stroke needs two points; a lone dot becomes a zero-length stroke.
        for (std::size_t i = stroke.size() == 1 ? 0 : 1; i < stroke.size(); ++i) {
            out += ' ';
            AppendPoint(out, stroke[i]);
        }
    }
    return out;
}

void AppendLine(std::string& out, int code, const Glyph& glyph) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "CHR_";
    out += kHex[code / 16];
    out += kHex[code % 16];
    out += DefinitionOf(glyph);
    out += "\r\n";
}

// ---------------------------------------------------------------------------
// Latin-1 characters composed from the set's own glyphs.

// Glyphs of Debian's hershey-fonts-data for signs the text sets lack, each
// in its file's ASCII slot order (index 0 is the slot of the space).
// mathlow.jhf index 64 (slot of "`"): the degree sign.
constexpr std::string_view kDegreeJhf = "12345 14KYQFOGNINKOMQNSNUMVKVIUGSFQF";
// mathlow.jhf index 1 (slot of "!"): plus-minus.
constexpr std::string_view kPlusMinusJhf = "12345  9F^RJR[ RJRZR RJ[Z[";
// mathlow.jhf index 3 (slot of "#"): multiplication sign.
constexpr std::string_view kTimesJhf = "12345  6G]KKYY RYKKY";
// mathlow.jhf index 88 (slot of "x"): division sign.
constexpr std::string_view kDivideJhf = "12345 15E_RIQJRKSJRI RIR[R RRYQZR[SZRY";
// greek.jhf index 77 (slot of "m"): the small mu, for the micro sign.
constexpr std::string_view kMuJhf = "12345 21H]OMIb RNQMVMYO[Q[SZUXWT RYMWTVXVZW[Y[[Y\\W";
// symbolic.jhf index 73 (slot of "i"): the section sign.
constexpr std::string_view kSectionJhf =
    "12345 46JZUITJUKVJVIUGSFQFOGNINKOMQOVR ROMTPVRWTWVVXTZ RPNNPMRMTNVPXU[ "
    "RNVSYU[V]V_UaSbQbOaN_N^O]P^O_";

// Drawn by hand for the 21-unit cap height, in the simplex manner: the sets
// have nothing to build these from.
const Strokes kSharpS = {{{4, 0},   {4, 15},  {5, 18},  {6, 20},   {8, 21}, {11, 21}, {13, 20},
                          {14, 18}, {14, 16}, {13, 14}, {11, 13},  {9, 13}, {12, 12}, {14, 11},
                          {16, 9},  {16, 4},  {15, 2},  {13, 0.5}, {11, 0}, {8, 0.5}}};
constexpr double kSharpSAdvance = 19;
const Strokes kPound = {{{15, 18},
                         {14, 20},
                         {12, 21},
                         {10, 21},
                         {8, 20},
                         {7, 18},
                         {7, 9},
                         {6.5, 4},
                         {5, 1.5},
                         {3, 0},
                         {16, 0}},
                        {{3, 11}, {12, 11}}};
constexpr double kPoundAdvance = 19;
const Strokes kPilcrow = {
    {{13, 21}, {13, -4}},
    {{9, 21}, {9, -4}},
    {{16, 21}, {7, 21}, {5, 20}, {4, 19}, {3, 17}, {3, 15}, {4, 13}, {5, 12}, {7, 11}, {9, 11}}};
constexpr double kPilcrowAdvance = 19;
// Hangs from the bottom of the letter and curls back to the left.
const Strokes kCedilla = {
    {{0.5, 0}, {-0.5, -2}, {0.5, -2}, {1.5, -2.5}, {2, -3.5}, {1.5, -4.5}, {0, -5}, {-1.5, -5}}};
constexpr double kCapHeight = 21;

struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    bool Empty() const { return minX > maxX; }
    double Width() const { return maxX - minX; }
    double Height() const { return maxY - minY; }
    void Add(Point p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
};

// Nothing drawn counts as a point at the origin, so that a set with blank
// glyphs still gives numbers.
Box BoxOf(const Strokes& strokes) {
    Box box;
    for (const Stroke& stroke : strokes)
        for (Point p : stroke)
            box.Add(p);
    return box.Empty() ? Box{0, 0, 0, 0} : box;
}

Box BoxOf(const Stroke& stroke) {
    Box box;
    for (Point p : stroke)
        box.Add(p);
    return box.Empty() ? Box{0, 0, 0, 0} : box;
}

// The horizontal middle of the part of the strokes at or above `y`: over an
// italic letter the mark sits where the letter's top is, not its foot.
double MiddleAbove(const Strokes& strokes, double y) {
    Box box;
    for (const Stroke& stroke : strokes) {
        for (std::size_t i = 0; i < stroke.size(); ++i) {
            const Point a = stroke[i];
            if (a.y >= y)
                box.Add(a);
            if (i + 1 == stroke.size())
                continue;
            const Point b = stroke[i + 1];
            if ((a.y < y) != (b.y < y))
                box.Add({a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y});
        }
    }
    return box.Empty() ? 0 : (box.minX + box.maxX) / 2;
}

// The middle of where the strokes cross the height y.
double MiddleAcross(const Strokes& strokes, double y) {
    Box box;
    for (const Stroke& stroke : strokes) {
        for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
            const Point a = stroke[i];
            const Point b = stroke[i + 1];
            if ((a.y < y) != (b.y < y))
                box.Add({a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y});
        }
    }
    return box.Empty() ? 0 : (box.minX + box.maxX) / 2;
}

// Mirror of MiddleAbove for the foot of a letter, where a cedilla hangs.
double MiddleBelow(Strokes strokes, double y) {
    for (Stroke& stroke : strokes)
        for (Point& p : stroke)
            p.y = -p.y;
    return MiddleAbove(strokes, -y);
}

Strokes Transformed(Strokes strokes, double scaleX, double scaleY, double dx, double dy) {
    for (Stroke& stroke : strokes) {
        for (Point& p : stroke)
            p = {p.x * scaleX + dx, p.y * scaleY + dy};
    }
    return strokes;
}

// Leaning by `slant` units to the right per unit up.
Strokes Sheared(Strokes strokes, double slant) {
    for (Stroke& stroke : strokes)
        for (Point& p : stroke)
            p.x += slant * p.y;
    return strokes;
}

Strokes Moved(Strokes strokes, double dx, double dy) {
    return Transformed(std::move(strokes), 1, 1, dx, dy);
}

// Scaled alike in both directions to fit within width x height, then moved
// so that its box is centred on x = 0 with its bottom on y = 0.
Strokes Fitted(const Strokes& strokes, double width, double height) {
    const Box box = BoxOf(strokes);
    double scale = std::numeric_limits<double>::infinity();
    if (box.Width() > 0)
        scale = width / box.Width();
    if (box.Height() > 0)
        scale = std::min(scale, height / box.Height());
    if (!std::isfinite(scale))
        scale = 1;
    return Transformed(strokes, scale, scale, -scale * (box.minX + box.maxX) / 2,
                       -scale * box.minY);
}

// Like Fitted, but keeps the size: centred on x = 0, bottom on y = 0.
Strokes Normalised(const Strokes& strokes) {
    const Box box = BoxOf(strokes);
    return Moved(strokes, -(box.minX + box.maxX) / 2, -box.minY);
}

void Append(Strokes& to, const Strokes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

Strokes Circle(double cx, double cy, double radius) {
    constexpr int kSides = 36;
    Stroke stroke;
    for (int i = 0; i <= kSides; ++i) {
        const double angle = 2 * std::numbers::pi * (i % kSides) / kSides;
        stroke.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return {stroke};
}

class Latin1Composer {
  public:
    explicit Latin1Composer(const std::vector<Glyph>& ascii) : ascii_(ascii) {
        xHeight_ = BoxOf(Of('x').strokes).maxY;
        capHeight_ = BoxOf(Of('H').strokes).maxY;
        // How far the set leans, from its "l" between a quarter and three
        // quarters of its height, clear of serifs and loops' turns.
        const Box l = BoxOf(Of('l').strokes);
        if (l.Height() > 0) {
            slant_ = (MiddleAcross(Of('l').strokes, l.minY + 0.75 * l.Height()) -
                      MiddleAcross(Of('l').strokes, l.minY + 0.25 * l.Height())) /
                     (0.5 * l.Height());
        }
        for (const Stroke& stroke : Of('i').strokes)
            (BoxOf(stroke).minY > xHeight_ ? dot_ : dotlessI_).push_back(stroke);
        if (dot_.empty())
            dot_ = Of('.').strokes;
        dot_ = Normalised(dot_);
        grave_ = Fitted(GraveSource(), 5, 5);
        acute_ = Transformed(grave_, -1, 1, 0, 0);
        circumflex_ = Fitted(CircumflexSource(), 8, 4);
        tilde_ = Fitted(Of('~').strokes, 9, 3);
        ring_ = Fitted(ParseGlyph(kDegreeJhf, 0).strokes, 5, 5);
        const double spacing = std::max(5.0, BoxOf(dot_).Width() + 3);
        diaeresis_ = Moved(dot_, -spacing / 2, 0);
        Append(diaeresis_, Moved(dot_, spacing / 2, 0));
    }

    std::map<int, Glyph> Compose() const {
        std::map<int, Glyph> out;
        out[0xA0] = {13, {}};
        out[0xA1] = UpsideDown(Of('!'));
        out[0xA2] = Cent();
        out[0xA3] = HandDrawn(kPound, kPoundAdvance);
        out[0xA5] = Yen();
        out[0xA7] = ParseGlyph(kSectionJhf, 0);
        out[0xA8] = Spacing(diaeresis_);
        out[0xA9] = Encircled('C');
        out[0xAB] = Guillemets('<');
        out[0xAC] = Not();
        out[0xAE] = Encircled('R');
        out[0xB0] = ParseGlyph(kDegreeJhf, 0);
        out[0xB1] = ParseGlyph(kPlusMinusJhf, 0);
        out[0xB2] = Superior('2');
        out[0xB3] = Superior('3');
        out[0xB4] = Spacing(acute_);
        out[0xB5] = ParseGlyph(kMuJhf, 0);
        out[0xB6] = HandDrawn(kPilcrow, kPilcrowAdvance);
        out[0xB7] = MiddleDot();
        out[0xB8] = WithCedilla({Of('.').advance, {}});
        out[0xB9] = Superior('1');
        out[0xBB] = Guillemets('>');
        out[0xBC] = Fraction('1', '4');
        out[0xBD] = Fraction('1', '2');
        out[0xBE] = Fraction('3', '4');
        out[0xBF] = UpsideDown(Of('?'));
        out[0xD7] = ParseGlyph(kTimesJhf, 0);
        out[0xF7] = ParseGlyph(kDivideJhf, 0);
        out[0xC6] = Ligature('A', 'E');
        out[0xE6] = Ligature('a', 'e');
        out[0xA4] = Currency();
        out[0xA6] = BrokenBar();
        out[0xAA] = Ordinal('a');
        out[0xAF] = Spacing({{{-4, 0}, {4, 0}}});
        out[0xBA] = Ordinal('o');
        out[0xD0] = Barred('D');
        out[0xDE] = Thorn();
        out[0xF0] = Eth();
        out[0xFE] = SmallThorn();
        out[0xD8] = Slashed('O');
        out[0xF8] = Slashed('o');
        out[0xDF] = HandDrawn(kSharpS, kSharpSAdvance, BoxOf(Of('l').strokes).maxY);

        // Latin-1 gives each vowel the marks in this order, leaving out those
        // it has no letter for (no E with tilde, for one).
        const std::vector<const Strokes*> marks = {&grave_, &acute_,     &circumflex_,
                                                   &tilde_, &diaeresis_, &ring_};
        const auto vowels = [&](int code, char capital, std::vector<bool> which) {
            const char small = static_cast<char>(capital - 'A' + 'a');
            const Glyph capitalBase = Of(capital);
            const Glyph smallBase = small == 'i' ? Glyph{Of('i').advance, dotlessI_} : Of(small);
            for (std::size_t m = 0, c = 0; m < marks.size(); ++m) {
                if (!which[m])
                    continue;
                out[code + static_cast<int>(c)] = Accented(capitalBase, *marks[m]);
                out[code + 0x20 + static_cast<int>(c)] = Accented(smallBase, *marks[m]);
                ++c;
            }
        };
        vowels(0xC0, 'A', {true, true, true, true, true, true});
        vowels(0xC8, 'E', {true, true, true, false, true, false});
        vowels(0xCC, 'I', {true, true, true, false, true, false});
        vowels(0xD2, 'O', {true, true, true, true, true, false});
        vowels(0xD9, 'U', {true, true, true, false, true, false});
        out[0xC7] = WithCedilla(Of('C'));
        out[0xE7] = WithCedilla(Of('c'));
        out[0xD1] = Accented(Of('N'), tilde_);
        out[0xF1] = Accented(Of('n'), tilde_);
        out[0xDD] = Accented(Of('Y'), acute_);
        out[0xFD] = Accented(Of('y'), acute_);
        out[0xFF] = Accented(Of('y'), diaeresis_);
        return out;
    }

  private:
    const Glyph& Of(char c) const { return ascii_[static_cast<std::size_t>(c - kFirstCode)]; }

    // The set's "`" when it is a grave, slanting down to the right; some
    // sets draw an opening quote there instead, and get their backslash.
    Strokes GraveSource() const {
        const Strokes& backquote = Of('`').strokes;
        Point top{0, -std::numeric_limits<double>::infinity()};
        Point bottom{0, std::numeric_limits<double>::infinity()};
        for (const Stroke& stroke : backquote) {
            for (Point p : stroke) {
                if (p.y > top.y)
                    top = p;
                if (p.y < bottom.y)
                    bottom = p;
            }
        }
        return top.x < bottom.x ? backquote : Of('\\').strokes;
    }

    // The set's "^" when it is a caret, whose lowest points are its ends;
    // where it is an arrow, the widest stroke of the head.
    Strokes CircumflexSource() const {
        const Strokes& caret = Of('^').strokes;
        const Box box = BoxOf(caret);
        bool lowInTheMiddle = false;
        for (const Stroke& stroke : caret) {
            for (Point p : stroke) {
                if (p.y == box.minY && p.x > box.minX + box.Width() / 4 &&
                    p.x < box.maxX - box.Width() / 4) {
                    lowInTheMiddle = true;
                }
            }
        }
        if (!lowInTheMiddle)
            return caret;
        const Stroke* widest = &caret.front();
        for (const Stroke& stroke : caret) {
            if (BoxOf(stroke).Width() > BoxOf(*widest).Width())
                widest = &stroke;
        }
        return {*widest};
    }

    // The base letter with the mark two units above its own top, centred
    // on the letter's upper half.
    static Glyph Accented(const Glyph& base, const Strokes& mark) {
        constexpr double kGap = 2;
        const Box box = BoxOf(base.strokes);
        const double middle = MiddleAbove(base.strokes, (box.minY + box.maxY) / 2);
        Glyph glyph = base;
        Append(glyph.strokes, Moved(mark, middle, box.maxY + kGap));
        return glyph;
    }

    Glyph WithCedilla(const Glyph& base) const {
        Glyph glyph = base;
        const Box box = BoxOf(base.strokes);
        const double x = base.strokes.empty()
                             ? base.advance / 2
                             : MiddleBelow(base.strokes, box.minY + box.Height() / 2);
        const double y = std::max(0.0, box.minY);
        Append(glyph.strokes, Moved(kCedilla, x, y));
        return glyph;
    }

    // A mark on its own, where it stands over a small letter.
    Glyph Spacing(const Strokes& mark) const {
        constexpr double kSideBearing = 3;
        const Box box = BoxOf(mark);
        const double width = box.Width() + 2 * kSideBearing;
        return {width, Moved(mark, width / 2, xHeight_ + 2)};
    }

    // Turned about so that it hangs seven units below the baseline.
    static Glyph UpsideDown(const Glyph& glyph) {
        constexpr double kDescent = 7;
        const Box box = BoxOf(glyph.strokes);
        return {glyph.advance,
                Transformed(glyph.strokes, -1, -1, glyph.advance, box.maxY - kDescent)};
    }

    Glyph Cent() const {
        Glyph glyph = Of('c');
        const Box box = BoxOf(glyph.strokes);
        const double x = (box.minX + box.maxX) / 2;
        const double y = (box.minY + box.maxY) / 2;
        const double half = box.Height() / 2 + 3;
        glyph.strokes.push_back({{x + slant_ * half, y + half}, {x - slant_ * half, y - half}});
        return glyph;
    }

    // The Y with the set's "=" across its foot.
    Glyph Yen() const {
        Glyph glyph = Of('Y');
        const Box box = BoxOf(glyph.strokes);
        const double x = MiddleBelow(glyph.strokes, box.minY + box.Height() / 3);
        const Strokes bars = Fitted(Of('=').strokes, box.Width() * 0.6, 4);
        Append(glyph.strokes, Moved(bars, x, box.minY + box.Height() * 0.2));
        return glyph;
    }

    Glyph Encircled(char letter) const {
        constexpr double kRadius = 11;
        constexpr double kSideBearing = 2;
        const double cx = kSideBearing + kRadius;
        const double cy = capHeight_ / 2;
        Glyph glyph{2 * (kSideBearing + kRadius), Circle(cx, cy, kRadius)};
        const Strokes inner = Fitted(Of(letter).strokes, kRadius, kRadius);
        Append(glyph.strokes, Moved(inner, cx, cy - BoxOf(inner).Height() / 2));
        return glyph;
    }

    Glyph Guillemets(char angle) const {
        const Glyph& source = Of(angle);
        const Strokes one = Fitted(source.strokes, 5, 6);
        const double width = BoxOf(one).Width();
        const double step = width + 1;
        const double sideBearing = 3;
        const double y = xHeight_ / 2 - 3;
        Glyph glyph{2 * sideBearing + width + step, {}};
        Append(glyph.strokes, Moved(one, sideBearing + width / 2, y));
        Append(glyph.strokes, Moved(one, sideBearing + width / 2 + step, y));
        return glyph;
    }

    // The set's "-" with a tick down at its right end.
    Glyph Not() const {
        Glyph glyph = Of('-');
        const Box box = BoxOf(glyph.strokes);
        glyph.strokes.push_back({{box.maxX, box.minY}, {box.maxX, box.minY - 5}});
        return glyph;
    }

    Glyph MiddleDot() const {
        Glyph glyph = Of('.');
        const Box box = BoxOf(glyph.strokes);
        glyph.strokes = Moved(glyph.strokes, 0, xHeight_ / 2 - (box.minY + box.maxY) / 2);
        return glyph;
    }

    // A digit at 0.6 size, its top at the cap height.
    static constexpr double kSmallDigit = 0.6;
    Glyph Small(char digit, double baseline) const {
        const Glyph& source = Of(digit);
        return {source.advance * kSmallDigit,
                Transformed(source.strokes, kSmallDigit, kSmallDigit, 0, baseline)};
    }

    Glyph Superior(char digit) const { return Small(digit, capHeight_ * (1 - kSmallDigit)); }

    // Numerator up, denominator on the baseline, the set's "/" between,
    // leaning over both.
    Glyph Fraction(char numerator, char denominator) const {
        Glyph glyph = Small(numerator, capHeight_ * (1 - kSmallDigit));
        const double join = glyph.advance;
        const Strokes slash = Fitted(Of('/').strokes, capHeight_, capHeight_);
        Append(glyph.strokes, Moved(slash, join, 0));
        const Glyph below = Small(denominator, 0);
        Append(glyph.strokes, Moved(below.strokes, join, 0));
        glyph.advance = join + below.advance;
        return glyph;
    }

    // The second letter joined on. Where the first is an A with its apex in
    // its middle (allowing for the lean), the E's top left stands on the apex
    // and the E takes the place of the A's right leg; other letters touch.
    Glyph Ligature(char first, char second) const {
        const Glyph& left = Of(first);
        const Glyph& right = Of(second);
        const Box box = BoxOf(left.strokes);
        if (first == 'A' && box.Width() > 0) {
            const Point apex = TopLeft(left.strokes);
            const double upright = apex.x - slant_ * (apex.y - (box.minY + box.maxY) / 2);
            const double place = (upright - box.minX) / box.Width();
            if (place >= 0.25 && place <= 0.75) {
                // Cut along the lean through the apex: upright, cut, lean again.
                Glyph glyph{0, Sheared(ClippedLeftOf(Sheared(left.strokes, -slant_),
                                                     apex.x - slant_ * apex.y),
                                       slant_)};
                const double dx = apex.x - TopLeft(right.strokes).x;
                Append(glyph.strokes, Moved(right.strokes, dx, 0));
                glyph.advance = dx + right.advance;
                return glyph;
            }
        }
        const double dx = box.maxX - BoxOf(right.strokes).minX;
        Glyph glyph{dx + right.advance, left.strokes};
        Append(glyph.strokes, Moved(right.strokes, dx, 0));
        return glyph;
    }

    // The leftmost of the highest points.
    static Point TopLeft(const Strokes& strokes) {
        const Box box = BoxOf(strokes);
        Point best{box.maxX, box.maxY};
        for (const Stroke& stroke : strokes)
            for (Point p : stroke)
                if (p.y == box.maxY && p.x < best.x)
                    best = p;
        return best;
    }

    // What of the strokes lies at or left of x, cut where they cross it.
    static Strokes ClippedLeftOf(const Strokes& strokes, double x) {
        Strokes out;
        for (const Stroke& stroke : strokes) {
            Stroke piece;
            for (std::size_t i = 0; i < stroke.size(); ++i) {
                const Point a = stroke[i];
                if (a.x <= x)
                    piece.push_back(a);
                if (i + 1 < stroke.size()) {
                    const Point b = stroke[i + 1];
                    if ((a.x <= x) != (b.x <= x)) {
                        // A point on the cut is already its own crossing.
                        if (a.x != x && b.x != x)
                            piece.push_back({x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)});
                        if (b.x > x) {
                            KeepIfDrawn(out, piece);
                            piece.clear();
                        }
                    }
                }
            }
            KeepIfDrawn(out, piece);
        }
        return out;
    }

    // What remains of a leg cut at its end is a point, not a line.
    static void KeepIfDrawn(Strokes& out, const Stroke& piece) {
        const Box box = BoxOf(piece);
        if (piece.size() > 1 && (box.Width() > 0 || box.Height() > 0))
            out.push_back(piece);
    }

    // The letter with the set's "/" through it, reaching a little beyond.
    Glyph Slashed(char letter) const {
        Glyph glyph = Of(letter);
        const Box box = BoxOf(glyph.strokes);
        const Box slashBox = BoxOf(Of('/').strokes);
        const double scaleX = slashBox.Width() > 0 ? (box.Width() + 2) / slashBox.Width() : 1;
        const double scaleY = slashBox.Height() > 0 ? (box.Height() + 4) / slashBox.Height() : 1;
        Append(glyph.strokes,
               Transformed(Of('/').strokes, scaleX, scaleY, box.minX - 1 - slashBox.minX * scaleX,
                           box.minY - 2 - slashBox.minY * scaleY));
        return glyph;
    }

    // Where a stem at the left of the strokes crosses the height y: the
    // leftmost crossing.
    static double LeftAcross(const Strokes& strokes, double y) {
        Box box;
        for (const Stroke& stroke : strokes) {
            for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
                const Point a = stroke[i];
                const Point b = stroke[i + 1];
                if ((a.y < y) != (b.y < y))
                    box.Add({a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y});
            }
        }
        return box.Empty() ? BoxOf(strokes).minX : box.minX;
    }

    // A small circle with four ticks at its corners, on the x-height.
    Glyph Currency() const {
        const double r = std::max(2.0, xHeight_ * 0.3);
        const double tick = r * 0.6;
        const double sideBearing = 3;
        const double cx = sideBearing + tick + r;
        const double cy = xHeight_ / 2;
        Glyph glyph{2 * cx, Circle(cx, cy, r)};
        const double d = std::numbers::sqrt2 / 2;
        for (const double sx : {-1.0, 1.0}) {
            for (const double sy : {-1.0, 1.0}) {
                glyph.strokes.push_back({{cx + sx * r * d, cy + sy * r * d},
                                         {cx + sx * (r + tick) * d, cy + sy * (r + tick) * d}});
            }
        }
        glyph.strokes = Sheared(Moved(glyph.strokes, 0, -cy), slant_);
        glyph.strokes = Moved(glyph.strokes, 0, cy);
        return glyph;
    }

    // The set's "|" with a gap in its middle.
    Glyph BrokenBar() const {
        const Glyph& bar = Of('|');
        const Box box = BoxOf(bar.strokes);
        const double middle = (box.minY + box.maxY) / 2;
        const double x = MiddleAcross(bar.strokes, middle);
        const double gap = std::max(1.5, box.Height() * 0.08);
        auto at = [&](double y) { return Point{x + slant_ * (y - middle), y}; };
        return {bar.advance, {{at(box.maxY), at(middle + gap)}, {at(middle - gap), at(box.minY)}}};
    }

    // A small raised letter over a bar: the feminine and masculine ordinals.
    Glyph Ordinal(char letter) const {
        Glyph glyph = Small(letter, capHeight_ - xHeight_ * kSmallDigit);
        const Box box = BoxOf(glyph.strokes);
        const double y = box.minY - 2;
        glyph.strokes.push_back({{box.minX, y}, {box.maxX, y}});
        return glyph;
    }

    // The capital with a bar across its stem at half its height: Eth.
    Glyph Barred(char letter) const {
        Glyph glyph = Of(letter);
        const double y = capHeight_ / 2;
        const double x = LeftAcross(glyph.strokes, y);
        const double half = std::max(2.0, capHeight_ * 0.15);
        glyph.strokes.push_back({{x - half, y}, {x + half, y}});
        return glyph;
    }

    // The P's bowl moved down to the middle of a stem of the full height.
    Glyph Thorn() const {
        Glyph glyph = Of('P');
        const double drop = capHeight_ * 0.2;
        const double stemTop = LeftAcross(glyph.strokes, capHeight_ * 0.5);
        for (Stroke& stroke : glyph.strokes) {
            for (Point& p : stroke) {
                p.y -= drop;
                p.x -= slant_ * drop;
                if (p.y < 0) {
                    p.x += slant_ * -p.y;
                    p.y = 0;
                }
            }
        }
        const double x = stemTop + slant_ * (capHeight_ - capHeight_ * 0.5);
        glyph.strokes.push_back({{x - slant_ * drop, capHeight_ - drop}, {x, capHeight_}});
        return glyph;
    }

    // The o with a leaning, crossed stroke rising from it to the ascender.
    Glyph Eth() const {
        Glyph glyph = Of('o');
        const Box box = BoxOf(glyph.strokes);
        const double ascender = BoxOf(Of('l').strokes).maxY;
        const double w = box.Width();
        const Point from{box.maxX - 0.2 * w, box.maxY - 0.2 * box.Height()};
        const Point to{box.minX + 0.25 * w + slant_ * (ascender - box.maxY), ascender};
        glyph.strokes.push_back({from, to});
        const double y = (box.maxY + ascender) / 2 + 1;
        // A set of blank glyphs gives a stroke of no height.
        const double rise = to.y - from.y;
        const double x = rise > 0 ? from.x + (to.x - from.x) * (y - from.y) / rise : from.x;
        glyph.strokes.push_back({{x - 0.3 * w, y - 2}, {x + 0.3 * w, y + 2}});
        return glyph;
    }

    // The p with its stem carried up to the ascender.
    Glyph SmallThorn() const {
        Glyph glyph = Of('p');
        const double ascender = BoxOf(Of('l').strokes).maxY;
        const double x = LeftAcross(glyph.strokes, 0);
        glyph.strokes.push_back(
            {{x + slant_ * xHeight_, xHeight_}, {x + slant_ * ascender, ascender}});
        return glyph;
    }

    // Drawn upright for the 21-unit cap height; scaled to the set's own
    // height and leaning with it.
    Glyph HandDrawn(const Strokes& strokes, double advance, double height = 0) const {
        const double scale = (height > 0 ? height : capHeight_) / kCapHeight;
        return {advance * scale, Sheared(Transformed(strokes, scale, scale, 0, 0), slant_)};
    }

    const std::vector<Glyph>& ascii_;
    double xHeight_ = 0;
    double capHeight_ = 0;
    double slant_ = 0;
    Strokes dot_;
    Strokes dotlessI_;
    Strokes grave_;
    Strokes acute_;
    Strokes circumflex_;
    Strokes tilde_;
    Strokes ring_;
    Strokes diaeresis_;
};

}  // namespace

std::string JhfToChr(std::string_view jhf, std::string_view sourceName) {
    std::string out;
    out += "Tracelyne character file converted from the Hershey font ";
    out += sourceName;
    out += "\r\n";
    out +=
        "The Hershey Fonts were originally created by Dr. A. V. Hershey while working at "
        "the U. S. National Bureau of Standards. See HERSHEY-ACKNOWLEDGEMENT.txt.\r\n";

    std::vector<Glyph> ascii;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < jhf.size() && ascii.size() < kAsciiCount) {
        std::size_t end = jhf.find('\n', start);
        if (end == std::string_view::npos)
            end = jhf.size();
        std::string_view line = jhf.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(' ') == std::string_view::npos)
            continue;
        ascii.push_back(ParseGlyph(line, lineNumber));
        AppendLine(out, kFirstCode + static_cast<int>(ascii.size()) - 1, ascii.back());
    }

    // Only a whole set has every letter and sign the Latin-1 glyphs are
    // built from.
    if (ascii.size() == kAsciiCount) {
        for (const auto& [code, glyph] : Latin1Composer(ascii).Compose())
            AppendLine(out, code, glyph);
    }
    return out;
}
