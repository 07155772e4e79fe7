#pragma once

// The one rule for reading a UTF-8 character: shortest form only, no
// surrogates, nothing above U+10FFFF. Inline and without a library, so that
// the tag engine's decoders and util's checks read text the same way at the
// same speed.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnel::util {

inline constexpr char32_t kUtf8Replacement = 0xFFFD;

// Decodes one character at pos and moves pos past it. An ill-formed sequence
// gives U+FFFD and pos moves past its longest valid-looking start, so that each
// broken sequence costs one replacement character and the next good character
// is kept.
inline char32_t NextUtf8(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t b0 = byte(pos++);
    if (b0 < 0x80) return b0;
    int need = 0;
    char32_t cp = 0;
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return kUtf8Replacement;
    }
    for (int i = 0; i < need; ++i) {
        if (pos >= s.size()) return kUtf8Replacement;
        const std::uint8_t b = byte(pos);
        if (b < lo || b > hi) return kUtf8Replacement;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
    }
    return cp;
}

}  // namespace varnel::util
