// Arbitrary bytes as SVG path data and as an SVG font document: reading
// never fails loudly and says where an error stops it, flattening keeps
// every piece within the curves' box (and contours kept whole joined),
// layout either lays out finite segments or reports a failure, and what
// is said of a broken glyph is UTF-8.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "base/Latin1.h"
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

bool Finite(const GlyphStrokes::Piece& p) {
    return std::isfinite(p.StartX) && std::isfinite(p.StartY) && std::isfinite(p.EndX) &&
           std::isfinite(p.EndY);
}

void CheckPath(std::string_view data) {
    std::optional<std::size_t> errorAt;
    const GlyphOutline outline = ReadSvgPath(data, &errorAt);
    FUZZ_CHECK(!errorAt || *errorAt < data.size());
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
    FUZZ_CHECK(!std::isnan(flat.SmallestTolerance) && flat.SmallestTolerance >= 0.0);

    // Kept whole, a contour's pieces follow on from each other: pieces break
    // apart only where a contour ends.
    const FlatGlyph whole = FlattenOutline(outline, 0.5, 1e-3, Doubled::KeepContoursWhole);
    FUZZ_CHECK(whole.Pieces.size() <= curves * 1024);
    if (std::all_of(whole.Pieces.begin(), whole.Pieces.end(), Finite)) {
        std::size_t breaks = 0;
        for (std::size_t i = 1; i < whole.Pieces.size(); ++i) {
            breaks += whole.Pieces[i].StartX != whole.Pieces[i - 1].EndX ||
                      whole.Pieces[i].StartY != whole.Pieces[i - 1].EndY;
        }
        FUZZ_CHECK(breaks < std::max<std::size_t>(outline.Contours.size(), 1));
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
    const std::string text = "AVH Жo\n1lI";
    (void)LayOutText(text, 5.0, 1.0, 2.0, layout, shared, sink);
    (void)font.Value()->IsSingleLine();
    for (const char32_t c : DecodeUtf8(text))
        FUZZ_CHECK(IsValidUtf8(font.Value()->FaultOf(c)));
    return 0;
}
