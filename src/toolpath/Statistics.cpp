/*
 * Adds up how far the tool travels in a planned toolpath or carve and estimates how long the
 * program runs. The planners turn chains or carve paths into moves, and Add follows each move
 * while tracking the tool's position, the feed, plunge and rapid lengths, and the plunge and pass
 * counts. Totalled then turns those lengths into times using the feed, plunge and rapid rates.
 * FormatDuration and StatisticsLines render the result as text lines.
 */
#include "toolpath/Statistics.h"

#include <charconv>
#include <cmath>
#include <new>

#include "base/Numbers.h"
#include "geometry/Geometry.h"
#include "toolpath/CarveMoves.h"
#include "toolpath/Moves.h"

namespace {

// Where the tool is, as far as the program has said.
struct Position {
    // Until a move sets an axis, that axis is unknown. A move starting from an unknown position
    // adds no length, because it has no start to measure from.
    Point3D At;
    bool KnowsXY = false;
    bool KnowsZ = false;
};

struct Lengths {
    double Feed = 0.0;
    double Plunge = 0.0;
    double Rapid = 0.0;
};

double Distance3(const Point3D& a, const Point3D& b) {
    return std::hypot(b.X - a.X, b.Y - a.Y, b.Z - a.Z);
}

void Add(const Move& move, Position& tool, Lengths& lengths, ToolpathStatistics& statistics) {
    switch (move.Kind) {
        // Travel and Cut moves change X and Y only. Z keeps the value of the last vertical move,
        // and the 0 in `to` is never stored.
        case MoveKind::Travel:
        case MoveKind::Cut: {
            const Point3D to{move.X, move.Y, 0.0};
            if (tool.KnowsXY) {
                const double length = Distance(tool.At, to);
                (move.Kind == MoveKind::Cut ? lengths.Feed : lengths.Rapid) += length;
            }
            tool.At.X = to.X;
            tool.At.Y = to.Y;
            tool.KnowsXY = true;
            return;
        }
        // A CarveCut moves in all three axes at once and counts as feed. It is measured only when
        // both the XY and the Z position are known.
        case MoveKind::CarveCut: {
            const Point3D to{move.X, move.Y, move.Z};
            if (tool.KnowsXY && tool.KnowsZ)
                lengths.Feed += Distance3(tool.At, to);
            tool.At = to;
            tool.KnowsXY = true;
            tool.KnowsZ = true;
            return;
        }
        case MoveKind::Plunge:
        case MoveKind::PassPlunge:
        case MoveKind::Retract:
        case MoveKind::Approach: {
            // Plunge and PassPlunge count as plunges and passes, and their vertical distance
            // counts as plunge feed. Retract and Approach are vertical rapids.
            if (move.Kind == MoveKind::Plunge)
                ++statistics.Plunges;
            if (move.Kind == MoveKind::PassPlunge)
                ++statistics.Passes;
            if (tool.KnowsZ) {
                const double length = std::fabs(move.Z - tool.At.Z);
                const bool feed =
                    move.Kind == MoveKind::Plunge || move.Kind == MoveKind::PassPlunge;
                (feed ? lengths.Plunge : lengths.Rapid) += length;
            }
            tool.At.Z = move.Z;
            tool.KnowsZ = true;
            return;
        }
    }
}

std::optional<double> Estimate(const GCodeParams& params, double rapidRate,
                               const Lengths& lengths) {
    // The negated comparisons reject NaN as well as zero and negative rates, and any of these
    // leaves the time unknown.
    if (!(params.Feedrate > 0.0) || !(params.PlungeRate > 0.0) || !(rapidRate > 0.0))
        return std::nullopt;
    // Rates are per minute. For example, 600 feed at 1200, 30 plunge at 300 and 1000 rapid at 5000
    // give 0.5 + 0.1 + 0.2 = 0.8 minutes, which is 48 seconds.
    const double minutes = lengths.Feed / params.Feedrate + lengths.Plunge / params.PlungeRate +
                           lengths.Rapid / rapidRate;
    const double seconds = minutes * 60.0;
    if (!std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

// The statistics with the lengths added up and the time they take.
ToolpathStatistics Totalled(ToolpathStatistics statistics, const GCodeParams& params,
                            double rapidRate, const Lengths& lengths) {
    // The cutting length includes the plunges as well as the feed moves.
    statistics.Cutting = lengths.Feed + lengths.Plunge;
    statistics.Rapid = lengths.Rapid;
    statistics.Seconds = Estimate(params, rapidRate, lengths);
    return statistics;
}

}  // namespace

Result<ToolpathStatistics> ComputeStatistics(const GCodeParams& params, const SegmentList& segments,
                                             const Toolpath& toolpath, double rapidRate) {
    if (segments.Elements.empty())
        return Failure{"Subscript out of range: the drawing has not been laid out"};
    try {
        ToolpathStatistics statistics;
        Position tool;
        Lengths lengths;
        MovePlanner planner(params, segments, toolpath.Depths);
        std::vector<Move> moves;
        // The move list is cleared for each chain, but the tool's position carries over. The
        // travel between one chain's end and the next chain's start is therefore counted.
        for (const Chain& chain : toolpath.Chains) {
            moves.clear();
            if (Status planned = planner.PlanChain(chain, moves); !planned)
                return planned.Error();
            for (const Move& move : moves)
                Add(move, tool, lengths, statistics);
        }
        moves.clear();
        if (Status planned = planner.PlanFinish(moves); !planned)
            return planned.Error();
        for (const Move& move : moves)
            Add(move, tool, lengths, statistics);

        return Totalled(statistics, params, rapidRate, lengths);
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the drawing is too large"};
    }
}

Result<ToolpathStatistics> ComputeCarveStatistics(const GCodeParams& params,
                                                  const std::vector<CarvePath>& paths,
                                                  double rapidRate) {
    try {
        ToolpathStatistics statistics;
        Position tool;
        Lengths lengths;
        CarvePlanner planner(params);
        std::vector<Move> moves;
        // Unlike ComputeStatistics, moves collect across all paths and the finish, and are added
        // up only once at the end.
        for (const CarvePath& path : paths) {
            if (Status planned = planner.PlanPath(path, moves); !planned)
                return planned.Error();
        }
        if (Status planned = planner.PlanFinish(moves); !planned)
            return planned.Error();
        for (const Move& move : moves)
            Add(move, tool, lengths, statistics);
        return Totalled(statistics, params, rapidRate, lengths);
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the carve is too large"};
    }
}

std::string FormatDuration(double seconds) {
    // The negation sends NaN and negative values to "unknown" as well.
    if (!(seconds >= 0.0) || !std::isfinite(seconds))
        return "unknown";
    // Rounding comes before the split, so 59.6 seconds becomes 0:01:00 rather than 0:00:60. For
    // example, 3725.4 becomes 3725, which is 1 hour with 125 seconds left, giving "1:02:05".
    const double whole = std::round(seconds);
    const double hours = std::floor(whole / 3600.0);
    const int rest = static_cast<int>(whole - hours * 3600.0);
    char text[400];
    // Fixed notation with no decimals writes any number of hours in full.
    char* end = std::to_chars(text, text + 320, hours, std::chars_format::fixed, 0).ptr;
    const int minutes = rest / 60;
    const int secs = rest % 60;
    *end++ = ':';
    *end++ = static_cast<char>('0' + minutes / 10);
    *end++ = static_cast<char>('0' + minutes % 10);
    *end++ = ':';
    *end++ = static_cast<char>('0' + secs / 10);
    *end++ = static_cast<char>('0' + secs % 10);
    return std::string(text, end);
}

Result<std::vector<std::string>> StatisticsLines(const ToolpathStatistics& statistics,
                                                 std::string_view lengthUnit) {
    try {
        std::vector<std::string> lines;
        lines.push_back("plunges " + std::to_string(statistics.Plunges));
        lines.push_back("passes " + std::to_string(statistics.Passes));
        // Each length line is its name, the number and, unless it is empty, the unit, such as
        // "cutting 12.5 mm".
        for (const auto& [name, value] :
             {std::pair{"cutting ", statistics.Cutting}, std::pair{"rapid ", statistics.Rapid}}) {
            std::string line = name;
            if (Status written = AppendNumber(line, value); !written)
                return written.Error();
            if (!lengthUnit.empty())
                line.append(" ").append(lengthUnit);
            lines.push_back(std::move(line));
        }
        // "unknown" is shown when Estimate gave no time.
        lines.push_back("time " +
                        (statistics.Seconds ? FormatDuration(*statistics.Seconds) : "unknown"));
        return lines;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the statistics"};
    }
}
