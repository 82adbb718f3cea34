/*
 * Reads a template for a table's rows into a list of pieces and fills it in for each row.
 * ParseTableTemplate walks the text once. Doubled braces and runs without braces become literal
 * pieces, which AppendLiteral merges. Each {…} goes to Placeholder, which resolves a column name
 * to its index at parse time, so filling a row needs no name lookup. ExpandRow and ExpandFileName
 * share AppendValue and differ only in whether column values pass through FileNamePart. Counters
 * are read and written by the number series code, so widths behave as they do there.
 */
#include "toolpath/TableTemplate.h"

#include "base/CsvTable.h"
#include "toolpath/SeriesTemplate.h"

namespace {

// "{inside}", built by appending: gcc 12 misreads the same built with "+"
// as an overlapping copy.
std::string Braced(std::string_view inside) {
    std::string text = "{";
    text.append(inside);
    text += '}';
    return text;
}

// Appends to the last piece when it is a literal, so "{{" followed by text gives one literal
// piece. A default TablePiece is a literal, so the push makes an empty one to append to. Empty
// bytes add no piece.
void AppendLiteral(TableTemplate& pattern, std::string_view bytes) {
    if (bytes.empty())
        return;
    if (pattern.Pieces.empty() || pattern.Pieces.back().What != TablePiece::Kind::Literal)
        pattern.Pieces.push_back(TablePiece{});
    pattern.Pieces.back().Literal.append(bytes);
}

std::string ColumnList(const std::vector<std::string>& columns) {
    std::string list;
    for (const std::string& column : columns) {
        if (!list.empty())
            list += ", ";
        list += column;
    }
    return list;
}

// The counter's pieces, read by the number series' own rules.
Result<TablePiece> Counter(std::string_view placeholder) {
    const Result<SeriesTemplate> parsed = ParseSeriesTemplate(placeholder);
    if (!parsed)
        return parsed.Error();
    return TablePiece{TablePiece::Kind::Counter, {}, parsed.Value().Pieces.front().Width, 0};
}

// A name as it is matched: hand-written headers often have a space after
// each comma.
std::string MatchedName(std::string_view name) {
    // Both the placeholder's name and each header pass through here, so " Name " matches "name". A
    // name of spaces only becomes empty.
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return FoldCase(name.substr(first, name.find_last_not_of(' ') - first + 1));
}

Result<TablePiece> Column(std::string_view name, const std::vector<std::string>& columns) {
    const std::string folded = MatchedName(name);
    // When two headers fold to the same name, the first column wins.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (MatchedName(columns[i]) == folded)
            return TablePiece{TablePiece::Kind::Column, {}, 0, i};
    }
    // The message quotes the name as written between the braces, spaces included.
    return Failure{Braced(name) + " names no column; the columns are " + ColumnList(columns)};
}

Result<TablePiece> Placeholder(std::string_view inside, const std::vector<std::string>& columns) {
    // "n" is tested before the columns, so a column named n is reached only through "{col:n}". Any
    // "n:…" goes to the series parser, so "{n:abc}" fails there instead of being looked up as a
    // column.
    if (inside == "n" || inside.starts_with("n:"))
        return Counter(Braced(inside));
    if (inside.starts_with("col:"))
        return Column(inside.substr(4), columns);
    return Column(inside, columns);
}

// The counter is written through a one-piece SeriesTemplate with the piece's width. A column index
// beyond the row's fields writes nothing, so a short row gives empty values instead of failing.
void AppendValue(std::string& out, const TablePiece& piece, std::int64_t counter,
                 const std::vector<std::string>& fields, bool fileName) {
    switch (piece.What) {
        case TablePiece::Kind::Literal:
            out += piece.Literal;
            return;
        case TablePiece::Kind::Counter:
            out += Expand(SeriesTemplate{{SeriesPiece{{}, true, piece.Width}}}, counter);
            return;
        case TablePiece::Kind::Column:
            if (piece.Column < fields.size())
                out += fileName ? FileNamePart(fields[piece.Column]) : fields[piece.Column];
            return;
    }
}

}  // namespace

