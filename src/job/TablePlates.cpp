/*
 * Turns the rows of a CSV table into plates. ChosenRows turns the 1-based ranges asked for into
 * row indices, each used once and kept in table order, and skips blank rows. TablePlates numbers
 * those rows with a counter series and fills the text template from each row. Given a FilePattern,
 * it also builds and checks each plate's file path and refuses two plates that share one.
 * ParseFilePattern splits an output pattern at its last slash, so placeholders can appear only in
 * the file name.
 */
#include "job/TablePlates.h"

#include <algorithm>

#include "platform/PlateFiles.h"

namespace {

// The indices of the rows chosen, in the table's order, each once.
Result<std::vector<std::size_t>> ChosenRows(const CsvTable& table,
                                            const std::vector<RowRange>& rows) {
    const auto count = static_cast<std::int64_t>(table.Rows.size());
    // With no ranges every row starts chosen. Otherwise only the ranges mark rows, and a row
    // inside two ranges is still listed once.
    std::vector<bool> chosen(table.Rows.size(), rows.empty());
    for (const RowRange& range : rows) {
        if (range.Last > count) {
            // The row named is the first one asked for that does not exist. With a 5-row table,
            // range 4-7 names row 6 and range 8-9 names row 8.
            const std::int64_t beyond = std::max(range.First, count + 1);
            return Failure{"row " + std::to_string(beyond) + " is beyond the table, which has " +
                           std::to_string(count) + (count == 1 ? " row" : " rows")};
        }
        for (std::int64_t row = range.First; row <= range.Last; ++row)
            chosen[static_cast<std::size_t>(row - 1)] = true;
    }
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // Blank rows are dropped after the choosing, so a range covering only blank rows yields
        // nothing, which TablePlates then reports.
        if (chosen[i] && !IsEmptyRow(table.Rows[i]))
            indices.push_back(i);
    }
    return indices;
}

Status CheckFileName(const std::string& name, const RowPlate& plate) {
    const std::string row = RowName(plate.Row, plate.Line);
    // Joined to the folder, "." and ".." would name the folder itself or its parent rather than a
    // file.
    if (name.empty() || name == "." || name == "..")
        return Failure{row + " gives the file name \"" + name + "\", which names no file"};
    if (name.size() > kMaxFileNameBytes)
        return Failure{row + " gives a file name of " + std::to_string(name.size()) +
                       " bytes; a file name has at most " + std::to_string(kMaxFileNameBytes)};
    return {};
}

}  // namespace

std::string RowName(std::int64_t row, std::size_t line) {
    return "row " + std::to_string(row) + " (line " + std::to_string(line) + ")";
}

Result<FilePattern> ParseFilePattern(std::string_view pattern,
                                     const std::vector<std::string>& columns) {
    const std::size_t slash = pattern.rfind('/');
    // "out/{name}.nc" splits after the slash into folder "out/" and name "{name}.nc"; with no
    // slash the folder is empty.
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const Result<TableTemplate> folder = ParseTableTemplate(pattern.substr(0, nameStart), columns);
    if (!folder)
        return folder.Error();
    if (HasPlaceholder(folder.Value()))
        return Failure{"placeholders may stand in the file's name, not in its folder"};
    Result<TableTemplate> name = ParseTableTemplate(pattern.substr(nameStart), columns);
    if (!name)
        return name.Error();
    // The folder holds no placeholder, so expanding it with no fields and counter 0 yields its
    // literal text.
    return FilePattern{ExpandRow(folder.Value(), {}, 0), std::move(name).Value()};
}

Result<std::vector<RowPlate>> TablePlates(const CsvTable& table, const std::vector<RowRange>& rows,
                                          const TableTemplate& text, const SeriesNumbers& counter,
                                          const FilePattern* files) {
    const Result<std::vector<std::size_t>> chosen = ChosenRows(table, rows);
    if (!chosen)
        return chosen.Error();
    const std::vector<std::size_t>& indices = chosen.Value();
    if (indices.empty())
        return Failure{"the rows chosen are all blank: there is no plate to make"};
    if (indices.size() > static_cast<std::size_t>(kMaxPlates)) {
        return Failure{std::to_string(indices.size()) + " plates; a series has at most " +
                       std::to_string(kMaxPlates)};
    }
    // The series is rebuilt with the number of plates actually made, so CheckSeries tests the
    // counters really used. Start 100 with Step 10 gives 100, 110 and 120 for three plates.
    const SeriesNumbers numbers{counter.Start, static_cast<std::int64_t>(indices.size()),
                                counter.Step};
    if (const Status inRange = CheckSeries(numbers); !inRange)
        return inRange.Error();
    std::vector<RowPlate> plates;
    plates.reserve(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const CsvRow& row = table.Rows[indices[i]];
        RowPlate plate;
        // The row number is the table index plus one, so skipped blank rows still count: indices 0
        // and 2 give rows 1 and 3.
        plate.Row = static_cast<std::int64_t>(indices[i] + 1);
        plate.Line = row.Line;
        // Value() here relies on CheckSeries having accepted every counter in the series.
        plate.Counter = PlateNumber(numbers, static_cast<std::int64_t>(i)).Value();
        plate.Utf8Text = ExpandRow(text, row.Fields, plate.Counter);
        if (files != nullptr) {
            const std::string name = ExpandFileName(files->Name, row.Fields, plate.Counter);
            if (const Status checked = CheckFileName(name, plate); !checked)
                return checked.Error();
            // Folder keeps its closing slash, so joining the two strings gives the path.
            plate.Path = files->Folder + name;
        }
        plates.push_back(std::move(plate));
    }
    if (files == nullptr)
        return plates;
    // Two rows never write one file, whatever links lie between them.
    if (const auto shared =
            FirstSharedFile(plates.size(), [&](std::size_t i) { return plates[i].Path; })) {
        const RowPlate& first = plates[shared->first];
        const RowPlate& second = plates[shared->second];
        return Failure{RowName(first.Row, first.Line) + " and " + RowName(second.Row, second.Line) +
                       " would be written to the same file " + second.Path};
    }
    return plates;
}
