#pragma once

#include <string>

// The value of a numeric option. The text must be one number as a whole
// (IsCompleteNumber) with a finite value; it is then read as the window
// reads its fields (ParseNumber), so accepted values print as they always
// have. Otherwise throws UsageError naming the option and the value.
double OptionNumber(const std::string& option, const std::string& text);
