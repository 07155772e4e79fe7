#pragma once

// Conversions between the encodings found in tags and the UTF-8 that the
// record holds. The legacy single/double-byte code page is CP936 (GBK), the
// code page of the program's Simplified-Chinese users.

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::tags {

// CP936 bytes to UTF-8. Bytes that are not valid CP936 become U+FFFD; nothing
// is dropped silently.
// `complete`, when given, tells whether every byte decoded.
std::string DecodeCp936(std::string_view bytes, bool* complete = nullptr);

// The text of ID3v1 or encoding-0 bytes under the process's legacy encoding
// (tags/CodePage.h): DetectLegacy's text, plain ASCII copied as it is.
std::string DecodeLegacy(std::string_view bytes);

// UTF-8 to CP936. A character without a CP936 form becomes `replacement`.
// `lossless`, when given, tells whether every character had a form.
std::string EncodeCp936(std::string_view utf8, char replacement = '?', bool* lossless = nullptr);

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
// Decodes the character at pos and moves pos past it; an ill-formed sequence
// gives U+FFFD and costs one replacement for each broken sequence.
char32_t NextUtf8(std::string_view s, std::size_t& pos);
// Every byte belongs to a well-formed UTF-8 character.
bool IsValidUtf8(std::string_view bytes);

}  // namespace varnel::tags
