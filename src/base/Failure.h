#pragma once

#include <string>

// A failure an engine operation reports to its caller: one line that the
// caller shows under the operation's fixed heading.
struct Failure {
    std::string Description;
};
