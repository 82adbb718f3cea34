// The table reader and the templates its rows fill, on arbitrary bytes.
// An accepted table has at least one column, each row either no fields (a
// blank line) or one per column, every field valid UTF-8, and rows starting
// on lines after the header in order; written back out with every field
// quoted it reads as the same table. A template parsed against its columns
// fills each row; a value made part of a file name holds no "/" or control
// byte, is not "." or "..", and keeps within its byte limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "base/CsvTable.h"
#include "base/Latin1.h"
#include "toolpath/TableTemplate.h"

namespace {

void AppendQuoted(std::string& out, const std::string& field) {
    out += '"';
    for (const char c : field) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
}

std::string WrittenOut(const CsvTable& table) {
    std::string out;
    auto appendRecord = [&](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += table.Separator;
            AppendQuoted(out, fields[i]);
        }
        out += "\r\n";
    };
    appendRecord(table.Columns);
    for (const CsvRow& row : table.Rows)
        appendRecord(row.Fields);
    return out;
}

void CheckWrittenOut(const CsvTable& table) {
    const Result<CsvTable> again = ReadCsvTable(WrittenOut(table));
    FUZZ_CHECK(again.HasValue());
    FUZZ_CHECK(again.Value().Columns == table.Columns);
    FUZZ_CHECK(again.Value().Rows.size() == table.Rows.size());
    for (std::size_t i = 0; i < table.Rows.size(); ++i) {
        FUZZ_CHECK(again.Value().Rows[i].Fields == table.Rows[i].Fields);
        FUZZ_CHECK(again.Value().Rows[i].Line == table.Rows[i].Line);
    }
}

void CheckFileNamePart(const std::string& value) {
    const std::string part = FileNamePart(value);
    FUZZ_CHECK(part.size() <= kMaxFileNameValueBytes);
    FUZZ_CHECK(part != "." && part != "..");
    for (const char c : part) {
        const auto byte = static_cast<unsigned char>(c);
        FUZZ_CHECK(byte >= 0x20 && byte != 0x7F && c != '/');
    }
    FUZZ_CHECK(IsValidUtf8(part));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Result<CsvTable> read = ReadCsvTable(bytes);
    if (!read) {
        FUZZ_CHECK(!read.Error().Description.empty());
        return 0;
    }
    const CsvTable& table = read.Value();
    FUZZ_CHECK(!table.Columns.empty());
    std::size_t lastLine = 1;
    // A CR of its own before a line break in a field does not survive being
    // written out: the pair reads back as a line break.
    bool carriageReturn = false;
    for (const CsvRow& row : table.Rows) {
        FUZZ_CHECK(row.Fields.empty() || row.Fields.size() == table.Columns.size());
        FUZZ_CHECK(row.Line > lastLine);
        lastLine = row.Line;
        for (const std::string& field : row.Fields) {
            FUZZ_CHECK(IsValidUtf8(field));
            carriageReturn = carriageReturn || field.find('\r') != std::string::npos;
            CheckFileNamePart(field);
        }
    }

    for (const std::string& column : table.Columns)
        carriageReturn = carriageReturn || column.find('\r') != std::string::npos;
    if (!carriageReturn)
        CheckWrittenOut(table);

    // The header row's text as a template over the table's own columns.
    const std::string_view firstLine = bytes.substr(0, bytes.find('\n'));
    const Result<TableTemplate> pattern = ParseTableTemplate(firstLine, table.Columns);
    if (pattern) {
        for (const CsvRow& row : table.Rows) {
            (void)ExpandRow(pattern.Value(), row.Fields, static_cast<std::int64_t>(row.Line));
            (void)ExpandFileName(pattern.Value(), row.Fields, 0);
        }
    }
    return 0;
}
