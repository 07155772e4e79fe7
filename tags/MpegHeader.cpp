#include "tags/MpegHeader.h"

#include <array>
#include <cstring>

#include "tags/FileReader.h"

namespace varnel::tags {

namespace {

// Bit rates in kbit/s by bit-rate index; index 0 is free format.
constexpr std::array<std::array<int, 15>, 5> kBitRates = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1 Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1 Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1 Layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2/2.5 Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2/2.5 Layers II, III
}};

constexpr std::array<int, 3> kMpeg1SampleRates = {44100, 48000, 32000};

std::uint32_t BigEndian32(std::string_view b, std::size_t at) {
    return (std::uint32_t{static_cast<std::uint8_t>(b[at])} << 24) |
           (std::uint32_t{static_cast<std::uint8_t>(b[at + 1])} << 16) |
           (std::uint32_t{static_cast<std::uint8_t>(b[at + 2])} << 8) |
           std::uint32_t{static_cast<std::uint8_t>(b[at + 3])};
}

}  // namespace

std::optional<TMpegHeader> TMpegHeader::Parse(std::string_view bytes) {
    if (bytes.size() < 4) return std::nullopt;
    const auto b0 = static_cast<std::uint8_t>(bytes[0]);
    const auto b1 = static_cast<std::uint8_t>(bytes[1]);
    const auto b2 = static_cast<std::uint8_t>(bytes[2]);
    const auto b3 = static_cast<std::uint8_t>(bytes[3]);
    if (b0 != 0xFF || (b1 & 0xE0) != 0xE0) return std::nullopt;
    if (((b1 >> 3) & 3) == 1 || ((b1 >> 1) & 3) == 0) return std::nullopt;
    if ((b2 >> 4) == 15 || ((b2 >> 2) & 3) == 3 || (b3 & 3) == 2) return std::nullopt;
    return TMpegHeader(b1, b2, b3);
}

int TMpegHeader::BitRateKbps() const {
    const bool mpeg1 = Version() == TMpegVersion::Mpeg1;
    const int layer = LayerNumber();
    const std::size_t row = mpeg1 ? static_cast<std::size_t>(layer - 1) : (layer == 1 ? 3u : 4u);
    return kBitRates[row][static_cast<std::size_t>(BitRateIndex())];
}

int TMpegHeader::SampleRate() const {
    const int base = kMpeg1SampleRates[static_cast<std::size_t>(SampleRateIndex())];
    switch (Version()) {
        case TMpegVersion::Mpeg1: return base;
        case TMpegVersion::Mpeg2: return base / 2;
        default: return base / 4;
    }
}

int TMpegHeader::SamplesPerFrame() const {
    switch (LayerNumber()) {
        case 1: return 384;
        case 2: return 1152;
        default: return Version() == TMpegVersion::Mpeg1 ? 1152 : 576;
    }
}

std::uint32_t TMpegHeader::FrameLength() const {
    const auto bitsPerSecond = static_cast<std::uint32_t>(BitRateKbps()) * 1000u;
    const auto rate = static_cast<std::uint32_t>(SampleRate());
    const std::uint32_t pad = Padding() ? 1u : 0u;
    if (LayerNumber() == 1) return (12u * bitsPerSecond / rate + pad) * 4u;
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(SamplesPerFrame()) / 8u;
    return bytesPerSample * bitsPerSecond / rate + pad;
}

std::uint32_t TMpegHeader::XingOffset() const {
    const bool mono = ChannelModeBits() == 3;
    if (Version() == TMpegVersion::Mpeg1) return mono ? 21u : 36u;
    return mono ? 13u : 21u;
}

bool TMpegHeader::SameStream(const TMpegHeader& other) const {
    return Version() == other.Version() && LayerNumber() == other.LayerNumber() &&
           SampleRateIndex() == other.SampleRateIndex();
}

bool IsPlausibleFrameAt(TFileReader& file, std::uint64_t offset, std::uint64_t audioEnd) {
    if (offset + 4 > audioEnd) return false;
    const auto header = TMpegHeader::Parse(file.View(offset, 4));
    if (!header) return false;
    if (header->IsFreeFormat()) return true;
    const std::uint64_t next = offset + header->FrameLength();
    if (next + 4 > audioEnd) return true;
    const auto following = TMpegHeader::Parse(file.View(next, 4));
    return following && following->SameStream(*header);
}

std::optional<std::uint64_t> FindFirstFrame(TFileReader& file, std::uint64_t from, std::uint64_t audioEnd) {
    std::uint64_t pos = from;
    while (pos + 4 <= audioEnd) {
        // The first frame is nearly always close; a long search reads in larger pieces.
        const std::string_view chunk = file.ViewFrom(pos, pos - from < 65536 ? TFileReader::kBlockSize : 1u << 20);
        if (chunk.empty()) break;
        const auto* hit = static_cast<const char*>(std::memchr(chunk.data(), 0xFF, chunk.size()));
        if (hit == nullptr) {
            pos += chunk.size();
            continue;
        }
        const std::uint64_t candidate = pos + static_cast<std::uint64_t>(hit - chunk.data());
        if (IsPlausibleFrameAt(file, candidate, audioEnd)) return candidate;
        pos = candidate + 1;
    }
    return std::nullopt;
}

TVbrInfo ReadVbrHeader(TFileReader& file, std::uint64_t frameOffset, const TMpegHeader& header) {
    TVbrInfo info;
    const auto readXing = [&](std::uint64_t at) {
        const std::string_view b = file.View(at, 12);
        if (b.size() < 8) return false;
        const std::string_view tag = b.substr(0, 4);
        if (tag != "Xing" && tag != "Info") return false;
        info.Kind = tag == "Xing" ? TVbrHeader::Xing : TVbrHeader::Info;
        const std::uint32_t flags = BigEndian32(b, 4);
        if ((flags & 1u) != 0 && b.size() >= 12) info.FrameCount = BigEndian32(b, 8);
        return true;
    };
    const std::uint64_t xingAt = frameOffset + header.XingOffset();
    // A CRC after the header moves the side information, and the header with it.
    if (readXing(xingAt) || (header.HasCrc() && readXing(xingAt + 2))) return info;

    const std::string_view v = file.View(frameOffset + 36, 18);
    if (v.size() >= 18 && v.substr(0, 4) == "VBRI") {
        info.Kind = TVbrHeader::Vbri;
        info.FrameCount = BigEndian32(v, 14);
    }
    return info;
}

}  // namespace varnel::tags
