// Arbitrary bytes handed to the TrueType source as a font file: it either
// refuses them or reads a font whose layout gives finite segments or an
// overflow, whatever its tables hold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "font/Font.h"
#include "font/Layout.h"
#include "font/TrueTypeFont.h"

namespace {

class FiniteSegments : public SegmentSink {
  public:
    Status Add(const Segment& s) override {
        FUZZ_CHECK(std::isfinite(s.Start.X) && std::isfinite(s.Start.Y) && std::isfinite(s.End.X) &&
                   std::isfinite(s.End.Y));
        return {};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Result<std::shared_ptr<const TrueTypeFont>> font =
        TrueTypeFont::FromBytes(std::string(reinterpret_cast<const char*>(data), size), 0, "fuzz");
    if (!font)
        return 0;
    FUZZ_CHECK(font.Value()->TextHeight() > 0.0);
    const Font shared = Font::FromOutlines(font.Value());
    FiniteSegments sink;
    TextLayout layout;
    layout.ChordTolerance = 0.05;
    (void)LayOutText("AV fi Привет\nHIl1", 5.0, 1.0, 2.0, layout, shared, sink);
    (void)font.Value()->IsSingleLine();
    return 0;
}
