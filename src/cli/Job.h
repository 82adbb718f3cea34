#pragma once

#include <string>
#include <vector>

#include "cli/CommandFailures.h"
#include "job/Job.h"

namespace CLI {
class App;
}
struct Options;

// Everything one conversion needs, read from the options once: the job
// the steps take, and what only the command line does with it.
struct CommandJob {
    Job Work;
    std::vector<std::string> TextWarnings;  // how bytes that were not UTF-8 were read
    bool Strict = false;
    std::vector<double> Depths;  // the passes; empty: one pass
};

// Reads the options into a CommandJob: the files they name (header, footer, text,
// preset, font) and their numbers. Throws CommandFailure or
// UsageError.
CommandJob ResolveJob(const CLI::App& app, const Options& options, const std::string& toolFolder);
