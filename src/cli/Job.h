#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "export/ExportOptions.h"
#include "font/Font.h"
#include "font/TextLayout.h"
#include "toolpath/GCodeParams.h"

namespace CLI {
class App;
}
struct Options;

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

// Everything one conversion needs, read from the options once.
struct Job {
    std::string utf8Text;  // as given, for the pre-flight check
    std::string text;      // as the font reads it: Latin-1 for a character file, else UTF-8
    std::vector<std::string> textWarnings;  // how bytes that were not UTF-8 were read
    double height = 1.0;
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
    TextLayout layout;
    GCodeParams params;
    bool shortest = false;
    std::vector<double> depths;  // empty: one pass
    double rapidRate = 1000.0;
    bool strict = false;
    std::string header;  // line ends already CR LF
    std::string footer;
    Font font;
    ExportOptions exportOptions;
};

// Reads the options into a Job: the files they name (header, footer, text,
// preset, font) and their numbers. Throws CommandFailure or
// UsageError.
Job ResolveJob(const CLI::App& app, const Options& options, const std::string& toolFolder);
