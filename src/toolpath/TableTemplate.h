#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

// One run of a table's template: literal text, the counter of plates made,
// or a column's value.
struct TablePiece {
    enum class Kind { Literal, Counter, Column };
    Kind What = Kind::Literal;
    std::string Literal;
    int Width = 0;           // the counter padded with zeros to this; 0 pads nothing
    std::size_t Column = 0;  // the column's index
};

// A text or a file name pattern filled from a table's rows.
struct TableTemplate {
    std::vector<TablePiece> Pieces;
};

// Reads a template against the table's `columns`. "{Name}" is the value of
// the column so named, matched ignoring case and spaces around the name; "{n}" and "{n:W}" (W from
// 1 to 12) the counter; "{col:NAME}" the column NAME, for a column named n;
// "{{" and "}}" are braces. Fails for a placeholder naming no column (listing
// the columns), a "{" without its "}" on the same line, a lone "}", or a
// width out of range.
Result<TableTemplate> ParseTableTemplate(std::string_view text,
                                         const std::vector<std::string>& columns);

// Whether the template holds a placeholder of any kind.
bool HasPlaceholder(const TableTemplate& pattern);

// The template filled from a row's `fields` (one per column) and the
// `counter`; the counter is written as in a number series.
std::string ExpandRow(const TableTemplate& pattern, const std::vector<std::string>& fields,
                      std::int64_t counter);

// The longest part of a file name one value gives.
inline constexpr std::size_t kMaxFileNameValueBytes = 200;

// A value made safe to be part of a file name: "/", control characters
// (NUL included) and the values "." and ".." become "_", and the value is
// cut to kMaxFileNameValueBytes, ending on a whole UTF-8 character.
std::string FileNamePart(std::string_view value);

// The file name a row gives: the template filled as ExpandRow does, each
// column's value through FileNamePart.
std::string ExpandFileName(const TableTemplate& pattern, const std::vector<std::string>& fields,
                           std::int64_t counter);
