#pragma once

// The mask language read the other way: a file's name (and the names of the
// folders above it) taken apart by a mask to give tag values. %1 artist, %2
// title, %3 album, %4 year, %5 comment, %6 genre, %7 track (digits, or
// digits "/" digits), %X text that is skipped. Literal text between them must
// be there as it is; each "/" of the mask stands for one folder level, so
// that "%1/%3/%7 - %2" reads the artist and the album from the two folders
// above the file. The last part is matched against the file's name without
// its extension.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::core {

// The placeholder of text that is read and thrown away.
inline constexpr char kSkipCode = 'X';
// The placeholders that give values, in the order of TNameValues.
inline constexpr std::array<char, 7> kNameCodes = {'1', '2', '3', '4', '5', '6', '7'};

struct TNameValues {
    // By kNameCodes: the value read, or nullopt when the mask has no such
    // placeholder.
    std::array<std::optional<std::string>, kNameCodes.size()> Values;
    const std::optional<std::string>& Of(char code) const;
};

// A placeholder of the renamer's mask language in `mask` that a file name
// cannot give (%8, %F, %T ...), or nullopt when there is none. Other "%"
// sequences are literal text, as in the renamer.
std::optional<char> UnreadablePlaceholder(std::string_view mask);

// The values `mask` reads from `path`, or nullopt when the name does not
// match it whole: every literal text in its place, every placeholder a
// value that is not blank (blanks around a value are dropped), a placeholder
// that occurs twice the same value both times, and enough folders above the
// file. When more than one split fits, each placeholder takes the shortest
// text that lets the rest match. The time grows with the name's length times
// the number of placeholders; a mask that repeats a placeholder within one
// part can take more, and throws std::runtime_error (TMessage::MaskTooCostly)
// rather than take long.
std::optional<TNameValues> ParseName(std::string_view mask, std::string_view path);

}  // namespace varnel::core
