// UTF-8 to Latin-1: never more bytes out than in, plain ASCII unchanged,
// and what comes out reads back the same once written as UTF-8 again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "base/Latin1.h"

namespace {

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    for (const char c : latin1) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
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
    return 0;
}
