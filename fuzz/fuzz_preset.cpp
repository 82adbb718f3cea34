// The preset reader on arbitrary bytes: it never crashes, a refusal names
// the file, and a preset it accepts has a name and finite values and comes
// back unchanged through FormatPreset and ParsePreset, whose text writes
// again to itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "gcode/Preset.h"

namespace {

bool SameSigns(const GCodeParams& a, const GCodeParams& b) {
    return std::signbit(a.ZRetract) == std::signbit(b.ZRetract) &&
           std::signbit(a.ZApproach) == std::signbit(b.ZApproach) &&
           std::signbit(a.ZDepth) == std::signbit(b.ZDepth) &&
           std::signbit(a.PlungeRate) == std::signbit(b.PlungeRate) &&
           std::signbit(a.Feedrate) == std::signbit(b.Feedrate);
}

bool AllFinite(const GCodeParams& v) {
    return std::isfinite(v.ZRetract) && std::isfinite(v.ZApproach) && std::isfinite(v.ZDepth) &&
           std::isfinite(v.PlungeRate) && std::isfinite(v.Feedrate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Result<Preset> preset = ParsePreset(text, "fuzz.preset");
    if (!preset) {
        FUZZ_CHECK(preset.Error().Description.starts_with("fuzz.preset:"));
        return 0;
    }
    const Preset& read = preset.Value();
    FUZZ_CHECK(read.Stem == "fuzz");
    FUZZ_CHECK(!read.Name.empty());
    FUZZ_CHECK(AllFinite(read.Values));

    const std::string written = FormatPreset(read);
    const Result<Preset> back = ParsePreset(written, "fuzz.preset");
    FUZZ_CHECK(back.HasValue());
    FUZZ_CHECK(back.Value() == read);
    FUZZ_CHECK(SameSigns(back.Value().Values, read.Values));
    FUZZ_CHECK(FormatPreset(back.Value()) == written);
    return 0;
}
