// An arbitrary glyph definition, text, height, anchor and layout options: the layout either
// succeeds or reports a failure, and the segment list always ends with its
// all-zero spare and holds no inf or nan.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzCheck.h"
#include "font/CharacterFile.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "geometry/Geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Half the time the height is any double, including inf and nan; otherwise it lies within
    // ±100.
    const double height = input.ConsumeBool() ? input.ConsumeFloatingPoint<double>()
                                              : input.ConsumeFloatingPointInRange(-100.0, 100.0);
    const double x = input.ConsumeFloatingPointInRange(-1e6, 1e6);
    const double y = input.ConsumeFloatingPointInRange(-1e6, 1e6);
    const double angle = input.ConsumeFloatingPointInRange(-1000.0, 1000.0);
    // When true, StringToGeometry runs and ignores `layout`; otherwise LayOutText uses every
    // option below.
    const bool plain = input.ConsumeBool();
    TextLayout layout;
    layout.Align = input.PickValueInArray(
        {HorizontalAlign::Left, HorizontalAlign::Centre, HorizontalAlign::Right});
    layout.VAlign = input.PickValueInArray(
        {VerticalAlign::Baseline, VerticalAlign::Top, VerticalAlign::Middle});
    layout.LineSpacing = input.ConsumeFloatingPointInRange(0.01, 10.0);
    layout.LetterSpacing = input.ConsumeFloatingPointInRange(-2.0, 2.0);
    layout.Mirror = input.ConsumeBool();
    // Half the time the radius is any double; otherwise it is 0.
    layout.ArcRadius = input.ConsumeBool() ? input.ConsumeFloatingPoint<double>() : 0.0;
    const std::string text = input.ConsumeRandomLengthString(256);
    // Only an 'A' in the text reaches the fuzzed definition; 'B' and space have fixed definitions.
    const std::string definition = input.ConsumeRemainingBytesAsString();

    GlyphTable glyphs;
    glyphs.Glyphs['A'] = definition;
    glyphs.Glyphs['B'] = " 10 0,0 5,21;5,21 10,0";
    glyphs.Glyphs[' '] = "13";

    SegmentList segments;
    if (plain) {
        (void)StringToGeometry(text, height, x, y, glyphs, segments);
    } else {
        (void)LayOutText(text, height, x, y, layout, glyphs, segments);
    }

    // The list is never empty, because it always ends with the all-zero spare, even after a failed
    // layout.
    FUZZ_CHECK(!segments.Elements.empty());
    FUZZ_CHECK(segments.Elements.back() == Segment{});
    for (const Segment& s : segments.Elements) {
        FUZZ_CHECK(std::isfinite(s.Start.X) && std::isfinite(s.Start.Y));
        FUZZ_CHECK(std::isfinite(s.End.X) && std::isfinite(s.End.Y));
        // Layout works in the plane, so Z stays exactly 0.
        FUZZ_CHECK(s.Start.Z == 0 && s.End.Z == 0);
    }

    // Rotation either works, with every coordinate finite, or reports an
    // overflow and leaves the drawing exactly as it was.
    const std::vector<Segment> laid = segments.Elements;
    if (RotateGeometry({x, y, 0}, angle, segments)) {
        Extents extents;
        // After a successful rotation, the extents must compute and have each minimum at or below
        // its maximum.
        FUZZ_CHECK(ComputeExtents(segments, extents).HasValue());
        FUZZ_CHECK(extents.Min.X <= extents.Max.X && extents.Min.Y <= extents.Max.Y);
        for (const Segment& s : segments.Elements) {
            FUZZ_CHECK(std::isfinite(s.Start.X) && std::isfinite(s.Start.Y));
            FUZZ_CHECK(std::isfinite(s.End.X) && std::isfinite(s.End.Y));
        }
    } else {
        FUZZ_CHECK(segments.Elements == laid);
    }
    // The spare must stay last whether or not the rotation succeeded.
    FUZZ_CHECK(segments.Elements.back() == Segment{});
    return 0;
}
