#pragma once

#include <QString>

#include "toolpath/SeriesGrid.h"
#include "toolpath/SeriesNumbers.h"

class SettingsStore;

// How File > Convert Series... writes the plates: side by side in one
// program, or each plate's own program into a file of its own.
enum class SeriesMode { Grid, FilePerPlate };

// Where the plates' texts come from: numbers counted up, or the rows of a
// table filled into the text.
enum class SeriesSource { Numbers, Table };

// The values of the series dialog, kept from one use to the next.
struct SeriesChoice {
    SeriesNumbers Numbers{.Start = 1, .Count = 10, .Step = 1};
    SeriesMode Mode = SeriesMode::Grid;
    SeriesGrid Grid{.Columns = 1, .PitchX = 0.0, .PitchY = 1.5};
    // Whether the user typed the pitch; otherwise it follows the plates.
    bool PitchChosen = false;
    // A file name holding {n} or {n:W}, for one file per plate.
    QString Pattern;
    SeriesSource Source = SeriesSource::Numbers;
    // The table's file, and its rows as --rows reads them (empty: all).
    QString TablePath;
    QString Rows;
};

// Under their own keys of the group "General": "SeriesStart",
// "SeriesCount", "SeriesStep" and "SeriesColumns" as whole numbers,
// "SeriesMode" "grid" or "files", "SeriesPitchX" and "SeriesPitchY" in their
// shortest round-trip form, "SeriesPitchChosen" "1" or "0", "SeriesPattern"
// as typed, "SeriesSource" "numbers" or "table", "SeriesTable" and
// "SeriesRows" as typed. A value that cannot be
// read (a count or columns below 1 among them) keeps the default, like an
// absent key.
SeriesChoice RestoreSeriesChoice(const SettingsStore& settings);
void SaveSeriesChoice(const SeriesChoice& choice, SettingsStore& settings);
