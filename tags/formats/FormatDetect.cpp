/*
 * Tells an audio format by comparing leading bytes with known signatures. DetectFormat judges only
 * the bytes it is handed, looking first for an ID3v2 tag because its length says where the content
 * starts. DetectFileFormat feeds it from a file and reads a second time behind a tag. No state is
 * kept between calls.
 */
#include "tags/formats/FormatDetect.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace varnel::tags::formats {
namespace {

// substr clamps to the end, so a short s compares unequal and needs no length check.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Does no bounds check: callers test the size first.
std::uint8_t Byte(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// An MPEG audio frame header: 11 sync bits, a version other than the
// reserved one, a layer, a bit rate index other than 15 and a sample rate
// index other than 3.
bool IsMpegFrame(std::string_view s) {
    if (s.size() < 4 || Byte(s, 0) != 0xFF || (Byte(s, 1) & 0xE0) != 0xE0) return false;
    // FF FB 90 passes: version bits 3, layer bits 1, bit rate index 9, sample rate index 0. FF F1,
    // an ADTS AAC sync, fails on layer bits 0.
    return ((Byte(s, 1) >> 3) & 3) != 1 && ((Byte(s, 1) >> 1) & 3) != 0 && (Byte(s, 2) >> 4) != 15 &&
           ((Byte(s, 2) >> 2) & 3) != 3;
}

// An Ogg stream is told by the signature of its first packet, which starts
// at the end of the first page's segment table.
TAudioFormat OggFormat(std::string_view s) {
    constexpr std::size_t kSegmentCountAt = 26;
    if (s.size() <= kSegmentCountAt) return TAudioFormat::Unknown;
    // With one segment the packet starts at 26 + 1 + 1 = 28.
    const std::size_t packetAt = kSegmentCountAt + 1 + Byte(s, kSegmentCountAt);
    if (packetAt >= s.size()) return TAudioFormat::Unknown;
    const std::string_view packet = s.substr(packetAt);
    if (StartsWith(packet, "\x01vorbis")) return TAudioFormat::OggVorbis;
    if (StartsWith(packet, "OpusHead")) return TAudioFormat::OggOpus;
    return TAudioFormat::Unknown;
}

}  // namespace

std::string_view FormatName(TAudioFormat format) {
    switch (format) {
        case TAudioFormat::Unknown: return "";
        case TAudioFormat::Mp3: return "MP3";
        case TAudioFormat::Flac: return "FLAC";
        case TAudioFormat::OggVorbis: return "Ogg Vorbis";
        case TAudioFormat::OggOpus: return "Opus";
        case TAudioFormat::Mp4: return "MP4";
        case TAudioFormat::Ape: return "APE";
        case TAudioFormat::WavPack: return "WavPack";
    }
    return "";
}

std::uint64_t Id3v2TagLength(std::string_view head) {
    if (head.size() < 10 || !StartsWith(head, "ID3")) return 0;
    std::uint64_t size = 0;
    for (std::size_t i = 6; i < 10; ++i) {
        if (Byte(head, i) & 0x80) return 0;  // not synchsafe: no tag header
        // Seven bits per byte: 00 00 02 01 gives 2 * 128 + 1 = 257, so 267 is returned without a
        // footer and 277 with one.
        size = (size << 7) | Byte(head, i);
    }
    const bool footer = (Byte(head, 5) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

TAudioFormat DetectFormat(std::string_view head) {
    if (const std::uint64_t tag = Id3v2TagLength(head); tag != 0) {
        // The bound keeps substr from throwing when the tag is longer than head; Mp3 is then only
        // a provisional answer.
        if (tag < head.size() && StartsWith(head.substr(tag), "fLaC")) return TAudioFormat::Flac;
        return TAudioFormat::Mp3;
    }
    if (StartsWith(head, "fLaC")) return TAudioFormat::Flac;
    if (StartsWith(head, "OggS")) return OggFormat(head);
    if (head.size() >= 8 && head.substr(4, 4) == "ftyp") return TAudioFormat::Mp4;
    if (StartsWith(head, "MAC ")) return TAudioFormat::Ape;
    if (StartsWith(head, "wvpk")) return TAudioFormat::WavPack;
    // Tried last, since a few header bits are weaker evidence than a signature.
    if (IsMpegFrame(head)) return TAudioFormat::Mp3;
    return TAudioFormat::Unknown;
}

TAudioFormat DetectFileFormat(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return TAudioFormat::Unknown;
    std::array<char, kDetectBytes> buffer{};
    auto readAt = [&](std::uint64_t offset) {
        // An error or end of file gives an empty view, hence Unknown. Every view shares the one
        // buffer, so it must be used up before the next read.
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        return std::string_view(buffer.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
    };
    TAudioFormat format = DetectFormat(readAt(0));
    if (format == TAudioFormat::Mp3) {
        if (const std::uint64_t tag = Id3v2TagLength(readAt(0)); tag != 0 && StartsWith(readAt(tag), "fLaC"))
            format = TAudioFormat::Flac;
    }
    ::close(fd);
    return format;
}

}  // namespace varnel::tags::formats
