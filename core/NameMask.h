#pragma once

// The mask language of the renamer: literal text with placeholders %1 (artist)
// %2 (title) %3 (album) %4 (year) %5 (comment) %6 (genre) %7 (track) %8 (bit
// rate) %F (old file name) %T (duration in seconds).

#include <string>
#include <string_view>

#include "tags/Mp3Classes.h"

namespace varnel::core {

// The two masks offered in the list, the first being the start value.
inline constexpr std::string_view kDefaultMasks[] = {"%1 - %2", "%2 - %1"};
// The track formats offered, the second ("XX") being the start value.
inline constexpr std::string_view kTrackFormats[] = {"X", "XX", "XXX"};

// The number of characters of a track format ("XX" gives 2; "" gives 0).
int TrackWidth(std::string_view trackFormat);

// The file name (without extension) that `mask` builds for `record`. For an
// empty record (no FileName) the placeholders show their preview words.
std::string ExpandNameMask(std::string_view mask, const tags::TMp3& record, int trackWidth);

// The preview word of a placeholder character ("<歌手>" for '1'), or "%"
// followed by the character when it is none.
std::string PlaceholderWord(char c);

// The file-name part of a path without its last four characters; empty when
// it has four or fewer.
std::string BaseFileName(std::string_view path);

// `Track2` padded on the left with zeros to, or cut from the left to, exactly
// `trackWidth` characters.
std::string FormatTrack(std::string_view track, int trackWidth);

// Replaces each of / \ : * ? < > " | in turn by `replacement`.
std::string ReplaceInvalidChars(std::string_view name, std::string_view replacement);

// The renamer page's preview: the mask for an empty record, plus ".mp3".
std::string PreviewFileName(std::string_view mask);

}  // namespace varnel::core
