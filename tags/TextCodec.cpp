/*
 * Converts between UTF-16 and UTF-8 and checks or repairs UTF-8, one code point at a time. The
 * UTF-8 readers share NextUtf8, which advances the caller's position, and the decoded output goes
 * through AppendUtf8. Since NextUtf8 reports broken input as U+FFFD, callers that must tell this
 * from a real U+FFFD compare the bytes consumed.
 */
#include "tags/TextCodec.h"

#include "util/Utf8Decode.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace varnel::tags {

namespace {

constexpr char32_t kReplacement = util::kUtf8Replacement;

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(WriteUtf8(bytes, cp) - bytes));
}

char32_t NextUtf8(std::string_view s, std::size_t& pos) { return util::NextUtf8(s, pos); }

namespace {

void AppendUtf16Le(std::string& out, char32_t cp) {
    const auto unit = [&](std::uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    if (cp >= 0x10000) {
        // Code points past the 16-bit range become a surrogate pair: U+1F600 leaves 0xF600, whose
        // upper bits give D83D and lower ten bits DE00.
        const std::uint32_t v = static_cast<std::uint32_t>(cp) - 0x10000;
        unit(0xD800 | (v >> 10));
        unit(0xDC00 | (v & 0x3FF));
    } else {
        unit(static_cast<std::uint32_t>(cp));
    }
}

}  // namespace

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::size_t i = 0;
    // Only a mark at the very start overrides the caller's byte order and is dropped; a later one
    // is decoded as a character.
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<std::uint8_t>(bytes[0]);
        const auto b1 = static_cast<std::uint8_t>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            bigEndian = false;
            i = 2;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            bigEndian = true;
            i = 2;
        }
    }
    // Reads two bytes, so the caller must first check that at + 1 is inside the text.
    const auto unitAt = [&](std::size_t at) -> std::uint32_t {
        const auto a = static_cast<std::uint8_t>(bytes[at]);
        const auto b = static_cast<std::uint8_t>(bytes[at + 1]);
        return bigEndian ? (std::uint32_t{a} << 8) | b : (std::uint32_t{b} << 8) | a;
    };
    std::string out;
    out.reserve(bytes.size());
    while (i + 1 < bytes.size()) {
        const std::uint32_t u = unitAt(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < bytes.size()) {
                const std::uint32_t low = unitAt(i);
                // When the next unit is no low surrogate, it is not consumed: the lone high one
                // becomes U+FFFD and the loop reads that unit afresh.
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    i += 2;
                    AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    continue;
                }
            }
            AppendUtf8(out, kReplacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    // One byte left over cannot form a unit.
    if (i < bytes.size()) AppendUtf8(out, kReplacement);
    return out;
}

std::string EncodeUtf16WithBom(std::string_view utf8) {
    std::string out;
    // Enough for any input: no UTF-8 sequence of n bytes needs more than 2n bytes in UTF-16.
    out.reserve(2 + 2 * utf8.size());
    out += '\xFF';
    out += '\xFE';
    std::size_t pos = 0;
    while (pos < utf8.size()) AppendUtf16Le(out, NextUtf8(utf8, pos));
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    if (IsAscii(bytes)) return true;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        // The bytes EF BF BD are a well-formed U+FFFD, so only a replacement that came from other
        // bytes makes the text invalid.
        if (NextUtf8(bytes, pos) == kReplacement && bytes.substr(start, pos - start) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
    if (IsAscii(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        const char32_t cp = NextUtf8(bytes, pos);
        if (cp == kReplacement && bytes.substr(start, pos - start) != "\xEF\xBF\xBD") {
            AppendUtf8(out, kReplacement);
        } else {
            // Well-formed characters are copied byte for byte, so valid text comes out unchanged.
            out.append(bytes.substr(start, pos - start));
        }
    }
    return out;
}

bool IsAscii(std::string_view text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would pass
    // as ASCII. Empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
}

}  // namespace varnel::tags
