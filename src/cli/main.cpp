#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/StagedFiles.h"
#include "platform/ToolFolder.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // An interrupted run leaves no temporary file beside its output.
    RemoveStagedFilesOnSignals();
    // Whatever escapes the run (even its set-up) ends it with a message.
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        return RunCommandLine(arguments, ToolFolder(), std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "tracelyne-cli: cannot go on: " << error.what() << '\n';
    }
    return 1;
}
