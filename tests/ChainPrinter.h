#pragma once

#include <ostream>

#include "toolpath/Chain.h"

// Readable chains in test failure messages.
inline void PrintTo(const Chain& c, std::ostream* os) {
    *os << "{first " << c.First << ", count " << c.Count << (c.Reversed ? ", reversed" : "")
        << ", entry " << c.Entry << "}";
}
