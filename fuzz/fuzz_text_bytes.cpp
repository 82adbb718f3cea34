// Text bytes read by the one rule: the result is always valid UTF-8; valid
// UTF-8 and ASCII come through unchanged (less a leading byte-order mark)
// and without warnings; without a valid multi-byte sequence the bytes are
// Latin-1; otherwise only bytes are left out, never added, and reading the
// result again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "base/Latin1.h"
#include "base/TextBytes.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether `part` is `whole` with some bytes taken out, the rest in order.
bool IsSubsequence(std::string_view part, std::string_view whole) {
    std::size_t at = 0;
    for (const char c : whole) {
        if (at < part.size() && part[at] == c)
            ++at;
    }
    return at == part.size();
}

// Any lead byte with its continuation bytes, as a reader that knows only
// the shape of the sequences and not their limits would find them.
bool HasValidMultiByteSequence(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (std::size_t length = 2; length <= 4 && i + length <= bytes.size(); ++length) {
            if (IsValidUtf8(bytes.substr(i, length)) &&
                static_cast<unsigned char>(bytes[i]) >= 0xC0)
                return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const DecodedText decoded = DecodeTextBytes(bytes);
    FUZZ_CHECK(IsValidUtf8(decoded.Utf8));
    FUZZ_CHECK(decoded.Warnings.size() <= kNamedBadRuns + 1);
    const std::string_view unmarked =
        bytes.starts_with(kByteOrderMark) ? bytes.substr(kByteOrderMark.size()) : bytes;
    if (IsValidUtf8(bytes)) {
        FUZZ_CHECK(decoded.Utf8 == unmarked);
        FUZZ_CHECK(decoded.Warnings.empty());
    } else if (!HasValidMultiByteSequence(bytes)) {
        FUZZ_CHECK(decoded.Utf8 == Latin1ToUtf8(bytes));
        FUZZ_CHECK(decoded.Warnings.size() == 1);
    } else {
        FUZZ_CHECK(IsSubsequence(decoded.Utf8, unmarked));
        FUZZ_CHECK(decoded.Utf8.size() < unmarked.size());
        FUZZ_CHECK(!decoded.Warnings.empty());
    }
    if (!std::string_view(decoded.Utf8).starts_with(kByteOrderMark)) {
        const DecodedText again = DecodeTextBytes(decoded.Utf8);
        FUZZ_CHECK(again.Utf8 == decoded.Utf8);
        FUZZ_CHECK(again.Warnings.empty());
    }
    return 0;
}
