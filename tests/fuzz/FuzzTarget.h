#pragma once

// One fuzz input through the tag engine and the playlist reader. An input
// that starts with '#' is a playlist text; anything else is an MP3 file, which
// is loaded and, when it loads, put through each of the four write operations
// on a fresh copy; a FLAC, Ogg, Opus, MP4, APE or WavPack file goes through
// the TagLib unit instead (read, saved, read back). Only EMp3Error may come
// out of either; a save that succeeded must read back its own value.

#include <cstddef>
#include <cstdint>

namespace varnel::fuzz {

void FuzzOne(const std::uint8_t* data, std::size_t size);

}  // namespace varnel::fuzz
