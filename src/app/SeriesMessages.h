#pragma once

#include <QString>
#include <cstdint>

// What Convert Series tells the user, worded in one place.

// Before the reason a series was refused without writing anything.
extern const QString kSeriesNotWritten;

// A plate's failure, naming the plate.
QString PlateFailure(std::int64_t number, const QString& failure);

// The one question before files of the series are replaced: `existing` of
// the `count` files exist, `first` the first of them.
QString ReplaceQuestion(std::int64_t existing, std::int64_t count, const QString& first);

// A plate's file could not be written: the `written` files before it are
// complete. `plate` names it ("plate 7", or "row 3 (line 4)" when `rows`
// are a table's).
QString SeriesStopped(const QString& plate, const QString& path, const QString& reason,
                      std::int64_t written, bool rows);

// The user cancelled after `written` of `count` files, `last` the last
// written.
QString SeriesCancelled(std::int64_t written, std::int64_t count, const QString& last);

// Two plates whose files would be one, `plates` naming both ("Plates 3 and
// 5", "Row 1 (line 2) and row 3 (line 4)").
QString SharedFileText(const QString& plates, const QString& path);
