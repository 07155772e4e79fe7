#pragma once

// What an ID3v1 block will hold of the values a save gives it: a value the
// record already holds goes back as it is; a changed one is what its code
// page and room keep of it (core/LegacyText). The single-file page asks
// before a save that would lose characters, and the record takes the
// stored values, so that the editors and the list show what the file holds.

#include <array>
#include <string>
#include <vector>

#include "core/LegacyText.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

// The text the block of `record` will hold for `field` when saved with `text`.
std::string Id3v1StoredText(const tags::TMp3& record, tags::TId3v1Field field, const std::string& text);

struct TId3v1Loss {
    tags::TId3v1Field Field{};
    std::string Typed;
    std::string Stored;
    bool Lossy = false;  // a character the code page lacks (else only cut to the room)
};
// The changed values among `texts` (in the order of tags::TId3v1Field) that
// the block cannot hold as given.
std::vector<TId3v1Loss> Id3v1Losses(const tags::TMp3& record,
                                    const std::array<std::string, tags::kId3v1FieldCount>& texts);

// A file's ID3v1 block as the room marks of the editors read it: its shape,
// and each field's value as read with the bytes it takes there. A value left
// as read goes back byte for byte, so its mark counts those bytes and is
// never red, whatever the code page in use would make of it.
struct TId3v1Held {
    TId3v1Shape Shape;
    bool HasTag = false;
    std::array<std::string, tags::kId3v1FieldCount> Texts;
    std::array<std::size_t, tags::kId3v1FieldCount> Bytes{};
};
TId3v1Held Id3v1HeldOf(const tags::TMp3& record);
// The room `text` takes in the block `held`.
TId3v1Room Id3v1RoomShown(const TId3v1Held& held, tags::TId3v1Field field, std::string_view text);

}  // namespace varnel::core
