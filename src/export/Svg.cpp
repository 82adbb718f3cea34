/*
 * Builds SVG text from point chains in two forms: stroked paths, one per drawn chain, or a single
 * filled path of closed contours. Each public entry first rejects non-finite coordinates, then
 * builds the whole string inside a try block. BoxOf fixes the flipped viewBox, AppendOpening
 * writes the header from it, and every number goes through AppendNumber. An Unwritable or a
 * bad_alloc raised anywhere becomes a Failure, so the caller gets either a whole document or a
 * failure.
 */
#include "export/Svg.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>

#include "export/DrawnExtents.h"
#include "export/ExportNumbers.h"

namespace {

// A number that cannot be written ends the picture; the exception carries
// the failure to DrawingToSvg and never leaves this file.
struct Unwritable {
    // Holds the Failure from AppendShortest so that the catch in the public entry can return it as
    // it stands.
    Failure failure;
};

void AppendNumber(std::string& out, double value) {
    if (Status appended = AppendShortest(out, value); !appended)
        throw Unwritable{appended.Error()};
}

// The flipped box: left, top, width, height.
struct ViewBox {
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
};

ViewBox BoxOf(std::span<const std::vector<Point3D>> chains) {
    const Extents box = DrawnExtents(chains).value_or(Extents{});
    const double width = box.Max.X - box.Min.X;
    const double height = box.Max.Y - box.Min.Y;
    // With nothing to span (no strokes, or strokes of no length at one
    // point) a 2 % margin would leave a box of size 0, which shows nothing:
    // such a drawing gets a 1 x 1 box around its point, the origin when the
    // drawing is empty.
    const double side = std::max(width, height);
    // For example, points spanning x 0..100 and y 0..50 give side 100 and margin 2, so the box is
    // (-2, -52, 104, 54).
    const double margin = side > 0.0 ? 0.02 * side : 0.5;
    // Top is -Max.Y because, once y is flipped, the highest point has the smallest y.
    return {box.Min.X - margin, -box.Max.Y - margin, width + 2.0 * margin, height + 2.0 * margin};
}

void AppendLength(std::string& out, std::string_view name, double value, DrawingUnit unit) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendNumber(out, value);
    // Any unit other than Inches is written as mm.
    out += unit == DrawingUnit::Inches ? "in\"" : "mm\"";
}

void AppendPath(std::string& out, const std::vector<Point3D>& chain, double strokeWidth) {
    out += "<path d=\"";
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // The first point opens the path with M, and every later point adds an L line to it.
        out += i == 0 ? "M" : " L";
        AppendNumber(out, chain[i].X);
        out += ' ';
        AppendNumber(out, -chain[i].Y);
    }
    out += "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"";
    AppendNumber(out, strokeWidth);
    out += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
}

// The declaration and the <svg> element sized to the box.
void AppendOpening(std::string& out, const ViewBox& box, const ExportOptions& options) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    AppendLength(out, "width", box.Width, options.Unit);
    AppendLength(out, "height", box.Height, options.Unit);
    out += " viewBox=\"";
    AppendNumber(out, box.Left);
    out += ' ';
    AppendNumber(out, box.Top);
    out += ' ';
    AppendNumber(out, box.Width);
    out += ' ';
    AppendNumber(out, box.Height);
    out += "\">\n";
}

std::string BuildSvg(std::span<const std::vector<Point3D>> chains, const ExportOptions& options) {
    const ViewBox box = BoxOf(chains);
    std::string out;
    out.reserve(256 + 64 * chains.size());
    AppendOpening(out, box, options);
    for (const std::vector<Point3D>& chain : chains) {
        if (IsDrawn(chain))
            AppendPath(out, chain, options.StrokeWidth);
    }
    out += "</svg>\n";
    return out;
}

std::string BuildAreaSvg(std::span<const std::vector<Point3D>> contours,
                         const ExportOptions& options) {
    const ViewBox box = BoxOf(contours);
    std::string out;
    AppendOpening(out, box, options);
    std::string d;
    for (const std::vector<Point3D>& contour : contours) {
        if (contour.size() < 3)
            continue;  // encloses nothing
        for (std::size_t i = 0; i < contour.size(); ++i) {
            // The first contour starts with M and later contours with a spaced M, so all contours
            // share one path and the nonzero rule sees them together.
            d += d.empty() ? "M" : i == 0 ? " M" : " L";
            AppendNumber(d, contour[i].X);
            d += ' ';
            AppendNumber(d, -contour[i].Y);
        }
        d += " Z";
    }
    // With no contour of three or more points, the picture holds only the opening and closing
    // tags.
    if (!d.empty()) {
        out += "<path d=\"";
        out += d;
        out += "\" fill=\"#000000\" fill-rule=\"nonzero\" stroke=\"none\"/>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace

Result<std::string> AreaToSvg(std::span<const std::vector<Point3D>> contours,
                              const ExportOptions& options) {
    if (Status finite = CheckChainsFinite(contours); !finite)
        return finite.Error();
    try {
        return BuildAreaSvg(contours, options);
    } catch (const Unwritable& unwritable) {
        return unwritable.failure;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the drawing is too large"};
    }
}

Result<std::string> DrawingToSvg(std::span<const std::vector<Point3D>> chains,
                                 const ExportOptions& options) {
    // A stroke width that is 0, negative, inf or nan is refused before anything is built.
    if (!std::isfinite(options.StrokeWidth) || options.StrokeWidth <= 0.0)
        return Failure{"The stroke width must be a number above 0"};
    if (Status finite = CheckChainsFinite(chains); !finite)
        return finite.Error();
    try {
        // The catches turn a failure anywhere inside BuildSvg into a Failure result, and the
        // partly built string is dropped.
        return BuildSvg(chains, options);
    } catch (const Unwritable& unwritable) {
        return unwritable.failure;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the drawing is too large"};
    }
}
