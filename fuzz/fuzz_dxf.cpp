// Arbitrary chains through the DXF writer: with a coordinate that is not
// finite it fails; otherwise it always succeeds with a file of group code and
// value lines ending in "0\nEOF\n", one LWPOLYLINE per chain of two or more
// points holding exactly the points given, and no inf or nan anywhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzChains.h"
#include "FuzzCheck.h"
#include "export/Dxf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const ExportOptions options = AnyOptions(input);
    const std::vector<std::vector<Point3D>> chains = AnyChains(input);

    const Result<std::string> dxf = DrawingToDxf(chains, options);
    if (!AllFinite(chains)) {
        FUZZ_CHECK(!dxf);
        return 0;
    }
    FUZZ_CHECK(dxf.HasValue());
    const std::string_view text = dxf.Value();
    FUZZ_CHECK(!HasInfOrNan(text));
    FUZZ_CHECK(text.ends_with("\n0\nEOF\n"));

    std::vector<double> expected;
    std::size_t drawn = 0;
    for (const auto& chain : chains) {
        if (chain.size() < 2)
            continue;
        ++drawn;
        for (const Point3D& p : chain) {
            expected.push_back(p.X);
            expected.push_back(p.Y);
        }
    }

    std::vector<double> written;
    std::size_t polylines = 0;
    bool inEntities = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t codeEnd = text.find('\n', at);
        FUZZ_CHECK(codeEnd != std::string_view::npos);
        const std::size_t valueEnd = text.find('\n', codeEnd + 1);
        FUZZ_CHECK(valueEnd != std::string_view::npos);
        const std::string_view code = text.substr(at, codeEnd - at);
        const std::string_view value = text.substr(codeEnd + 1, valueEnd - codeEnd - 1);
        at = valueEnd + 1;
        const double number = ReadNumber(code);
        FUZZ_CHECK(number == std::floor(number) && number >= 0 && number <= 1071);
        FUZZ_CHECK(value.find('\r') == std::string_view::npos);
        if (code == "2" && value == "ENTITIES")
            inEntities = true;
        if (code == "0" && value == "ENDSEC")
            inEntities = false;
        if (inEntities && code == "0") {
            FUZZ_CHECK(value == "LWPOLYLINE");
            ++polylines;
        }
        if (inEntities && (code == "10" || code == "20"))
            written.push_back(ReadNumber(value));
    }
    FUZZ_CHECK(polylines == drawn);
    FUZZ_CHECK(written == expected);
    return 0;
}