Result<TableTemplate> ParseTableTemplate(std::string_view text,
                                         const std::vector<std::string>& columns) {
    TableTemplate pattern;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        // Doubled braces are tested first, so "}}" is one brace and only a single "}" reaches the
        // lone-brace failure.
        if (rest.starts_with("{{") || rest.starts_with("}}")) {
            AppendLiteral(pattern, rest.substr(0, 1));
            i += 2;
            continue;
        }
        if (rest.front() == '}')
            return Failure{"a } stands alone: write }} for a brace"};
        if (rest.front() != '{') {
            // When no brace follows, next is npos and the loop jumps to the end of the text.
            const std::size_t next = rest.find_first_of("{}");
            AppendLiteral(pattern, rest.substr(0, next));
            i += next == std::string_view::npos ? rest.size() : next;
            continue;
        }
        // A line break ends the search for the "}", so that a typing slip is
        // not read across lines.
        const std::size_t close = rest.find_first_of("}\r\n");
        // Stopping at \r, at \n or at the end fails the parse. The message shows the text up to
        // that point, so "{Name\nx" reports "{Name".
        if (close == std::string_view::npos || rest[close] != '}') {
            std::string message = "the placeholder ";
            message.append(rest.substr(0, close));
            message += " has no closing }: write {{ for a brace";
            return Failure{message};
        }
        // The text between the braces is passed untrimmed. "{}" gives an empty name, which is
        // matched against the columns like any other.
        Result<TablePiece> piece = Placeholder(rest.substr(1, close - 1), columns);
        if (!piece)
            return piece.Error();
        pattern.Pieces.push_back(std::move(piece).Value());
        i += close + 1;
    }
    return pattern;
}

// Counter and column pieces both count; only literals do not.
bool HasPlaceholder(const TableTemplate& pattern) {
    for (const TablePiece& piece : pattern.Pieces) {
        if (piece.What != TablePiece::Kind::Literal)
            return true;
    }
    return false;
}

std::string ExpandRow(const TableTemplate& pattern, const std::vector<std::string>& fields,
                      std::int64_t counter) {
    std::string out;
    for (const TablePiece& piece : pattern.Pieces)
        AppendValue(out, piece, counter, fields, false);
    return out;
}

std::string FileNamePart(std::string_view value) {
    // The whole value is compared before mapping, so ".." becomes a single "_" while "..." passes
    // unchanged.
    if (value == "." || value == "..")
        return "_";
    std::string part;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        // U+0080 to U+009F are control characters too.
        const bool c1 = c == 0xC2 && i + 1 < value.size() &&
                        static_cast<unsigned char>(value[i + 1]) <= 0x9F &&
                        static_cast<unsigned char>(value[i + 1]) >= 0x80;
        // Bytes below 0x20, DEL and "/" each become "_", while a backslash is kept. A 0xC2 byte
        // followed by 0x80–0x9F is the UTF-8 form of U+0080–U+009F. The two bytes become one "_",
        // which is why i skips the second byte.
        if (c < 0x20 || c == 0x7F || c == '/') {
            part.push_back('_');
        } else if (c1) {
            part.push_back('_');
            ++i;
        } else {
            part.push_back(value[i]);
        }
    }
    // The cut moves back over continuation bytes (10xxxxxx) until part[cut] starts a character.
    // For example, a two-byte character at bytes 199–200 puts a continuation at 200, so the cut is
    // 199 and 199 bytes remain.
    if (part.size() > kMaxFileNameValueBytes) {
        std::size_t cut = kMaxFileNameValueBytes;
        while (cut > 0 && (static_cast<unsigned char>(part[cut]) & 0xC0) == 0x80)
            --cut;
        part.resize(cut);
    }
    return part;
}

// Only column values are changed; literal text and the counter are kept as written, so a "/" in
// the template itself stays.
std::string ExpandFileName(const TableTemplate& pattern, const std::vector<std::string>& fields,
                           std::int64_t counter) {
    std::string out;
    for (const TablePiece& piece : pattern.Pieces)
        AppendValue(out, piece, counter, fields, true);
    return out;
}
