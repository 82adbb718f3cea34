#pragma once

// Whether layout draws a character of this code when a character file
// defines it: control codes are left out.
inline bool IsDrawnCode(unsigned char code) {
    return (code >= 32 && code < 128) || code >= 160;
}

// Whether layout draws a Unicode character when an outline font has it:
// control codes are left out.
inline bool IsDrawnCodePoint(char32_t c) {
    return c >= 32 && !(c >= 128 && c < 160);
}
