/*
 * Copies what the pre-flight check reads from the job into one PreflightInput. The plate's box
 * gives its size, and the whole drawing's reach gives its limits.
 */
#include "job/Check.h"

PreflightInput JobPreflight(const Job& job, std::string_view utf8Text, std::size_t strokes,
                            const DrawingReach& reach, const DrawingReach& plate) {
    PreflightInput input;
    input.PlateWidth = plate.Width();
    input.PlateHeight = plate.Height();
    input.FontLoaded = job.FontLoaded;
    input.Strokes = strokes;
    input.Params = job.Params;
    input.Height = job.Placement.Height;
    input.Text = utf8Text;
    input.Glyphs = job.TextFont.Table();
    // Points into the job's font, so the input must not outlive the job.
    input.Source = &job.TextFont;
    input.Header = job.Header;
    input.Footer = job.Footer;
    input.ReachX = reach.X;
    input.ReachY = reach.Y;
    input.Unit = job.Unit;
    input.Layout = job.Layout;
    return input;
}
