#pragma once

// Most files written today carry only an ID3v2 tag, and a batch gives them an
// empty ID3v1 tag. Wherever the program shows or uses one of the six shared
// values (the list's cells, the playlist's information line, the renamer's
// placeholders), a filled ID3v1 value is taken as it stands, and an empty one
// gives way to the ID3v2 value of the same field, while the file has an ID3v2
// tag.

#include <cstdint>
#include <string>

#include "tags/Mp3Classes.h"

namespace varnel::core {

// The ID3v2 field that holds the same value as an ID3v1 field.
tags::TId3v2Field Id3v2FieldOf(tags::TId3v1Field field);

struct TShownValue {
    const std::string& Text;
    bool FromID3v2;  // the ID3v1 value was empty and the ID3v2 one stands in
};

TShownValue ShownValue(const tags::TMp3& record, tags::TId3v1Field field);

// The ID3v1.1 track byte of the block as read (1 to 255), 0 when it holds none.
std::uint8_t Id3v1TrackOf(const tags::TMp3& record);

// The track the renamer's %7 uses: the ID3v2 track, or the other way round
// from the six values above, the ID3v1.1 track byte when that is empty
// (files with an ID3v1 tag alone keep their numbers).
std::string ShownTrack(const tags::TMp3& record);

}  // namespace varnel::core
