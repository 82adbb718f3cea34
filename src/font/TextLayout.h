#pragma once

// How the lines of a text stand about the anchor. The defaults give the
// single left-aligned straight line on the anchor's baseline.
enum class HorizontalAlign { Left, Centre, Right };
enum class VerticalAlign { Baseline, Top, Middle };

// The curve tolerance unless the user sets one: 0.01 mm, in an inch
// program 0.01 / 25.4 in.
inline constexpr double kDefaultChordToleranceMm = 0.01;

struct TextLayout {
    HorizontalAlign Align = HorizontalAlign::Left;
    VerticalAlign VAlign = VerticalAlign::Baseline;
    double LineSpacing = 1.6;    // baseline to baseline, as a factor of the height
    double LetterSpacing = 0.0;  // added to each drawn character's advance, times the height
    bool Mirror = false;         // reflect about the vertical through the anchor
    double ArcRadius = 0.0;      // 0: straight; > 0 over the top of a circle, < 0 along the bottom
    // How far the pieces of an outline font's curves, and of strokes bent onto
    // the arc, may stray from the true shape, in drawing units.
    double ChordTolerance = kDefaultChordToleranceMm;
};
