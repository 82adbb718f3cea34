#pragma once

#include <stdexcept>

// A failure that ends the run with status 1 and one line on standard error.
struct CommandFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A usage error: status 2, the message and the help.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --strict and a warning: nothing written, status 3, the warnings printed.
struct StrictRefusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};
