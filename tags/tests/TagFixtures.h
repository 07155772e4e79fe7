#pragma once

// Byte fixtures for the tag engine's tests: MPEG frames, ID3v1 blocks, ID3v2
// tags, and temporary files to load them from.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace varnel::tags::testing {

using Bytes = std::string;

struct TFrameFields {
    int Version = 3;       // header bits: 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    int Layer = 3;         // 1, 2 or 3
    int BitRateIndex = 9;  // 128 kbit/s for MPEG 1 Layer III
    int SampleRateIndex = 0;
    int ChannelMode = 1;   // joint stereo
    bool Padding = false;
    bool Crc = false;
    bool Copyright = false;
    bool Original = false;
    int Emphasis = 0;
};

Bytes FrameHeader(const TFrameFields& fields);
std::size_t FrameLength(const TFrameFields& fields);  // 0 for free format
// A whole frame: the header, then zero bytes up to its length (at least 4 + payload bytes).
Bytes Frame(const TFrameFields& fields, std::size_t freeFormatLength = 0);
// count frames in a row.
Bytes Frames(const TFrameFields& fields, std::size_t count);
// A first frame carrying a Xing or Info header ("Xing"/"Info") at `offset`
// (from the frame's first byte), with the frame count flag when count >= 0.
Bytes XingFrame(const TFrameFields& fields, std::size_t offset, const char* magic, long long count, std::uint32_t extraFlags = 0);
Bytes VbriFrame(const TFrameFields& fields, std::uint32_t count);

// 128-byte ID3v1 block; each field padded with zero bytes.
Bytes Id3v1(const Bytes& title, const Bytes& artist = "", const Bytes& album = "", const Bytes& year = "",
            const Bytes& comment = "", std::uint8_t genre = 255);

std::string BigEndian(std::uint64_t value, int bytes);
std::string Synchsafe(std::uint32_t value);
// Applies ID3v2 unsynchronisation: FF followed by 00 or by E0 and above gets a 00 inserted.
Bytes Unsynchronise(const Bytes& bytes);

struct TV2Frame {
    std::string Id;
    Bytes Content;
    std::uint16_t Flags = 0;
};

// A 2.3/2.4 frame (ID, size, flags, content); 2.4 sizes synchsafe unless plainSize.
Bytes V2Frame(int version, const TV2Frame& frame, bool plainSize = false);
// A 2.2 frame: three-letter ID, 24-bit size.
Bytes V22Frame(const std::string& id, const Bytes& content);
// A text frame's content: encoding byte then text.
Bytes Text(std::uint8_t encoding, const Bytes& text);
Bytes Utf16Le(const std::u16string& text, bool bom = true);
Bytes Utf16Be(const std::u16string& text, bool bom = false);

// A tag header; body is everything after it (frames, padding).
Bytes Id3v2Header(int version, std::uint8_t flags, std::uint32_t size);
Bytes Id3v2(int version, const Bytes& frames, std::size_t padding = 0, std::uint8_t flags = 0);

// A temporary directory removed with everything in it at the end of the test.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::filesystem::path& Path() const { return Path_; }
    // Writes the bytes to a new file in the directory and returns its path.
    std::string Write(const std::string& name, const Bytes& bytes) const;

private:
    std::filesystem::path Path_;
};

}  // namespace varnel::tags::testing
