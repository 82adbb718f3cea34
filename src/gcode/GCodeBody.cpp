/*
 * Builds an engraving body from a laid-out drawing: the toolpath, given or the drawing's own from
 * DrawnToolpath, goes chain by chain through one BodyWriter into one string, and Finish appends
 * the final retract.
 */
#include "gcode/GCodeBody.h"

#include <new>

#include "gcode/BodyWriter.h"

Result<std::string> BuildGCodeBody(const GCodeParams& params, const SegmentList& segments,
                                   const Toolpath& toolpath) {
    // An empty element list is refused before any writer is built.
    if (segments.Elements.empty())
        return Failure{"Subscript out of range: the drawing has not been laid out"};
    try {
        std::string out;
        // About 32 bytes per real segment plus 16 are reserved up front; the string still grows if
        // that is short.
        out.reserve(32 * RealSegmentCount(segments) + 16);
        BodyWriter writer(params, segments, toolpath.Depths, out);
        for (const Chain& chain : toolpath.Chains) {
            if (Status written = writer.WriteChain(chain); !written)
                return written.Error();
        }
        if (Status written = writer.Finish(); !written)
            return written.Error();
        return out;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the program is too large"};
    }
}

Result<std::string> BuildGCodeBody(const GCodeParams& params, const SegmentList& segments) {
    const Result<Toolpath> toolpath = DrawnToolpath(segments);
    if (!toolpath)
        return toolpath.Error();
    return BuildGCodeBody(params, segments, toolpath.Value());
}

Result<std::string> GeometryToGCode(const GCodeParams& params, const SegmentList& segments) {
    return BuildGCodeBody(params, segments);
}
