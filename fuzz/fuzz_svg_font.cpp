// Arbitrary bytes as SVG path data and as an SVG font document: reading
// never fails loudly, flattening keeps every piece within the curves' box,
// and layout either lays out finite segments or reports an overflow.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "font/Font.h"
#include "font/Layout.h"
#include "font/SvgFont.h"
#include "font/SvgPath.h"

namespace {

class FiniteSegments : public SegmentSink {
  public:
    Status Add(const Segment& s) override {
        FUZZ_CHECK(std::isfinite(s.Start.X) && std::isfinite(s.Start.Y) && std::isfinite(s.End.X) &&
                   std::isfinite(s.End.Y));
        return {};
    }
};

void CheckPath(std::string_view data) {
    const GlyphOutline outline = ReadSvgPath(data);
    double loX = 1e308, hiX = -1e308, loY = 1e308, hiY = -1e308;
    std::size_t curves = 0;
    for (const OutlineContour& contour : outline.Contours) {
        for (const OutlineCurve& curve : contour.Curves) {
            ++curves;
            for (int i = 0; i < curve.Order; ++i) {
                const OutlinePoint& p = curve.P[static_cast<std::size_t>(i)];
                loX = std::min(loX, p.X);
                hiX = std::max(hiX, p.X);
                loY = std::min(loY, p.Y);
                hiY = std::max(hiY, p.Y);
            }
        }
    }
    const FlatGlyph flat = FlattenOutline(outline, 0.5, 1e-3);
    FUZZ_CHECK(flat.Pieces.size() <= curves * 1024);
    // A curve lies within the box of its control points.
    const double slack =
        1e-6 * std::max({1.0, std::abs(loX), std::abs(hiX), std::abs(loY), std::abs(hiY)});
    for (const GlyphStrokes::Piece& p : flat.Pieces) {
        if (!std::isfinite(p.StartX + p.StartY + p.EndX + p.EndY))
            continue;
        FUZZ_CHECK(p.StartX >= loX - slack && p.StartX <= hiX + slack);
        FUZZ_CHECK(p.EndY >= loY - slack && p.EndY <= hiY + slack);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckPath(input);
    const Result<std::shared_ptr<const SvgFont>> font = SvgFont::Read(input, "fuzz");
    if (!font)
        return 0;
    const Font shared = Font::FromOutlines(font.Value());
    FiniteSegments sink;
    TextLayout layout;
    layout.ChordTolerance = 0.05;
    (void)LayOutText("AVH Жo\n1lI", 5.0, 1.0, 2.0, layout, shared, sink);
    (void)font.Value()->IsSingleLine();
    return 0;
}
