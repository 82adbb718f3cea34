#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/CsvTable.h"
#include "base/Result.h"
#include "toolpath/SeriesNumbers.h"
#include "toolpath/TableRows.h"
#include "toolpath/TableTemplate.h"

// One plate a table's row makes.
struct RowPlate {
    std::int64_t Row = 0;  // its number, 1 the first data row, blank rows counted
    std::size_t Line = 0;  // the file's line it starts on
    std::int64_t Counter = 0;
    std::string Utf8Text;  // the text with the row's values put in
    std::string Path;      // its file, for a file per plate
};

// "row 3 (line 5)", how messages name a row.
std::string RowName(std::int64_t row, std::size_t line);

// Where the files of a table's plates go: a folder as written, and the
// file name the rows fill in. Placeholders stand in the name only, so that
// no value can choose a folder.
struct FilePattern {
    std::string Folder;  // with its closing "/", or empty for the current folder
    TableTemplate Name;
};

// Reads "-o"'s pattern against the table's columns: the part after the
// last "/" is the name's template; the folder before it may hold "{{" and
// "}}" but no placeholder.
Result<FilePattern> ParseFilePattern(std::string_view pattern,
                                     const std::vector<std::string>& columns);

// The longest file name a plate may be written to, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The plates of the chosen rows (every row when `rows` is empty), in the
// table's order, each row once: the text filled from the row, and the
// counter Start, Start + Step, ... of the plates made. Blank rows make no
// plate. With `files`, each plate's path too. Fails for a row beyond the
// table, no plate at all, more than kMaxPlates, a counter beyond 64-bit
// numbers, a file name that is empty, "." or "..", or over
// kMaxFileNameBytes (naming the row), or two rows giving one file (naming
// both).
Result<std::vector<RowPlate>> TablePlates(const CsvTable& table, const std::vector<RowRange>& rows,
                                          const TableTemplate& text, const SeriesNumbers& counter,
                                          const FilePattern* files = nullptr);
