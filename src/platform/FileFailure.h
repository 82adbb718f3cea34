#pragma once

// POSIX: the failure of an operation on a file, as messages show it.

#include <string>

#include "base/Failure.h"

// "WHAT NAME: REASON", the reason being the system's text for `error` (an
// errno value), e.g. "cannot write /tmp/out.nc: No space left on device".
// `what` stays a plain string so that nothing allocates, and perhaps sets
// errno, before a caller has read errno.
Failure FileFailure(const char* what, const std::string& name, int error);
