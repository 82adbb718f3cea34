#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/LengthUnit.h"
#include "export/ExportOptions.h"
#include "font/Font.h"
#include "font/TextLayout.h"
#include "geometry/Point3D.h"
#include "toolpath/GCodeParams.h"
#include "toolpath/Statistics.h"
#include "toolpath/VCarve.h"

// Where the text goes: its height, its turn and the anchor it turns about.
struct TextPlacement {
    double Height = 0.0;
    double Angle = 0.0;
    Point3D Anchor;
};

// How the drawing is cut. The defaults write the program as it has always
// been written: the drawing's order, one pass.
struct ToolpathOptions {
    bool ShortestTravel = false;
    double PassDepth = 0.0;                // depth per pass; 0 or less cuts in one pass
    double RapidRate = kDefaultRapidRate;  // what the statistics time rapid moves at
};

// What the bit does with the letters: follow their strokes (the default, as
// programs have always been cut) or V-carve their filled outlines. For a
// V-carve the deepest cut is the Z depth (0: no limit) and the curve
// tolerance is the layout's; the rest of the bit is here.
enum class CutKind { Strokes, VCarve };
struct CutOptions {
    CutKind Kind = CutKind::Strokes;
    VCarveOptions Bit;
};

// Everything a program depends on, taken from a front end at one moment:
// both front ends fill one and hand it to the steps (lay out, plan, check,
// write, statistics, export), so a worker can run them while the user goes
// on. A loaded font is shared, never changed.
struct Job {
    std::string Utf8Text;  // as given: what the pre-flight check reads
    std::string Text;      // as the font reads it: Latin-1 for a character file, else UTF-8
    TextPlacement Placement;
    TextLayout Layout;
    Font TextFont;
    // Whether the font the user chose could be loaded: a job of a font
    // that could not is checked for it before it is written.
    bool FontLoaded = true;
    GCodeParams Params;
    ToolpathOptions Toolpath;
    CutOptions Cut;
    std::string Header;  // line ends already CR LF
    std::string Footer;
    // The unit of the lengths the check names; the header's when unset.
    std::optional<LengthUnit> Unit;
    ExportOptions Export;
};

// One plate of a job: its text as the font reads it and where its anchor
// stands; a program of several plates writes each one's comment first.
struct Plate {
    std::string Text;
    Point3D Anchor;
    std::string Comment;  // a line written before its moves, or nothing
};

// The job's own text at its own anchor.
inline Plate SinglePlate(const Job& job) {
    return {job.Text, job.Placement.Anchor, {}};
}
