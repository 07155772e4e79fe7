#pragma once

// The decoding and encoding loops that the legacy multi-byte code pages
// share. Each code page says what its bytes stand for; the loops keep the
// rules common to all: ASCII stands for itself, a byte that cannot be decoded
// becomes U+FFFD, an ASCII byte after a bad lead byte is a character of its
// own, and a character without a code becomes the caller's replacement.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tags/TextCodec.h"

namespace varnel::tags {

// What a byte of 0x80 or more is on its own.
struct TLeadByte {
    enum class TKind : std::uint8_t { Character, Lead, Invalid };
    TKind Kind = TKind::Invalid;
    char32_t Character = 0;  // of a Character
};

// Decodes `bytes` to UTF-8. `lead(byte)` gives the TLeadByte of a byte of
// 0x80 or more; `longer(bytes, i, out, complete)` may take a sequence of more
// than two bytes at such a byte and returns its length (0: none), clearing
// `complete` if it could not decode it; `pair(lead, trail)` gives the
// character of a two-byte sequence, 0 for none. `complete` (when given) tells
// whether every byte was decoded.
template <class TLeadFn, class TLongerFn, class TPairFn>
std::string DecodeMultiByte(std::string_view bytes, bool* complete, TLeadFn lead, TLongerFn longer, TPairFn pair) {
    constexpr char32_t kReplacement = 0xFFFD;
    bool all = true;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto first = static_cast<std::uint8_t>(bytes[i]);
        if (first < 0x80) {
            out += static_cast<char>(first);
            ++i;
            continue;
        }
        const TLeadByte kind = lead(first);
        if (kind.Kind == TLeadByte::TKind::Character) {
            AppendUtf8(out, kind.Character);
            ++i;
            continue;
        }
        if (const std::size_t taken = longer(bytes, i, out, all); taken > 0) {
            i += taken;
            continue;
        }
        if (kind.Kind == TLeadByte::TKind::Invalid || i + 1 >= bytes.size()) {
            all = false;
            AppendUtf8(out, kReplacement);
            ++i;
            continue;
        }
        const auto trail = static_cast<std::uint8_t>(bytes[i + 1]);
        const char32_t cp = pair(first, trail);
        if (cp != 0) {
            AppendUtf8(out, cp);
            i += 2;
        } else {
            all = false;
            AppendUtf8(out, kReplacement);
            i += trail < 0x80 ? 1 : 2;
        }
    }
    if (complete != nullptr) *complete = all;
    return out;
}

// For code pages without sequences of more than two bytes.
inline std::size_t NoLongerSequences(std::string_view, std::size_t, std::string&, bool&) { return 0; }

// Encodes UTF-8 text. `code(cp)` gives the one- or two-byte code of a
// character of U+0080 or more (0: none); for one without, `longer(cp, out)`
// may write a longer sequence and returns whether it did. `lossless` (when
// given) tells whether every character had a code.
template <class TCodeFn, class TLongerFn>
std::string EncodeMultiByte(std::string_view utf8, char replacement, bool* lossless, TCodeFn code, TLongerFn longer) {
    bool all = true;
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = NextUtf8(utf8, pos);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        const std::uint16_t bytes = code(cp);
        if (bytes == 0 && longer(cp, out)) continue;
        if (bytes == 0) {
            all = false;
            out += replacement;
        } else if (bytes < 0x100) {
            out += static_cast<char>(bytes);
        } else {
            out += static_cast<char>(bytes >> 8);
            out += static_cast<char>(bytes & 0xFF);
        }
    }
    if (lossless != nullptr) *lossless = all;
    return out;
}

// For code pages that write no character in more than two bytes.
inline bool NoLongerCodes(char32_t, std::string&) { return false; }

}  // namespace varnel::tags
