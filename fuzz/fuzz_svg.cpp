// Arbitrary chains through the SVG writer: with a coordinate that is not
// finite, or a stroke width that is not above 0, it fails; otherwise it
// either reports an overflow of the picture's box or writes a picture whose
// tags are balanced, that has one path per chain of two or more points with
// exactly the points given (Y flipped), and no inf or nan anywhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzChains.h"
#include "FuzzCheck.h"
#include "export/Svg.h"

namespace {

// Every tag closed in order; "<?...?>" and "<.../>" stand alone.
bool TagsBalance(std::string_view svg) {
    std::vector<std::string_view> open;
    int roots = 0;
    for (std::size_t at = svg.find('<'); at != std::string_view::npos; at = svg.find('<', at)) {
        const std::size_t end = svg.find('>', at);
        if (end == std::string_view::npos)
            return false;
        const std::string_view tag = svg.substr(at + 1, end - at - 1);
        at = end + 1;
        if (tag.starts_with('?'))
            continue;
        const std::string_view name = tag.substr(0, tag.find_first_of(" /"));
        if (tag.starts_with('/')) {
            if (open.empty() || open.back() != tag.substr(1))
                return false;
            open.pop_back();
        } else if (!tag.ends_with('/')) {
            roots += open.empty() ? 1 : 0;
            open.push_back(name);
        }
    }
    return open.empty() && roots == 1;
}

// The numbers of every path's d attribute, in order.
std::vector<double> PathNumbers(std::string_view svg) {
    std::vector<double> numbers;
    constexpr std::string_view kD = "<path d=\"";
    for (std::size_t at = svg.find(kD); at != std::string_view::npos; at = svg.find(kD, at)) {
        at += kD.size();
        const std::size_t end = svg.find('"', at);
        std::string_view d = svg.substr(at, end - at);
        while (!d.empty()) {
            const std::size_t blank = d.find(' ');
            std::string_view word = d.substr(0, blank);
            if (word.starts_with('M') || word.starts_with('L'))
                word.remove_prefix(1);
            numbers.push_back(ReadNumber(word));
            d = blank == std::string_view::npos ? std::string_view() : d.substr(blank + 1);
        }
    }
    return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const ExportOptions options = AnyOptions(input);
    const std::vector<std::vector<Point3D>> chains = AnyChains(input);

    const Result<std::string> svg = DrawingToSvg(chains, options);
    const bool widthValid = std::isfinite(options.StrokeWidth) && options.StrokeWidth > 0.0;
    if (!AllFinite(chains) || !widthValid) {
        FUZZ_CHECK(!svg);
        return 0;
    }
    if (!svg) {
        FUZZ_CHECK(svg.Error().Description.starts_with("Overflow"));
        return 0;
    }
    const std::string& text = svg.Value();
    FUZZ_CHECK(!HasInfOrNan(text));
    FUZZ_CHECK(TagsBalance(text));
    std::vector<double> expected;
    for (const auto& chain : chains) {
        if (chain.size() < 2)
            continue;
        for (const Point3D& p : chain) {
            expected.push_back(p.X);
            expected.push_back(-p.Y);
        }
    }
    // Compared with ==, so -0 and 0 count as one, and nan (unreadable) as none.
    FUZZ_CHECK(PathNumbers(text) == expected);
    return 0;
}
