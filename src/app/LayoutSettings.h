#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "font/TextLayout.h"

class SettingsStore;

// The layout options under their own keys of the group "General": "Align"
// and "VAlign" hold words, "Mirror" 0 or 1, the numbers their shortest
// round-trip form. A store without them gives the default layout.
// A number out of its range (LayoutLimits) keeps the default too, and its
// reason is added to `refused` when given.
TextLayout RestoreTextLayout(const SettingsStore& settings, QStringList* refused = nullptr);
void SaveTextLayout(const TextLayout& layout, SettingsStore& settings);

// The words of the options, shared with the command line's spelling.
QString AlignWord(HorizontalAlign align);
QString VAlignWord(VerticalAlign align);
std::optional<HorizontalAlign> AlignFromWord(const QString& word);
std::optional<VerticalAlign> VAlignFromWord(const QString& word);

// A number in its shortest form that reads back to the same double.
QString ShortestText(double value);
// A number stored that way; nothing when it is not one finite number.
std::optional<double> ReadShortest(const QString& text);
