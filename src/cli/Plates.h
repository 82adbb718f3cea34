#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Result.h"
#include "cli/Job.h"
#include "cli/Options.h"
#include "gcode/Preflight.h"
#include "job/Job.h"

namespace CLI {
class App;
}

// The steps a single text, a number series and a table's rows share on the
// command line.

// One text, or one program of a series: the drawing's order streams; the
// rest needs the whole drawing. A single text's findings are checked here;
// a series checks its plates before its first program (`series`).
// `extra` are findings of a single text found before its layout, printed
// and counted by --strict with the rest.
void Convert(const Options& options, const CommandJob& job, const std::vector<Plate>& plates,
             const std::string& outputPath, std::ostream& out, std::ostream& err,
             bool series = false, std::int64_t gridColumns = 0,
             const std::vector<PreflightFinding>& extra = {});

// A V-carve of one text: the letters carved whole before anything is
// checked or written, then the program and its statistics.
void ConvertCarve(const Options& options, const CommandJob& job, const std::vector<Plate>& plates,
                  std::ostream& out, std::ostream& err, const std::vector<PreflightFinding>& extra);

// A series' or a table's plates for a V-carve.
struct CarveSeries {
    // The plates' texts as typed and their numbers (rows for a table).
    std::vector<std::string> Utf8Texts;
    std::vector<std::int64_t> Numbers;
    // Each plate's file; none for a grid, one program to -o.
    std::vector<std::string> Files;
    // The findings name rows, not plates.
    bool Rows = false;
    // A plate as messages name it ("plate 7"), and what the plates make up
    // ("series").
    std::function<std::string(std::size_t)> Name;
    std::string Whole;
};

// Carves every plate on its own, checks them all (under --strict before
// anything is written), then writes a file per plate or the grid's one
// program, each plate behind its comment, and the grid's drawings.
void ConvertCarveSeries(const Options& options, const CommandJob& job,
                        const std::vector<Plate>& plates, const CarveSeries& series,
                        std::ostream& out, std::ostream& err);

// The findings of a series, each once with the plates it concerns: the
// characters of every plate, the geometry of the first and the last (or,
// for a grid, of the whole program, which every plate is given).
// A table's rows differ in every way, so each row's drawing is checked
// whole and the findings name rows (`rows`).
std::vector<PreflightFinding> SeriesPreflight(const CommandJob& job,
                                              const std::vector<std::string>& utf8Texts,
                                              const std::vector<std::int64_t>& numbers,
                                              const std::vector<std::size_t>& strokes,
                                              const std::vector<DrawingReach>& reaches,
                                              const std::vector<DrawingReach>& plateBoxes,
                                              bool rows = false);

// The value, or a usage error naming the option.
template <class T>
T UsageUnless(Result<T> result, const std::string& option) {
    if (!result)
        throw UsageError(option + ": " + result.Error().Description);
    return std::move(result).Value();
}

// Each of DX and DY is read as every numeric option is.
void CheckPitch(const std::string& pitch);

// How bytes of the text that were not UTF-8 were read, as warnings.
void WarnOfText(const CommandJob& job, std::ostream& err);

// Plates from the rows of --table: one program per row, into files named by
// -o's placeholders, or one program of a grid of plates.
int RunTable(const CLI::App& app, const Options& options, const std::string& toolFolder,
             std::ostream& out, std::ostream& err);
