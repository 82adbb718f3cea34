#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "cli/CommandLine.h"

// The numbers of --segments output, line by line.
inline std::vector<std::vector<double>> SegmentNumbers(const std::string& text) {
    std::vector<std::vector<double>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream numbers(line);
        lines.emplace_back();
        for (double value; numbers >> value;)
            lines.back().push_back(value);
    }
    return lines;
}

// Rotation runs for an angle of 0 too and may change the last bits.
inline void ExpectSegments(const std::string& text,
                           const std::vector<std::vector<double>>& expected) {
    const auto actual = SegmentNumbers(text);
    ASSERT_EQ(actual.size(), expected.size()) << text;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i].size(), 4u) << text;
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_NEAR(actual[i][j], expected[i][j], 1e-12) << text;
    }
}

// Runs tracelyne-cli against a tool folder holding the made-up T and L.
class CommandLineTest : public ::testing::Test {
  protected:
    CommandLineTest() {
        tool_.Write("default.chr", "CHR_54 14 1,21 13,21;7,21 7,0\r\nCHR_4C 12 2,21 2,0 10,0\r\n");
        tool_.Write("other.chr", "CHR_54 5 0,0 1,1\r\n");
        std::filesystem::create_directory(tool_.Path() / "folder.chr");
    }
    int Run(const std::vector<std::string>& arguments) {
        out_.str("");
        err_.str("");
        return RunCommandLine(arguments, tool_.Name(), out_, err_);
    }

    ScopedTempDir temp_;
    ScratchFolder tool_;
    std::ostringstream out_;
    std::ostringstream err_;
};
