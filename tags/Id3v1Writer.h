#pragma once

// The 128-byte ID3v1 block that SaveID3v1 writes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tags/CodePage.h"
#include "tags/Mp3Classes.h"

namespace varnel::tags {

using TId3v1Block = std::array<std::uint8_t, 128>;

// Builds the block from the six values. A value left as it was loaded keeps
// the bytes it had in `loadedBlock` (the block as read at load, all zero when
// there was none); a changed one is fitted by FitId3v1Text in `codePage`. An
// unchanged genre keeps its byte; a genre that is not one of GenreNames is 255.
// The ID3v1.1 track byte of `loadedBlock` survives when the comment to write
// fits in 28 bytes; so does `track` (1 to 255) in its place, when given; a
// `track` of 0 clears the byte.
TId3v1Block BuildId3v1Block(const std::array<TTagValue, kId3v1FieldCount>& values, const TId3v1Block& loadedBlock,
                            TCodePage codePage, std::optional<std::uint8_t> track = std::nullopt);

// The one encoder of ID3v1 text, for the writer and for the editors' room
// display: the bytes a field will hold, encoded in `codePage` ("?" standing
// for a character it lacks) and cut at `width` without splitting a
// multi-byte character.
struct TId3v1Fit {
    std::string Bytes;   // what the field will hold
    std::size_t Needed;  // bytes the whole encoded text takes
    bool Cut = false;    // Needed > width: the end is left out
    bool Lossy = false;  // a character became "?"
};
TId3v1Fit FitId3v1Text(std::string_view utf8, std::size_t width, TCodePage codePage);

// The room of an ID3v1 text field in bytes: 30 (the comment 28 when the block
// holds a track number), the year 4, the genre 0 (a byte, not text).
std::size_t Id3v1Room(TId3v1Field field, bool hasTrack);
// The bytes of a text field of a block as read (for the year too; none for
// the genre): up to the first zero byte, blanks and control bytes trimmed at
// both ends. The loader decodes these; the text repair detects them again.
std::string_view Id3v1FieldBytes(const TId3v1Block& block, TId3v1Field field);

// Whether a block as read holds an ID3v1.1 track number.
bool HasId3v1Track(const TId3v1Block& block);

// The code page changed ID3v1 values are written in: the setting's, or with
// the automatic setting the one detected for the block's first non-ASCII
// field that is not UTF-8 (GBK when there is none).
TCodePage Id3v1WriteCodePage(const TId3v1Block& loadedBlock, TLegacyEncoding setting);

}  // namespace varnel::tags
