#pragma once

// The version 2.3 tag that SaveID3v2 writes: the program's own frames, then
// every other frame of the old tag, brought into the 2.3 layout.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tags/Id3v2Reader.h"
#include "tags/Mp3Classes.h"

namespace varnel::tags {

// The new tag: header, then the frames of the program's values in their order (a
// text value the user left alone brings every frame of its ID along, one
// that changed is one frame), then the frames of the old tag (`oldVersion`,
// `oldFrames`) that the program does not edit, in their old order; no padding. The picture edits (see
// TMp3::SetPicture) replace or take out old APIC frames; a new picture of a
// type the old tag did not hold follows them. May be longer than
// kMaxId3v2TagSize; the caller refuses such a tag.
std::string BuildId3v2Tag(const std::array<TTagValue, kId3v2FieldCount>& values, std::uint8_t oldVersion,
                          const std::vector<TId3v2Frame>& oldFrames,
                          const std::vector<TPictureEdit>& pictureEdits = {});

// Whether the picture edits would leave the old frames as they are: each
// takes out pictures, and none of the frames is a picture it takes out.
bool PictureEditsChangeNothing(std::uint8_t oldVersion, const std::vector<TId3v2Frame>& oldFrames,
                               const std::vector<TPictureEdit>& pictureEdits);

// A frame of a version 2.2 or 2.4 tag in the 2.3 layout (2.3 frames come back
// unchanged); nothing when 2.3 has no place for it. A 2.4 frame's content is
// expected as the reader gives it: unsynchronisation undone, data-length
// indicator taken out (and in DataLength, which a compressed frame needs).
std::optional<TId3v2Frame> ConvertFrameTo23(std::uint8_t version, const TId3v2Frame& frame);

// A frame's 10-byte 2.3 header and content.
std::string SerializeFrame23(const TId3v2Frame& frame);

// The content of a frame for a value the user has changed: encoding 0 for
// plain ASCII, else 1 (UTF-16 with byte-order mark). `language` is used by
// COMM and USLT.
std::string NewFrameContent(TFrameKind kind, std::string_view text, std::string_view language = kUnknownLanguage);

}  // namespace varnel::tags
