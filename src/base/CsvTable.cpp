/*
 * Reads a spreadsheet table from file bytes. The bytes are decoded to UTF-8 first, and the
 * separator is picked from the header line. A RecordReader then walks the text with one position
 * and a line counter, giving one record per call. ReadCsvTable takes the first record as the
 * column names, checks them for case-insensitive duplicates, and checks every later non-blank
 * record against the header's field count.
 */
#include "base/CsvTable.h"

#include <algorithm>
#include <array>

#include "base/TextBytes.h"

namespace {

std::string LineFailure(std::size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// The separator used most often in the header row, outside quotes.
char DetectSeparator(std::string_view text) {
    // Comma is at index 0 and is replaced only by a strictly higher count, so ties and a header
    // with no separator give a comma; "a;b,c;d" counts two ";" against one "," and gives ";".
    constexpr std::array<char, 3> kCandidates = {',', ';', '\t'};
    std::array<std::size_t, 3> counts{};
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            // Quotes toggle, so separators inside a quoted header name are not counted, and a line
            // break inside quotes does not end the scan.
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        } else if (!quoted) {
            for (std::size_t k = 0; k < kCandidates.size(); ++k)
                counts[k] += c == kCandidates[k] ? 1U : 0U;
        }
    }
    std::size_t best = 0;
    for (std::size_t k = 1; k < kCandidates.size(); ++k) {
        if (counts[k] > counts[best])
            best = k;
    }
    return kCandidates[best];
}

// Reads records one by one, keeping count of the file's lines.
class RecordReader {
  public:
    RecordReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    std::size_t Line() const { return line_; }

    // The next record's fields; a blank line gives none.
    Result<std::vector<std::string>> Next() {
        std::vector<std::string> fields;
        // A blank line gives an empty vector and still moves past its line end, so the caller
        // keeps it as a row with no fields.
        if (AtLineEnd()) {
            SkipLineEnd();
            return fields;
        }
        for (;;) {
            Result<std::string> field = Field();
            if (!field)
                return field.Error();
            fields.push_back(std::move(field).Value());
            if (AtEnd())
                return fields;
            if (AtLineEnd()) {
                SkipLineEnd();
                return fields;
            }
            // A separator at the very end of the text still yields one more field: "a,b," reads as
            // "a", "b" and an empty field, because Field returns an empty string at the end.
            ++at_;  // the separator
        }
    }

  private:
    // A lone CR is not a line end; it stays inside the field as an ordinary byte.
    bool AtLineEnd() const {
        return at_ < text_.size() &&
               (text_[at_] == '\n' ||
                (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n'));
    }
    // Must be called only when AtLineEnd() holds: it skips two bytes for CR LF and one for LF.
    void SkipLineEnd() {
        at_ += text_[at_] == '\r' ? 2U : 1U;
        ++line_;
    }

    Result<std::string> Field() {
        std::string field;
        if (at_ < text_.size() && text_[at_] == '"')
            return QuotedField();
        // Only a quote in the first position starts a quoted field; quotes further into an
        // unquoted field are kept as text.
        while (at_ < text_.size() && text_[at_] != separator_ && !AtLineEnd())
            field.push_back(text_[at_++]);
        return field;
    }

    Result<std::string> QuotedField() {
        // The line is taken before reading, so a quote that is never closed is reported at the
        // line where its field began, not at the end of the file.
        const std::size_t startLine = line_;
        std::string field;
        ++at_;
        for (;;) {
            if (at_ >= text_.size())
                return Failure{LineFailure(startLine, "a quoted field has no closing quote")};
            const char c = text_[at_];
            if (c == '"') {
                // A doubled quote is one literal quote, and reading continues; a single quote
                // closes the field.
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
                    field.push_back('"');
                    at_ += 2;
                    continue;
                }
                ++at_;
                break;
            }
            // Each line end inside quotes, LF or CR LF, is stored as a single "\n" and still
            // counts as a file line.
            if (AtLineEnd()) {
                // A line break of the field is one of the plate's text.
                field.push_back('\n');
                SkipLineEnd();
                continue;
            }
            field.push_back(c);
            ++at_;
        }
        // After the closing quote only a separator, a line end or the end of the text may follow:
        // `"a"b` fails.
        if (!AtEnd() && text_[at_] != separator_ && !AtLineEnd())
            return Failure{LineFailure(line_, "text follows a quoted field's closing quote")};
        return field;
    }

    std::string_view text_;
    char separator_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

std::string FieldCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " field" : " fields");
}

}  // namespace

bool IsEmptyRow(const CsvRow& row) {
    return std::all_of(row.Fields.begin(), row.Fields.end(),
                       [](const std::string& field) { return field.empty(); });
}

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        // Only the first byte of each two-byte sequence is tested, and the index then skips its
        // second byte, so that second byte is never taken for a capital. "É" (C3 89) becomes C3
        // A9, "é".
        const auto c = static_cast<unsigned char>(folded[i]);
        if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < folded.size()) {
            // U+00C0 to U+00DE, but for the multiplication sign.
            const auto next = static_cast<unsigned char>(folded[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                folded[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
    return folded;
}

Result<CsvTable> ReadCsvTable(std::string_view bytes) {
    DecodedText decoded = DecodeTextBytes(bytes);
    CsvTable table;
    table.Warnings = std::move(decoded.Warnings);
    const std::string& text = decoded.Utf8;
    // The separator is detected on the decoded text, so a byte-order mark or Latin-1 bytes do not
    // affect it.
    table.Separator = DetectSeparator(text);
    RecordReader reader(text, table.Separator);
    // Empty input fails here. A header line that is present but blank instead reads as zero
    // columns and fails below.
    if (reader.AtEnd())
        return Failure{"the table is empty: its first line should name the columns"};
    Result<std::vector<std::string>> header = reader.Next();
    if (!header)
        return header.Error();
    table.Columns = std::move(header).Value();
    if (table.Columns.empty())
        return Failure{LineFailure(1, "the first line should name the columns, but is blank")};
    for (std::size_t i = 0; i < table.Columns.size(); ++i) {
        const std::string name = FoldCase(table.Columns[i]);
        // Column names are compared pairwise after folding, and empty names are skipped, so
        // several unnamed columns are allowed. The message gives both column numbers counted from
        // 1.
        for (std::size_t j = 0; j < i && !name.empty(); ++j) {
            if (FoldCase(table.Columns[j]) == name)
                return Failure{LineFailure(1, "columns " + std::to_string(j + 1) + " and " +
                                                  std::to_string(i + 1) + " are both named " +
                                                  table.Columns[i])};
        }
    }
    while (!reader.AtEnd()) {
        CsvRow row;
        // The start line is taken before Next, because Next moves past the record's line breaks,
        // including those inside quoted fields.
        row.Line = reader.Line();
        Result<std::vector<std::string>> fields = reader.Next();
        if (!fields)
            return fields.Error();
        row.Fields = std::move(fields).Value();
        if (!row.Fields.empty() && row.Fields.size() != table.Columns.size()) {
            return Failure{LineFailure(row.Line, FieldCount(row.Fields.size()) +
                                                     " where the header names " +
                                                     FieldCount(table.Columns.size()))};
        }
        table.Rows.push_back(std::move(row));
    }
    return table;
}
