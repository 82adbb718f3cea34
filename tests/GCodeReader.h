#pragma once

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// A plain reader of the body writer's programs: G00/G01 with X, Y, Z and F
// words, one block per CR LF line, into the moves a machine would make.
// Independent of the writer, so that a program can be checked against the
// drawing it should cut.
struct ReadMove {
    bool Rapid = true;
    bool MovesXY = false;  // the block has X or Y words
    double FromX, FromY, FromZ;
    double ToX, ToY, ToZ;
    double Feed = 0.0;  // the modal F when the move was made
};

struct ReadProgram {
    std::vector<ReadMove> Moves;
    std::string Problem;  // empty when every line was understood
};

inline ReadProgram ReadGCode(std::string_view body) {
    ReadProgram program;
    const double unknown = std::numeric_limits<double>::quiet_NaN();
    double x = unknown, y = unknown, z = unknown, feed = 0.0;
    bool rapid = true;
    std::size_t start = 0;
    while (start < body.size()) {
        const std::size_t end = body.find("\r\n", start);
        if (end == std::string_view::npos) {
            program.Problem = "a line without CR LF at the end";
            return program;
        }
        const std::string_view line = body.substr(start, end - start);
        start = end + 2;
        ReadMove move{rapid, false, x, y, z, x, y, z, feed};
        bool movesZ = false;
        for (std::size_t at = 0; at < line.size();) {
            const char letter = line[at++];
            double value = 0.0;
            const auto [next, error] =
                std::from_chars(line.data() + at, line.data() + line.size(), value);
            if (error != std::errc() || next == line.data() + at) {
                program.Problem =
                    "no number after " + std::string(1, letter) + " in " + std::string(line);
                return program;
            }
            at = static_cast<std::size_t>(next - line.data());
            switch (letter) {
                case 'G':
                    if (value != 0.0 && value != 1.0) {
                        program.Problem = "unknown G word in " + std::string(line);
                        return program;
                    }
                    rapid = value == 0.0;
                    break;
                case 'X':
                    move.ToX = value;
                    move.MovesXY = true;
                    break;
                case 'Y':
                    move.ToY = value;
                    move.MovesXY = true;
                    break;
                case 'Z':
                    move.ToZ = value;
                    movesZ = true;
                    break;
                case 'F':
                    feed = value;
                    break;
                default:
                    program.Problem = "unknown word in " + std::string(line);
                    return program;
            }
        }
        move.Rapid = rapid;
        move.Feed = feed;
        if (move.MovesXY || movesZ)
            program.Moves.push_back(move);
        x = move.ToX;
        y = move.ToY;
        z = move.ToZ;
    }
    return program;
}
