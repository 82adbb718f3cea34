/*
 * Turns planned moves into program text. The private Write appends each move's words and throws
 * Unwritable at the first number or rate that cannot be written; the public Write catches it, so
 * earlier lines stay in the buffer. lastFeed_ and feedModeSet_ persist across calls, so G01 and F
 * are written only when the machine's state would change.
 */
#include "gcode/MoveLines.h"

#include <new>
#include <string_view>

#include "base/Numbers.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A number that cannot be written ends the lines; the exception carries the
// failure to Write's boundary and never leaves this file.
struct Unwritable {
    Failure failure;
};

template <class Real>
void AppendValue(std::string& out, Real value) {
    if (Status appended = AppendNumber(out, value); !appended)
        throw Unwritable{appended.Error()};
}

void AppendWord(std::string& out, std::string_view word, double value) {
    out += word;
    AppendValue(out, value);
}

}  // namespace

// Rounds a rate to the 32-bit float the machine words are written from.
float MoveLines::Rate(double rate, float& cached, bool& known) {
    // The rate is rounded once; later calls return the cached value without reading params_ again.
    if (!known) {
        const Result<float> single = RoundToSingle(rate);
        if (!single)
            throw Unwritable{{"Overflow: a feed rate is beyond the range of 32-bit numbers"}};
        cached = single.Value();
        known = true;
    }
    return cached;
}

void MoveLines::FeedRate() {
    const float feedrate = Rate(params_.Feedrate, feedrate_, feedrateKnown_);
    // The comparison is with the last F written, plunge rate included. lastFeed_ starts at 0, so
    // the first cut writes F unless the rate rounds to 0, and a cut after a plunge writes F again
    // unless both rates round alike.
    if (feedrate != lastFeed_) {
        out_ += 'F';
        AppendValue(out_, feedrate);
        lastFeed_ = feedrate;
    }
    feedModeSet_ = true;
}

void MoveLines::Write(const Move& move) {
    switch (move.Kind) {
        case MoveKind::Retract:
            AppendWord(out_, "G00Z", move.Z);
            break;
        case MoveKind::Travel:
            AppendWord(out_, "X", move.X);
            AppendWord(out_, "Y", move.Y);
            break;
        case MoveKind::Approach:
            AppendWord(out_, "Z", move.Z);
            break;
        case MoveKind::Plunge:
        case MoveKind::PassPlunge: {
            AppendWord(out_, "G01Z", move.Z);
            const float plungeRate = Rate(params_.PlungeRate, plungeRate_, plungeRateKnown_);
            out_ += 'F';
            AppendValue(out_, plungeRate);
            // A plunge always carries F and puts the machine in G01, so the next cut needs no G01
            // and compares its rate against the plunge rate.
            lastFeed_ = plungeRate;
            feedModeSet_ = true;
            break;
        }
        case MoveKind::Cut:
            if (!feedModeSet_)
                out_ += "G01";
            AppendWord(out_, "X", move.X);
            AppendWord(out_, "Y", move.Y);
            FeedRate();
            break;
        case MoveKind::CarveCut:
            AppendWord(out_, "G01X", move.X);
            AppendWord(out_, "Y", move.Y);
            AppendWord(out_, "Z", move.Z);
            FeedRate();
            break;
    }
    out_ += kLineEnd;
}

Status MoveLines::Write(const std::vector<Move>& moves) {
    try {
        for (const Move& move : moves)
            Write(move);
        return {};
    } catch (const Unwritable& unwritable) {
        return unwritable.failure;
    } catch (const std::bad_alloc&) {
        return Failure{"Out of memory: the program is too large"};
    }
}
