#pragma once

// Bytes of MP3 files for the tests of every layer: MPEG audio frames, ID3v2
// tags of versions 2.2, 2.3 and 2.4 with their frames, and ID3v1 blocks.
// Synchsafe numbers and the sizes of the format are the tag engine's own
// (tags/Id3v2Frame.h); a test that means to build a size the engine would
// not write passes that size to Id3v2Header or makes its bytes by hand.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace varnel::testing {

using Bytes = std::string;

// --- MPEG audio ---------------------------------------------------------------------

struct TFrameFields {
    int Version = 3;       // header bits: 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    int Layer = 3;         // 1, 2 or 3
    int BitRateIndex = 9;  // 128 kbit/s for MPEG 1 Layer III
    int SampleRateIndex = 0;
    int ChannelMode = 1;  // joint stereo
    int ModeExtension = 0;
    bool Padding = false;
    bool Crc = false;
    bool Copyright = false;
    bool Original = false;
    int Emphasis = 0;
};

// The frame that the files of the higher layers' tests are made of: MPEG 1
// Layer III at 128 kbit/s and 44100 Hz, joint stereo, original (header
// FF FB 90 64), 417 bytes long.
inline constexpr TFrameFields kPlainFrame{.ModeExtension = 2, .Original = true};
inline constexpr std::size_t kPlainFrameLength = 417;

Bytes FrameHeader(const TFrameFields& fields);
std::size_t FrameLength(const TFrameFields& fields);  // 0 for free format
// A whole frame: the header, then zero bytes up to its length (at least the header).
Bytes Frame(const TFrameFields& fields, std::size_t freeFormatLength = 0);
Bytes Frames(const TFrameFields& fields, std::size_t count);
// `count` plain frames whose payload is random (from `seed`) yet never holds
// a frame sync, so that audio moved or damaged by a write shows.
Bytes NoisyFrames(std::size_t count, unsigned seed = 1);
// A first frame carrying a Xing or Info header ("Xing"/"Info") at `offset`
// (from the frame's first byte), with the frame count flag when count >= 0.
Bytes XingFrame(const TFrameFields& fields, std::size_t offset, const char* magic, long long count,
                std::uint32_t extraFlags = 0);
Bytes VbriFrame(const TFrameFields& fields, std::uint32_t count);

// --- numbers and text ---------------------------------------------------------------

Bytes BigEndian(std::uint64_t value, int bytes);
Bytes Synchsafe(std::uint32_t value);
// ID3v2 unsynchronisation: FF followed by 00, by E0 and above, or by nothing
// gets a 00 inserted.
Bytes Unsynchronise(const Bytes& bytes);
// A text frame's content: the encoding byte, then the text.
Bytes Text(std::uint8_t encoding, const Bytes& text);
Bytes Utf16Le(const std::u16string& text, bool bom = true);
Bytes Utf16Be(const std::u16string& text, bool bom = false);

// --- ID3v2 --------------------------------------------------------------------------

struct TV2Frame {
    std::string Id;
    Bytes Content;
    std::uint16_t Flags = 0;
};

// A frame of a tag of `version`: for 2.2 a three-letter ID and a 24-bit size
// (no flags); for 2.3 a plain size; for 2.4 a synchsafe size unless plainSize.
Bytes V2Frame(int version, const TV2Frame& frame, bool plainSize = false);
Bytes Frame22(const std::string& id, const Bytes& content);
Bytes Frame23(const std::string& id, const Bytes& content, std::uint16_t flags = 0);
Bytes Frame24(const std::string& id, const Bytes& content, std::uint16_t flags = 0);

// What a tag holds besides its frames. The flags of the parts given here are
// set in the header by themselves.
struct TTagLayout {
    std::uint8_t Flags = 0;
    Bytes ExtendedHeader{};   // right after the header (ExtendedHeader23/24)
    std::size_t Padding = 0;  // zero bytes after the frames
    // For 2.2 and 2.3 the whole body is unsynchronised here; the frames of a
    // 2.4 tag must come unsynchronised one by one (their sizes count that).
    bool Unsynchronised = false;
    bool Footer = false;  // 2.4: a copy of the header after everything else
};

inline constexpr std::uint8_t kUnsynchronisedTag = 0x80;
inline constexpr std::uint8_t kExtendedHeaderTag = 0x40;
inline constexpr std::uint8_t kFooterTag = 0x10;

// The ten bytes of a header ("ID3", version, revision 0, flags, synchsafe size).
Bytes Id3v2Header(int version, std::uint8_t flags, std::uint32_t size);
Bytes Id3v2(int version, const Bytes& frames, const TTagLayout& layout);
Bytes Id3v2(int version, const Bytes& frames, std::size_t padding = 0, std::uint8_t flags = 0);
// Extended headers without optional parts: 2.3 with the padding size field,
// 2.4 with one empty flag byte.
Bytes ExtendedHeader23(std::uint32_t paddingSize = 0);
Bytes ExtendedHeader24();

// Text frames, as ID and UTF-8 value.
using TTextFrames = std::vector<std::pair<std::string, std::string>>;
// A 2.3 tag of text frames, each value stored the way the engine stores a new
// one: ASCII with encoding 0, anything else in UTF-16 with a byte-order mark.
Bytes TextTag23(const TTextFrames& frames);

// --- pictures -----------------------------------------------------------------------

// The shortest whole images whose headers give a size, with `payload` bytes
// of FF 00 pairs as their image data (they need unsynchronisation): a PNG of
// its signature, IHDR, an IDAT chunk of the payload and IEND; a JPEG of SOI,
// an APP0 segment, a SOF0 (or `sofMarker`) segment, a scan of the payload and
// EOI.
Bytes PngImage(std::uint32_t width, std::uint32_t height, std::size_t payload = 16);
// A PNG chunk: length, name, data and their CRC.
Bytes PngChunk(const Bytes& name, const Bytes& data);
Bytes JpegImage(std::uint32_t width, std::uint32_t height, std::size_t payload = 16, std::uint8_t sofMarker = 0xC0);
// APIC and PIC contents; the description is given in the frame's encoding,
// without its terminator.
Bytes ApicContent(std::uint8_t encoding, const Bytes& mime, std::uint8_t type, const Bytes& description,
                  const Bytes& image);
Bytes PicContent(std::uint8_t encoding, const Bytes& format, std::uint8_t type, const Bytes& description,
                 const Bytes& image);

// --- ID3v1 --------------------------------------------------------------------------

struct TV1 {
    Bytes Title{}, Artist{}, Album{}, Year{}, Comment{};
    std::uint8_t Genre = 255;
    int Track = -1;  // 0..255 makes the block ID3v1.1: a zero byte, then the track, after 28 comment bytes
};

// The 128-byte block; each field cut to its width and padded with zero bytes.
Bytes Id3v1(const TV1& fields);
Bytes Id3v1(const Bytes& title, const Bytes& artist = "", const Bytes& album = "", const Bytes& year = "",
            const Bytes& comment = "", std::uint8_t genre = 255);
// The same fields, given in UTF-8, as the legacy code page (CP936) holds them.
TV1 InCp936(TV1 utf8);

}  // namespace varnel::testing
