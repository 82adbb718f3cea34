#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/SeriesChoice.h"
#include "gcode/GridProgram.h"
#include "gcode/Preflight.h"
#include "geometry/SegmentList.h"
#include "job/Job.h"
#include "job/JobProgress.h"
#include "job/TablePlates.h"
#include "toolpath/SeriesTemplate.h"

// The steps of Convert Series, safe on a worker: plate by plate, each
// reading JobProgress::Cancelled between plates.

// The number of the plate at `index`. The dialog refuses a series whose
// numbers leave 64-bit numbers, so every plate has one.
std::int64_t NumberOf(const SeriesNumbers& numbers, std::int64_t index);

// Lays the plate of text `utf8` out at `anchor` as the window lays out its
// text (whole, then turned about the anchor): the warning text of a
// failure, if any.
std::optional<QString> LayOutSeriesPlate(const Job& job, const std::string& utf8,
                                         const Point3D& anchor, SegmentList& plate);

// The first `plates` plates of a grid one after the other in `grid`, each at
// its grid anchor and turned about it, and in `spans` where each lies. The
// warning text of a failure, naming the plate. Stops early, with what it
// has, when cancelled; Done counts the plates laid out.
std::optional<QString> LayOutSeriesGrid(const Job& job, const SeriesTemplate& text,
                                        const SeriesChoice& choice, std::int64_t plates,
                                        SegmentList& grid, std::vector<PlateSpan>& spans,
                                        JobProgress* progress = nullptr);

// The findings of a grid's one program: the characters of every plate, the
// reach of the whole grid (measured once), each plate's own box, the arc on
// the first plate and the last. Nothing when cancelled.
std::vector<PreflightFinding> GridFindings(const Job& job, const SeriesTemplate& text,
                                           const SegmentList& grid,
                                           const std::vector<PlateSpan>& spans,
                                           JobProgress* progress = nullptr);

// One plate's findings for a series of a file per plate: the reach and the
// arc only on the first plate and the last.
std::vector<PreflightFinding> PlateFindings(const Job& job, const std::string& utf8,
                                            const SegmentList& plate, bool firstOrLast);

// The largest table the window reads, in bytes. The dialog reads the table
// and makes its plates again as values are typed, on the window's thread;
// up to this size (some 20,000 short rows) that stays quick. The command
// line reads any size.
inline constexpr qint64 kMaxWindowTableBytes = qint64{1} << 20;

// The table of a series read from its file: the failure names the file. A
// file that is not a regular one, or larger than kMaxWindowTableBytes, is
// refused unread.
Result<CsvTable> LoadSeriesTable(const QString& path);

// The plates a table's choice makes: the chosen rows (all while Rows is
// empty) filled into `text`, counted from 1; for one file per plate each
// with its file, the pattern placed in `patternFolder`. The failure says
// which value does not read, as the dialog shows it.
Result<std::vector<RowPlate>> ChosenRowPlates(const CsvTable& table, const SeriesChoice& choice,
                                              const QString& text, const QString& patternFolder);

// The first `plates` rows' plates as a grid, as LayOutSeriesGrid lays out a
// series' numbers; each span's Number is its row's. The failure names the
// row.
std::optional<QString> LayOutRowGrid(const Job& job, const std::vector<RowPlate>& rows,
                                     const SeriesGrid& layout, std::size_t plates,
                                     SegmentList& grid, std::vector<PlateSpan>& spans,
                                     JobProgress* progress = nullptr);

// The findings of a grid of rows, naming the rows: every row's drawing is
// checked, since each row's text differs.
std::vector<PreflightFinding> RowGridFindings(const Job& job, const std::vector<RowPlate>& rows,
                                              const SegmentList& grid,
                                              const std::vector<PlateSpan>& spans,
                                              JobProgress* progress = nullptr);

// A row's failure, naming the row and its line.
QString RowPlateFailure(const RowPlate& row, const QString& failure);
