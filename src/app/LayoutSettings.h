#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "base/LengthUnit.h"
#include "font/TextLayout.h"

class SettingsStore;

// The layout options under their own keys of the group "General": "Align"
// and "VAlign" hold words, "Mirror" 0 or 1, the numbers their shortest
// round-trip form. A store without them gives the default layout. The
// curve tolerance is kept apart, with its unit (below).
// A number out of its range (LayoutLimits) keeps the default too, and its
// reason is added to `refused` when given.
TextLayout RestoreTextLayout(const SettingsStore& settings, QStringList* refused = nullptr);
void SaveTextLayout(const TextLayout& layout, SettingsStore& settings);

// The curve tolerance of outline and SVG fonts, kept with the unit it was
// given in, so that it keeps its size whatever unit the program is in.
struct CurveTolerance {
    double Value = 0.01;
    LengthUnit Unit = LengthUnit::Millimetres;

    // The tolerance in `unit`, converted exactly.
    double In(LengthUnit unit) const;
};

// The tolerance under "CurveTolerance", with its unit ("0.01 mm",
// "0.0005 in"); 0.01 mm when absent or unreadable, and when out of range
// (its reason added to `refused` when given). A number stored without a
// unit is in `programUnit`, the unit the program was in when it was
// stored, except 0.01 in inches: that was the default, 0.01 mm now.
CurveTolerance RestoreCurveTolerance(const SettingsStore& settings, LengthUnit programUnit,
                                     QStringList* refused = nullptr);
void SaveCurveTolerance(const CurveTolerance& tolerance, SettingsStore& settings);

// The words of the options, shared with the command line's spelling.
QString AlignWord(HorizontalAlign align);
QString VAlignWord(VerticalAlign align);
std::optional<HorizontalAlign> AlignFromWord(const QString& word);
std::optional<VerticalAlign> VAlignFromWord(const QString& word);

// A number in its shortest form that reads back to the same double; -0 is
// written "0".
QString ShortestText(double value);
// A number stored that way; nothing when it is not one finite number.
std::optional<double> ReadShortest(const QString& text);
