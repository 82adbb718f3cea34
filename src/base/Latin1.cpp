/*
 * Converts between UTF-8 bytes, code points and Latin-1. DecodeUtf8 is lenient and silently drops
 * what it cannot read; Utf8ToLatin1 builds on it and keeps only code points below 256.
 * Utf8SequenceAt is the strict check of one sequence, and IsValidUtf8 chains it across the whole
 * text. EncodeUtf8 and Latin1ToUtf8 go the other way.
 */
#include "base/Latin1.h"

#include <cstddef>

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t codePoint = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            // A byte that cannot start a sequence is dropped alone, and decoding resumes at the
            // next byte.
            ++i;  // stray continuation byte or invalid lead byte
            continue;
        }
        std::size_t taken = 1;
        // A sequence cut short consumes only the continuation bytes it found; the byte that broke
        // it is read again as a possible lead.
        while (taken < length && i + taken < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + taken]) & 0xC0u) == 0x80u) {
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + taken]) & 0x3Fu);
            ++taken;
        }
        i += taken;
        // An overlong form (E0 81 8C for "L") spells a character the short
        // way would have; it is malformed, not that character.
        constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (taken == length && codePoint >= kShortest[length])
            out.push_back(codePoint);
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t codePoint : DecodeUtf8(utf8)) {
        // Code points of 256 and above have no Latin-1 byte and are dropped.
        if (codePoint < 0x100)
            out.push_back(static_cast<char>(codePoint));
    }
    return out;
}

std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t at, std::size_t& bad) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // Preset to 1, so an invalid lead byte or a wrong second byte leaves out only the lead.
    bad = 1;
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The second byte's range rules out overlong forms, surrogates and code
    // points beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's bounds depend on the lead; later bytes need only be 80 to BF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    std::size_t taken = 1;
    while (taken < length && at + taken < bytes.size()) {
        const auto next = static_cast<unsigned char>(bytes[at + taken]);
        if (next < (taken == 1 ? low : 0x80) || next > (taken == 1 ? high : 0xBF))
            break;
        ++taken;
    }
    if (taken == length)
        return length;
    // Counts the lead plus the continuation bytes accepted before the break. E2 82 followed by "A"
    // stops with taken 2, so two bytes are left out and "A" is read next; a sequence cut off by
    // the end of the input is handled the same way.
    bad = taken;
    return 0;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t bad = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8SequenceAt(bytes, i, bad);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The length is chosen by the code point's size: below 0x80 one byte, below 0x800 two, below
// 0x10000 three, otherwise four. U+00E9 gives C3 A9, from 0xE9 >> 6 = 3 and 0xE9 & 0x3F = 0x29.
std::string EncodeUtf8(char32_t code) {
    std::string utf8;
    if (code < 0x80) {
        utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
        utf8 += static_cast<char>(0xC0 | (code >> 6));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (code >> 12));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (code >> 18));
        utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
    return utf8;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    // Each Latin-1 byte becomes at most two UTF-8 bytes.
    out.reserve(latin1.size() * 2);
    for (const char c : latin1) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            out.push_back(c);
        } else {
            // Bytes 80 to FF become two bytes with lead C2 or C3: 0xE9 gives C3 A9.
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}
