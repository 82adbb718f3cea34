#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

// One data row of a table: its fields, and the line of the file it starts
// on (1 is the first line, the header's).
struct CsvRow {
    std::vector<std::string> Fields;
    std::size_t Line = 0;
};

// A table as spreadsheets write it: a header row naming the columns, then
// the data rows. Every row has as many fields as the header, except a blank
// line, which is a row without fields.
struct CsvTable {
    std::vector<std::string> Columns;
    std::vector<CsvRow> Rows;
    char Separator = ',';
    std::vector<std::string> Warnings;  // how bytes that were not UTF-8 were read
};

// Whether a row makes no plate: no field, or every field empty.
bool IsEmptyRow(const CsvRow& row);

// Reads a table from the bytes of a file. The bytes are text by the one
// rule for text bytes (UTF-8, or Latin-1 without a valid multi-byte
// sequence; a byte-order mark skipped). The separator is the one of ",",
// ";" and tab found most often in the header row outside quotes (a comma
// when none is). A field that starts with a quote runs to the next single
// quote: it may hold separators and line breaks (read as "\n"), and two
// quotes in it are one. Lines end in LF or CR LF; the last line break is
// optional. Fails, naming the line, for a row with too few or too many
// fields, a quote left open, or text after a closing quote; and for no
// header row, or two columns named alike (ignoring case).
Result<CsvTable> ReadCsvTable(std::string_view bytes);

// `text` with ASCII and Latin-1 capitals made small, so that column names
// match ignoring case.
std::string FoldCase(std::string_view text);
