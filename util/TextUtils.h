#pragma once

// Byte and UTF-8 text helpers shared by the playlist reader, the renamer and
// the list. All texts are UTF-8; functions that cut or count work on whole
// characters, so no byte of a multi-byte character is ever split off or taken
// for an ASCII character.

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::util {

// TAB, LF, CR and space.
bool IsBlankChar(char c);

// `text` without its leading and trailing bytes of code 32 or below.
std::string TrimControl(std::string_view text);

// ASCII letters turned into capitals; every other byte as it is.
std::string UpperAscii(std::string_view text);
// Equal when the texts differ at most in the case of ASCII letters.
bool SameTextIgnoreAsciiCase(std::string_view a, std::string_view b);
// Hash and equality of texts that ignore the case of ASCII letters, for
// sets and maps of names as a file system that ignores case sees them;
// transparent, so that a string_view finds a std::string key.
struct TAsciiCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};
struct TAsciiCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameTextIgnoreAsciiCase(a, b); }
};
// Orders like a folder listing that ignores letter case: ASCII letters compare
// as capitals; ties are broken by the raw bytes so the order is total.
bool LessIgnoreAsciiCase(std::string_view a, std::string_view b);
// Orders names as a person does: runs of digits compare by their value ("2"
// before "10", "01" as "1"), other bytes as LessIgnoreAsciiCase does; ties
// are broken by the raw bytes so the order is total.
bool NaturalLess(std::string_view a, std::string_view b);

// The byte length of the UTF-8 character starting at text[pos]; an invalid
// lead byte, or a sequence cut short, counts as one byte.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);
// The length of the valid UTF-8 sequence at text[pos] (shortest form, no
// surrogate, at most U+10FFFF), or 0 for a byte that starts none, as a
// strict decoder reads it (one such byte is one undecodable byte).
std::size_t ValidUtf8Length(std::string_view text, std::size_t pos);
// The byte length of the control character at text[pos]: 1 for C0 (below
// 0x20) and DEL, 2 for C1 (U+0080 to U+009F, in UTF-8 C2 80 to C2 9F), 0 for
// any other character.
std::size_t ControlCharLength(std::string_view text, std::size_t pos);

// The number of UTF-8 characters (an invalid byte counts as one character).
std::size_t Utf8Length(std::string_view text);
// `text` without its last `count` characters; empty when it has no more.
std::string Utf8DropLast(std::string_view text, std::size_t count);
// The longest prefix of `text` of at most `maxBytes` bytes that ends on a
// character boundary.
std::string Utf8Truncate(std::string_view text, std::size_t maxBytes);

// Replaces every occurrence of `from` (not empty) by `to`, left to right, in one pass.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace varnel::util
