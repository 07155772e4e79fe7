#pragma once

// What audio format a file holds, told by its first bytes and never by its
// name: a ".mp3" that is a FLAC stream is a FLAC file here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnel::tags::formats {

enum class TAudioFormat : std::uint8_t { Unknown, Mp3, Flac, OggVorbis, OggOpus, Mp4, Ape, WavPack };

// "FLAC", "Ogg Vorbis", "Opus", "MP4", "APE", "WavPack", "MP3"; "" for Unknown.
std::string_view FormatName(TAudioFormat format);

// How many leading bytes DetectFormat needs at most to decide (an ID3v2 tag
// in front of a FLAC stream is passed over by its size, so the caller gives
// the bytes behind it on a second call; see DetectFileFormat).
inline constexpr std::size_t kDetectBytes = 64;

// The format of content starting with `head`. An ID3v2 header gives Mp3
// unless the bytes right behind the tag (when `head` reaches that far) start
// a FLAC stream. MPEG audio without a tag is told by a frame sync; anything
// this unit has no reader for is Unknown.
TAudioFormat DetectFormat(std::string_view head);

// Where the content behind an ID3v2 tag at the start of `head` begins, 0
// when `head` starts with no tag header.
std::uint64_t Id3v2TagLength(std::string_view head);

// The format of the file's content: reads its first bytes and, behind an
// ID3v2 tag, the first bytes after it. Unknown when the file cannot be read.
TAudioFormat DetectFileFormat(const std::string& fileName);

}  // namespace varnel::tags::formats
