#pragma once

// What an ID3v1 block will hold of the values a save gives it: a value the
// record already holds goes back as it is; a changed one is what its code
// page and room keep of it (core/LegacyText). The single-file page asks
// before a save that would lose characters, and the record takes the
// stored values, so that the editors and the list show what the file holds.

#include <array>
#include <string>
#include <vector>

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

}  // namespace varnel::core
