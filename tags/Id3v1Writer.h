#pragma once

// The 128-byte ID3v1 block that SaveID3v1 writes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tags/Mp3Classes.h"

namespace varnel::tags {

using TId3v1Block = std::array<std::uint8_t, 128>;

// Builds the block from the six values. A value left as it was loaded keeps
// the bytes it had in `loadedBlock` (the block as read at load, all zero when
// there was none); a changed one is encoded in CP936, "?" standing for a
// character that CP936 lacks, and cut at its field's width without splitting
// a double-byte character. An unchanged genre keeps its byte; a genre that is
// not one of GenreNames is 255. The ID3v1.1 track byte of `loadedBlock`
// survives when the comment to write fits in 28 bytes.
TId3v1Block BuildId3v1Block(const std::array<TTagValue, kId3v1FieldCount>& values, const TId3v1Block& loadedBlock);

// The longest prefix of CP936 `bytes` of at most `width` bytes that does not
// end inside a double-byte character.
std::string_view CutCp936(std::string_view bytes, std::size_t width);

}  // namespace varnel::tags
