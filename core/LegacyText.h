#pragma once

// The legacy code page as the user chooses it (the window's 编辑 → 旧式标签编码
// menu, varnel-cli's --legacy-encoding), and the room an ID3v1 text takes in
// it: the rule the single-file page shows and the batch reports, the same
// encoder the ID3v1 writer uses (tags/Id3v1Writer.h).

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "tags/CodePage.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

// A choice: its Name as the command line and the settings take it ("gbk"
// ...), its Caption the menu's text (tags/CodePage.h keeps the one table).
using TLegacyEncodingChoice = tags::TLegacyChoice;
// The choices in the menu's order; the first is the default.
std::span<const TLegacyEncodingChoice> LegacyEncodingChoices();

// The menu's caption of a code page ("繁體中文 Big5" ...); "UTF-8" and
// "Latin-1" for the two that are no choice.
std::string_view CodePageCaption(tags::TCodePage codePage);

// Sets the process's legacy encoding by name (ParseLegacyEncoding's names);
// false, changing nothing, for an unknown one. Records loaded afterwards use it.
bool SetLegacyEncodingByName(std::string_view name);
// The name of the setting in use ("gbk" unless changed).
std::string_view LegacyEncodingInUse();

// How an ID3v1 block takes text: the code page a changed value is written in,
// and whether the comment shares its room with a track number.
struct TId3v1Shape {
    tags::TCodePage CodePage = tags::TCodePage::Cp936;
    bool HasTrack = false;
};
// The shape of a record's block under the setting in use.
TId3v1Shape Id3v1ShapeOf(const tags::TMp3& record);

// What an ID3v1 field will hold of `text`.
struct TId3v1Room {
    std::size_t Used = 0;  // bytes the text needs
    std::size_t Room = 0;  // bytes the field has (0 for the genre, which is a byte)
    bool Cut = false;      // Used > Room: the end is left out (for the comment: or the track number is lost)
    bool Lossy = false;    // a character the code page lacks becomes "?"
    bool Misread = false;  // the bytes would read back as other text under the setting
    std::string Kept;      // the text a later load shows (UTF-8)
    bool Marked() const { return Cut || Lossy || Misread; }
};
TId3v1Room Id3v1RoomOf(const TId3v1Shape& shape, tags::TId3v1Field field, std::string_view text);

}  // namespace varnel::core
