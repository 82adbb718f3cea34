/*
 * Turns incoming bytes into UTF-8 text and warnings in one pass: each position is read as a UTF-8
 * sequence, valid ones are copied, and neighbouring invalid bytes are gathered into runs named by
 * offset, up to kNamedBadRuns of them. After the pass, text with bad bytes but no multi-byte
 * sequence and no byte-order mark is reread whole as Latin-1, and that one warning replaces the
 * others.
 */
#include "base/TextBytes.h"

#include "base/Latin1.h"

namespace {

std::string Hex(unsigned char byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {'0', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

// "the text is not UTF-8 at byte offset 6 (0xFF); left out"
std::string BadRunWarning(std::string_view bytes, std::size_t from, std::size_t to) {
    // At most eight bytes are shown: a run from offset 4 to 14 lists the bytes at 4 to 11, adds "
    // ..." and reads "byte offsets 4 to 13".
    constexpr std::size_t kShownBytes = 8;
    std::string shown;
    for (std::size_t i = from; i < to && i < from + kShownBytes; ++i) {
        if (i > from)
            shown.push_back(' ');
        shown.append(Hex(static_cast<unsigned char>(bytes[i])));
    }
    if (to - from > kShownBytes)
        shown += " ...";
    const std::string where =
        to - from == 1 ? "byte offset " + std::to_string(from)
                       : "byte offsets " + std::to_string(from) + " to " + std::to_string(to - 1);
    return "the text is not UTF-8 at " + where + " (" + shown + "); left out";
}

}  // namespace

DecodedText DecodeTextBytes(std::string_view bytes) {
    DecodedText decoded;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::size_t start = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    // A byte-order mark counts as a sign of UTF-8, so such text is never reread as Latin-1.
    bool multiByte = start > 0;
    bool high = false;
    std::size_t badRuns = 0;
    std::size_t runStart = 0;
    std::size_t runEnd = 0;  // the run of bad bytes being gathered, empty at first
    auto endRun = [&] {
        // Every finished run is counted but only the first kNamedBadRuns are worded; the empty run
        // at the start makes a first call do nothing.
        if (runEnd > runStart && ++badRuns <= kNamedBadRuns)
            decoded.Warnings.push_back(BadRunWarning(bytes, runStart, runEnd));
    };
    decoded.Utf8.reserve(bytes.size() - start);
    for (std::size_t i = start; i < bytes.size();) {
        std::size_t bad = 0;
        const std::size_t length = Utf8SequenceAt(bytes, i, bad);
        if (length == 0) {
            high = true;
            // Bad bytes next to each other are one run, named once.
            if (runEnd != i) {
                endRun();
                runStart = i;
            }
            i += bad;
            runEnd = i;
            continue;
        }
        multiByte = multiByte || length > 1;
        high = high || length > 1;
        decoded.Utf8.append(bytes.substr(i, length));
        i += length;
    }
    endRun();
    if (!multiByte && high) {
        // No sign of UTF-8 anywhere: one byte a character.
        decoded.Utf8 = Latin1ToUtf8(bytes);
        decoded.Warnings = {"the text is not UTF-8; read as Latin-1"};
        return decoded;
    }
    // With 13 runs, ten are named above and this adds "3 more places".
    if (badRuns > kNamedBadRuns) {
        decoded.Warnings.push_back("the text is not UTF-8 at " +
                                   std::to_string(badRuns - kNamedBadRuns) +
                                   " more places; left out");
    }
    return decoded;
}
