/*
 * Turns the text given for a table's rows and for its plate counter into numbers. ParseRowChoice
 * cuts the text at commas and gives each part to ReadRange. ReadRange cuts at the first dash and
 * reads each side through RowNumber. The first part that fails ends the whole parse with its
 * message. ParseTableCounter reads START or START:STEP with ParseWholeNumber and refuses a second
 * colon.
 */
#include "toolpath/TableRows.h"

#include <string>

#include "toolpath/WholeNumber.h"

namespace {

// Strips only spaces, not tabs, from both ends; empty or all-space text gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

Result<std::int64_t> RowNumber(std::string_view text, std::string_view part) {
    const std::string_view digits = Trimmed(text);
    const Result<std::int64_t> number = ParseWholeNumber(digits);
    // Zero and negatives are refused, and the message quotes the whole part, so a bad "3-x" is
    // reported as "3-x", not as "x".
    if (!number || number.Value() < 1 || digits.starts_with('-')) {
        std::string message = "\"";
        message.append(part);
        message += "\" is not a row number (1 or more) or a range of them such as 3-10";
        return Failure{message};
    }
    return number;
}

Result<RowRange> ReadRange(std::string_view part) {
    // Only the first dash splits the part, so in "3-5-7" the text "5-7" is read as the last
    // number.
    const std::size_t dash = part.find('-');
    const Result<std::int64_t> first =
        RowNumber(dash == std::string_view::npos ? part : part.substr(0, dash), part);
    if (!first)
        return first.Error();
    if (dash == std::string_view::npos)
        return RowRange{first.Value(), first.Value()};
    const Result<std::int64_t> last = RowNumber(part.substr(dash + 1), part);
    if (!last)
        return last.Error();
    // A one-row range such as 4-4 passes, while 10-3 fails, quoting the part without its spaces.
    if (last.Value() < first.Value())
        return Failure{"the range " + std::string(Trimmed(part)) + " runs backwards"};
    return RowRange{first.Value(), last.Value()};
}

}  // namespace

Result<std::vector<RowRange>> ParseRowChoice(std::string_view text) {
    if (Trimmed(text).empty())
        return Failure{"no rows are named; give rows such as 3-10,15"};
    std::vector<RowRange> ranges;
    std::size_t from = 0;
    for (;;) {
        // For "3-10,15" the first part is "3-10"; from then becomes 5, and the last part, "15",
        // has no comma after it.
        const std::size_t comma = text.find(',', from);
        const std::string_view part =
            text.substr(from, comma == std::string_view::npos ? comma : comma - from);
        Result<RowRange> range = ReadRange(part);
        if (!range)
            return range.Error();
        ranges.push_back(range.Value());
        if (comma == std::string_view::npos)
            return ranges;
        from = comma + 1;
    }
}

Result<SeriesNumbers> ParseTableCounter(std::string_view text) {
    const std::size_t colon = text.find(':');
    // A second colon means the START:STEP:COUNT form, and a table gives no count.
    if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos)
        return Failure{
            "with a table the rows decide how many plates there are: give START or "
            "START:STEP, without a count"};
    SeriesNumbers numbers;
    // With no colon, substr(0, npos) is the whole text, and Step keeps the default of
    // SeriesNumbers.
    const Result<std::int64_t> start = ParseWholeNumber(text.substr(0, colon));
    if (!start)
        return Failure{"the start: " + start.Error().Description};
    numbers.Start = start.Value();
    if (colon != std::string_view::npos) {
        const Result<std::int64_t> step = ParseWholeNumber(text.substr(colon + 1));
        if (!step)
            return Failure{"the step: " + step.Error().Description};
        numbers.Step = step.Value();
    }
    return numbers;
}
