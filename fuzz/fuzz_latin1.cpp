// UTF-8 to Latin-1: never more bytes out than in, plain ASCII unchanged,
// and what comes out reads back the same once written as UTF-8 again;
// the UTF-8 check agrees with the decoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "base/Latin1.h"

namespace {

// The code points again as UTF-8, to compare with valid input.
std::string EncodeUtf8(const std::u32string& codePoints) {
    std::string out;
    for (const char32_t c : codePoints) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view utf8(reinterpret_cast<const char*>(data), size);
    const std::string latin1 = Utf8ToLatin1(utf8);
    FUZZ_CHECK(latin1.size() <= utf8.size());
    bool ascii = true;
    for (const char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        FUZZ_CHECK(latin1 == utf8);
    FUZZ_CHECK(Utf8ToLatin1(Latin1ToUtf8(latin1)) == latin1);
    // Valid UTF-8 decodes to code points that spell it again; Latin-1 read
    // as such is always valid.
    if (IsValidUtf8(utf8))
        FUZZ_CHECK(EncodeUtf8(DecodeUtf8(utf8)) == utf8);
    FUZZ_CHECK(IsValidUtf8(Latin1ToUtf8(utf8)));
    return 0;
}
