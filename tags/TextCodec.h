#pragma once

// Conversions between the Unicode encodings found in tags and the UTF-8 that
// the record holds, and the UTF-8 steps the other text units build on. The
// legacy code pages are tags/CodePage.h; which one a field's bytes are,
// tags/TextDetect.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnel::tags {

// UTF-16 to UTF-8. A leading byte-order mark decides the byte order and is not
// part of the text; without one, `bigEndian` decides. An odd last byte and
// unpaired surrogates become U+FFFD.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian);

// UTF-8 to UTF-16 little-endian, preceded by the byte-order mark FF FE.
std::string EncodeUtf16WithBom(std::string_view utf8);

// UTF-8 that may hold invalid sequences to valid UTF-8 (invalid bytes become U+FFFD).
std::string SanitizeUtf8(std::string_view bytes);

bool IsAscii(std::string_view text);
// One code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// The same written at `out`, which has room for four bytes; gives the end.
// Inline: the decoders' loops write every character with it.
inline char* WriteUtf8(char* out, char32_t cp) {
    const auto put = [&out](std::uint32_t byte) { *out++ = static_cast<char>(byte); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
    return out;
}

// Decodes the character at pos and moves pos past it; an ill-formed sequence
// gives U+FFFD and costs one replacement for each broken sequence.
char32_t NextUtf8(std::string_view s, std::size_t& pos);
// Every byte belongs to a well-formed UTF-8 character.
bool IsValidUtf8(std::string_view bytes);

}  // namespace varnel::tags
