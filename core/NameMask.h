#pragma once

// The mask language of the renamer: literal text with placeholders %1 (artist)
// %2 (title) %3 (album) %4 (year) %5 (comment) %6 (genre) %7 (track) %8 (bit
// rate) %F (old file name) %T (duration in seconds) %D (the file's folder) %P
// (the folder above it).

#include <optional>
#include <string>
#include <string_view>

#include "tags/Mp3Classes.h"
#include "util/TranslateMark.h"

namespace varnel::core {

// The two masks offered in the list, the first being the start value.
inline constexpr std::string_view kDefaultMasks[] = {"%1 - %2", "%2 - %1"};
// The track formats offered, the second ("XX") being the start value.
inline constexpr std::string_view kTrackFormats[] = {"X", "XX", "XXX"};

struct TPlaceholder {
    char Code;                               // the character after "%"
    std::string_view Word;                   // what the renamer page's preview shows
    std::string_view Meaning;                // in English, for the command line's help
    std::optional<tags::TId3v1Field> Field;  // the shown value it takes (core/ShownValue.h)
    bool AudioFact = false;                  // comes from the audio, which a load of the tags alone skips
};
inline constexpr TPlaceholder kPlaceholders[] = {
    {'1', QT_TRANSLATE_NOOP("NameMask", "<歌手>"), "artist", tags::TId3v1Field::Artist},
    {'2', QT_TRANSLATE_NOOP("NameMask", "<歌名>"), "title", tags::TId3v1Field::Title},
    {'3', QT_TRANSLATE_NOOP("NameMask", "<专辑>"), "album", tags::TId3v1Field::Album},
    {'4', QT_TRANSLATE_NOOP("NameMask", "<年代>"), "year", tags::TId3v1Field::Year},
    {'5', QT_TRANSLATE_NOOP("NameMask", "<备注>"), "comment", tags::TId3v1Field::Comment},
    {'6', QT_TRANSLATE_NOOP("NameMask", "<流派>"), "genre", tags::TId3v1Field::Genre},
    {'7', QT_TRANSLATE_NOOP("NameMask", "<音轨>"),
     "track number (Track2 before a \"/\", else the ID3v1.1 track), padded or cut to the track format", std::nullopt},
    {'8', QT_TRANSLATE_NOOP("NameMask", "<比特率>"), "bit rate in kbit/s", std::nullopt, true},
    {'F', QT_TRANSLATE_NOOP("NameMask", "<原文件名>"), "old file name without its last four characters (\".mp3\")",
     std::nullopt},
    {'T', QT_TRANSLATE_NOOP("NameMask", "<时长>"), "duration in whole seconds", std::nullopt, true},
    {'D', QT_TRANSLATE_NOOP("NameMask", "<文件夹>"), "name of the file's folder", std::nullopt},
    {'P', QT_TRANSLATE_NOOP("NameMask", "<上级文件夹>"), "name of the folder above the file's folder", std::nullopt},
};

// How much of a file the mask needs loaded: TagsOnly unless one of its
// placeholders is an audio fact.
tags::TLoadMode MaskLoadMode(std::string_view mask);

// The number of characters of a track format ("XX" gives 2; "" gives 0).
int TrackWidth(std::string_view trackFormat);

struct TBuiltName {
    std::string Name;
    // The mask holds placeholders and every one of them came out empty: the
    // name says nothing of the file. %8, %F and %T always count as filled,
    // %D and %P when the folder has a name;
    // %7 counts as empty when the track number is (whatever its padding).
    bool OnlyEmptyValues = false;
};

// The file name (without extension) that `mask` builds for `record`. For an
// empty record (no FileName) the placeholders show their preview words.
TBuiltName BuildName(std::string_view mask, const tags::TMp3& record, int trackWidth);
std::string ExpandNameMask(std::string_view mask, const tags::TMp3& record, int trackWidth);

// The preview word of a placeholder character ("<歌手>" for '1', in the
// window's language), or "%" followed by the character when it is none.
std::string PlaceholderWord(char c);

// The file-name part of a path without its last four characters; empty when
// it has four or fewer.
std::string BaseFileName(std::string_view path);

// The track number of a `Track2` text: the text before a "/" ("5" of "5/12").
std::string_view TrackNumber(std::string_view track);
// The track number of `track` padded on the left with zeros to, or cut from
// the left to, exactly `trackWidth` characters.
std::string FormatTrack(std::string_view track, int trackWidth);

// Replaces each of / \ : * ? < > " | in turn by `replacement`.
std::string ReplaceInvalidChars(std::string_view name, std::string_view replacement);

// The renamer page's preview: the mask for an empty record, plus ".mp3".
std::string PreviewFileName(std::string_view mask);

}  // namespace varnel::core
