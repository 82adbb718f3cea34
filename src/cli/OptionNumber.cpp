/*
 * Reads one option's text as a double and throws UsageError, naming the option, when the text is
 * not one whole number or cannot be held.
 */
#include "cli/OptionNumber.h"

#include "base/CompleteNumber.h"
#include "base/Numbers.h"
#include "cli/CommandFailures.h"

double OptionNumber(const std::string& option, const std::string& text) {
    if (!IsCompleteNumber(text))
        throw UsageError(option + ": \"" + text + "\" is not a number");
    const Result<double> value = ParseNumber(text);
    if (!value)
        throw UsageError(option + ": " + text + " is beyond the range of numbers");
    return value.Value();
}
