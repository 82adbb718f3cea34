/*
 * Reads and writes the text form of a machine preset. ParsePreset hands the text to a Reader,
 * which feeds it line by line to ReadLine and then calls Finish. ReadLine finds the key in kKeys,
 * stores the unescaped text or parsed number through the key's member pointer and records the
 * key's line. Finish fails on any key never recorded. FormatPreset walks the same kKeys table, and
 * Escape undoes Unescape, so a formatted preset reads back equal.
 */
#include "gcode/Preset.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>

#include "base/Numbers.h"

namespace {

// One key of the file: a text of the preset or one of its values.
struct Key {
    std::string_view name;
    // Each entry sets exactly one of text and value, so one table reaches both kinds of field
    // through member pointers.
    std::string Preset::*text = nullptr;
    double GCodeParams::*value = nullptr;
};

// The order FormatPreset writes them in.
constexpr std::array<Key, 8> kKeys{{
    {"name", &Preset::Name, nullptr},
    {"header", &Preset::Header, nullptr},
    {"footer", &Preset::Footer, nullptr},
    {"txtZRetract", nullptr, &GCodeParams::ZRetract},
    {"txtZApproach", nullptr, &GCodeParams::ZApproach},
    {"txtZDepth", nullptr, &GCodeParams::ZDepth},
    {"txtPlungeRate", nullptr, &GCodeParams::PlungeRate},
    {"txtFeedrate", nullptr, &GCodeParams::Feedrate},
}};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Turns each backslash pair into one character: the file text G0\nM3 gives G0, a line break and
// M3, while \x and a trailing lone backslash are copied as they stand.
std::string Unescape(std::string_view raw) {
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == 'n' || raw[i + 1] == '\\')) {
            text += raw[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            text += raw[i];
        }
    }
    return text;
}

// Doubling every backslash keeps the round trip exact: a text holding a backslash then n is
// written \\n, and Unescape gives back the backslash and n rather than a line break.
std::string Escape(std::string_view text) {
    std::string raw;
    raw.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            raw += "\\n";
        } else if (c == '\\') {
            raw += "\\\\";
        } else {
            raw += c;
        }
    }
    return raw;
}

// The whole text must be one finite decimal number; "12abc", "1 2", "0x10",
// "inf" and "1e999" are not.
bool ReadNumber(std::string_view text, double& value) {
    // from_chars takes no leading plus, so one is dropped here; "+-1" keeps its plus and fails.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars reads "inf" and "nan", which isfinite then rejects; "1e999" fails as out of
    // range, and "0x10" stops after its 0, short of end.
    return error == std::errc{} && stop == end && std::isfinite(value);
}

// Only '/' separates folders: "presets/grbl-mm.preset" gives grbl-mm, and a name without the
// extension is kept whole.
std::string StemOf(std::string_view fileName) {
    const std::size_t slash = fileName.rfind('/');
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    if (fileName.ends_with(kPresetExtension))
        fileName.remove_suffix(kPresetExtension.size());
    return std::string(fileName);
}

// Holds one file's state while it is read: the preset filled in key by key, and the line each key
// stood on.
class Reader {
  public:
    explicit Reader(std::string_view fileName) : fileName_(fileName) {
        preset_.Stem = StemOf(fileName);
    }

    Result<Preset> Read(std::string_view text) {
        if (text.starts_with(kByteOrderMark))
            text.remove_prefix(kByteOrderMark.size());
        int number = 0;
        while (!text.empty()) {
            const std::size_t lineEnd = text.find('\n');
            const std::string_view line = text.substr(0, lineEnd);
            // A last line without LF takes the rest of the text; a final LF leaves nothing, so no
            // empty line follows it.
            text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
            ++number;
            // The first bad line ends the reading, and later lines are not looked at.
            if (std::optional<Failure> failure = ReadLine(line, number))
                return *failure;
        }
        return Finish();
    }

  private:
    std::optional<Failure> ReadLine(std::string_view line, int number) {
        const std::string_view content = Trim(line);
        if (content.empty() || content.front() == '#')
            return std::nullopt;
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos)
            return AtLine(number, "expected \"key = value\", found no \"=\"");
        const std::string_view name = Trim(content.substr(0, equals));
        const std::string_view value = Trim(content.substr(equals + 1));
        std::size_t index = 0;
        while (index < kKeys.size() && kKeys[index].name != name)
            ++index;
        if (index == kKeys.size())
            return AtLine(number, "unknown key '" + std::string(name) + "'");
        const Key& key = kKeys[index];
        // Line numbers start at 1, so a nonzero entry means the key already stood on that line.
        if (lines_[index] != 0) {
            return AtLine(number, "key '" + std::string(name) + "' repeated (first on line " +
                                      std::to_string(lines_[index]) + ")");
        }
        lines_[index] = number;
        if (key.text != nullptr) {
            preset_.*key.text = Unescape(value);
            if (key.text == &Preset::Name && value.empty())
                return AtLine(number, "the name is empty");
        } else if (!ReadNumber(value, preset_.Values.*key.value)) {
            return AtLine(number, std::string(name) + ": '" + std::string(value) +
                                      "' is not a finite decimal number");
        }
        return std::nullopt;
    }

    Result<Preset> Finish() {
        std::string missing;
        int count = 0;
        for (std::size_t i = 0; i < kKeys.size(); ++i) {
            if (lines_[i] == 0) {
                // Missing keys are named in kKeys order: without header and txtZDepth the failure
                // reads "f.preset: missing keys header, txtZDepth".
                missing += (count++ == 0 ? " " : ", ") + std::string(kKeys[i].name);
            }
        }
        if (count > 0)
            return Failure{fileName_ + ": missing key" + (count > 1 ? "s" : "") + missing};
        return preset_;
    }

    Failure AtLine(int number, const std::string& what) const {
        return {fileName_ + ":" + std::to_string(number) + ": " + what};
    }

    std::string fileName_;
    Preset preset_;
    std::array<int, kKeys.size()> lines_{};  // where each key stood, 0 while absent
};

}  // namespace

// Values compare with ==, so 0.0 equals -0.0 and a preset holding a NaN is unequal even to itself.
bool operator==(const Preset& a, const Preset& b) {
    const GCodeParams& p = a.Values;
    const GCodeParams& q = b.Values;
    return a.Stem == b.Stem && a.Name == b.Name && a.Header == b.Header && a.Footer == b.Footer &&
           p.ZRetract == q.ZRetract && p.ZApproach == q.ZApproach && p.ZDepth == q.ZDepth &&
           p.PlungeRate == q.PlungeRate && p.Feedrate == q.Feedrate;
}

Result<Preset> ParsePreset(std::string_view text, std::string_view fileName) {
    return Reader(fileName).Read(text);
}

std::string FormatPreset(const Preset& preset) {
    std::string out =
        "# Machine preset: \"key = value\" lines; in a text \\n is a line break and \\\\ a "
        "backslash.\n";
    // Writes one line per key in table order, with texts escaped so that no line break of a header
    // ends the line.
    for (const Key& key : kKeys) {
        out.append(key.name).append(" = ");
        if (key.text != nullptr) {
            out += Escape(preset.*key.text);
        } else {
            AppendShortestDecimal(out, preset.Values.*key.value, {.PointAfterWhole = true});
        }
        out += '\n';
    }
    return out;
}
