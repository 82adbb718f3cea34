#pragma once

#include <string_view>

// Whether `text` is one or more of the digits 0 to 9 and nothing else.
inline bool IsAllDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}
