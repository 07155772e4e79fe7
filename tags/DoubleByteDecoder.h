#pragma once

// The decoding loop that the legacy multi-byte code pages share. Each code
// page says what its bytes stand for; the loop keeps the rules common to all:
// ASCII stands for itself, a byte that cannot be decoded becomes U+FFFD, and
// an ASCII byte after a bad lead byte is a character of its own.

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

}  // namespace varnel::tags
