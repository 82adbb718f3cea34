#pragma once

#include <string>
#include <vector>

#include "base/Result.h"
#include "toolpath/GCodeParams.h"
#include "toolpath/Moves.h"

// Writes planned moves as program lines, appending to the caller's buffer,
// and remembers what the machine was last told (the feed mode and rate):
// "G00Z" retract, "X..Y.." travel, "Z" approach, "G01Z..F.." plunges (the
// plunge rate), "X..Y.." cuts ("G01" before the first when nothing has set
// the feed mode, "F" feed rate when it differs from the last rate written)
// and "G01X..Y..Z.." carve moves ("F" as for cuts); every line ends in
// CR LF. Numbers in "###0.0###", rates as 32-bit floats. The parameters and
// buffer must outlive it.
class MoveLines {
  public:
    MoveLines(const GCodeParams& params, std::string& out) : params_(params), out_(out) {}

    // Fails for a number that cannot be written (inf or nan, a rate beyond
    // the range of 32-bit numbers), the buffer holding the lines before it.
    Status Write(const std::vector<Move>& moves);

  private:
    void Write(const Move& move);
    float Rate(double rate, float& cached, bool& known);
    void FeedRate();

    const GCodeParams& params_;
    std::string& out_;
    float lastFeed_ = 0.0f;
    bool feedModeSet_ = false;
    // Rates are rounded on first use: one never written cannot fail.
    float plungeRate_ = 0.0f;
    bool plungeRateKnown_ = false;
    float feedrate_ = 0.0f;
    bool feedrateKnown_ = false;
};
