/*
 * Formats a failed file operation as what was tried, the name and errno's message.
 */
#include "platform/FileFailure.h"

#include <system_error>

Failure FileFailure(const char* what, const std::string& name, int error) {
    return {std::string(what) + " " + name + ": " + std::generic_category().message(error)};
}
