#pragma once

// MPEG audio frame headers (MPEG 1, 2 and 2.5; Layers I to III), the scan for
// the first real frame of a file, the Xing/Info/VBRI headers inside it, the
// walk from frame to frame, and the length of the audio they give.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tags/Mp3Classes.h"

namespace varnel::tags {

class TFileReader;

enum class TMpegVersion : std::uint8_t { Mpeg25 = 0, Reserved = 1, Mpeg2 = 2, Mpeg1 = 3 };

// The fields of one four-byte frame header.
class TMpegHeader {
public:
    // The header at the start of bytes, or nothing when fewer than four bytes
    // are there or they fail the tests: 11 sync bits, no reserved version
    // (01), no reserved layer (00), bit-rate index not 15, sampling index not
    // 3, emphasis not 10.
    static std::optional<TMpegHeader> Parse(std::string_view bytes);

    TMpegVersion Version() const { return static_cast<TMpegVersion>((B1_ >> 3) & 3); }
    int LayerNumber() const { return 4 - ((B1_ >> 1) & 3); }  // 1, 2 or 3
    bool HasCrc() const { return (B1_ & 1) == 0; }
    int BitRateIndex() const { return B2_ >> 4; }
    int SampleRateIndex() const { return (B2_ >> 2) & 3; }
    bool Padding() const { return (B2_ & 2) != 0; }
    int ChannelModeBits() const { return B3_ >> 6; }  // 3 = single channel
    bool IsCopyrighted() const { return (B3_ & 8) != 0; }
    bool IsOriginal() const { return (B3_ & 4) != 0; }
    int EmphasisBits() const { return B3_ & 3; }

    bool IsFreeFormat() const { return BitRateIndex() == 0; }
    int BitRateKbps() const;  // 0 for free format
    int SampleRate() const;   // Hz
    int SamplesPerFrame() const;
    // Bytes from this header to the next one; 0 for free format.
    std::uint32_t FrameLength() const;
    // No frame of this version, layer and sampling rate is shorter than
    // ShortestFrame() (the lowest rate of the table, unpadded; free format is
    // taken to be no slower), and a free-format frame is at most
    // LongestFreeFrame() bytes long (see MpegHeader.cpp for the rates).
    std::uint32_t ShortestFrame() const;
    std::uint32_t LongestFreeFrame() const;
    // Bytes per slot, the unit of frame lengths and of the padding.
    std::uint32_t SlotSize() const { return LayerNumber() == 1 ? 4u : 1u; }
    // Where a Xing or Info header stands, from the first byte of the frame.
    std::uint32_t XingOffset() const;
    // Same version, layer and sampling rate: a header that may follow this one.
    bool SameStream(const TMpegHeader& other) const;

    std::array<std::uint8_t, 4> Bytes() const { return {0xFF, B1_, B2_, B3_}; }

private:
    std::uint32_t FrameLengthAt(std::uint32_t bitsPerSecond, bool padded) const;
    TMpegHeader(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) : B1_(b1), B2_(b2), B3_(b3) {}
    std::uint8_t B1_;
    std::uint8_t B2_;
    std::uint8_t B3_;
};

// True when a frame header starts at offset and either the next header of
// the same stream stands where this frame's length puts it, or the audio ends
// (at audioEnd) before that. A free-format frame has no length of its own: it
// passes when a second free-format header of the same stream (and channel
// mode) follows within LongestFreeFrame() and the length so measured leads
// on from header to header for a dozen frames. Only when audioStartsHere (the
// audio is expected to begin at offset) may the end of the audio cut that
// chain short, down to a lone frame.
bool IsPlausibleFrameAt(TFileReader& file, std::uint64_t offset, std::uint64_t audioEnd, bool audioStartsHere = true);

// The first offset in [from, audioEnd) at which IsPlausibleFrameAt holds
// (audioStartsHere only at from).
std::optional<std::uint64_t> FindFirstFrame(TFileReader& file, std::uint64_t from, std::uint64_t audioEnd);

struct TVbrInfo {
    TVbrHeader Kind = TVbrHeader::None;
    std::optional<std::uint32_t> FrameCount;  // when the header's flags say it is there
};

// The Xing, Info or VBRI header inside the frame at frameOffset, if any.
TVbrInfo ReadVbrHeader(TFileReader& file, std::uint64_t frameOffset, const TMpegHeader& header);

// Whether `bytes` of audio can hold `count` frames of the stream of header:
// a header written before its file was cut short promises more frames than
// even the shortest frames would fill. The margin (an eighth, and a frame)
// covers a last frame cut short and free format a little below the table.
bool CanHoldFrames(const TMpegHeader& header, std::uint32_t count, std::uint64_t bytes);

struct TFrameWalk {
    std::uint64_t Frames = 0;
    std::uint64_t Bytes = 0;  // the length of the frames counted
    bool BitRatesDiffer = false;
};

// Follows the frames of one stream (the version, layer and sampling rate of
// the frame at offset) from header to header, counting up to maxFrames. The
// walk ends without complaint at audioEnd, at a frame the audio ends inside
// (not counted), and at anything that is no header of the stream (junk,
// another tag, free format). readAhead is how much the reader fetches at a
// time: 4 for a few frames out of the bytes already read, about a MiB for a
// walk over the whole file.
TFrameWalk WalkFrames(TFileReader& file, std::uint64_t offset, std::uint64_t audioEnd, std::uint64_t maxFrames,
                      std::size_t readAhead);

// Duration, bit rate and frame count of a stream of the frames of header,
// from its exact length: Seconds is cut to whole seconds, while the bit rate
// and the frames come from the exact length, so that a file shorter than a
// second has them too.
struct TAudioLength {
    std::uint64_t Seconds = 0;
    std::uint64_t BitRateKbps = 0;  // the average over the bytes, to the nearest kbit/s
    std::uint64_t Frames = 0;
};

// From a frame count (of a VBR header, or of a walk) and the bytes the frames fill.
TAudioLength LengthFromFrames(const TMpegHeader& header, std::uint64_t frames, std::uint64_t bytes);
// From the bytes alone at the header's bit rate (constant bit rate); all 0 for free format.
TAudioLength LengthFromBitRate(const TMpegHeader& header, std::uint64_t bytes);

}  // namespace varnel::tags
