#include "tags/MpegHeader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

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

const std::array<int, 15>& RatesOf(const TMpegHeader& h) {
    const int layer = h.LayerNumber();
    if (h.Version() == TMpegVersion::Mpeg1) return kBitRates[static_cast<std::size_t>(layer - 1)];
    return kBitRates[layer == 1 ? 3 : 4];
}

// ISO/IEC 11172-3 and 13818-3 oblige a decoder to follow a free-format stream
// only up to the top rate of its layer's table (320 kbit/s for MPEG 1 Layer
// III), but encoders write free format up to twice that (640 kbit/s for MPEG 1
// Layer III is the usual ceiling, which players decode). Twice the top rate
// bounds the search for the second header; the lowest rate of the table gives
// the shortest frame worth looking past.
constexpr std::uint32_t kFreeFormatCeilingFactor = 2;

// Lengths are exact fractions of seconds. Their products (bytes x 8 x a rate
// in bit/s) outgrow 64 bits for files of some terabytes, so they take 128.
__extension__ typedef unsigned __int128 TWide;

std::uint64_t Saturated(TWide v) {
    return v > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                         : static_cast<std::uint64_t>(v);
}

std::uint64_t Rounded(TWide numerator, TWide denominator) {
    return Saturated((numerator + denominator / 2) / denominator);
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

int TMpegHeader::BitRateKbps() const { return RatesOf(*this)[static_cast<std::size_t>(BitRateIndex())]; }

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

std::uint32_t TMpegHeader::FrameLengthAt(std::uint32_t bitsPerSecond, bool padded) const {
    const auto rate = static_cast<std::uint32_t>(SampleRate());
    const std::uint32_t pad = padded ? 1u : 0u;
    if (LayerNumber() == 1) return (12u * bitsPerSecond / rate + pad) * 4u;
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(SamplesPerFrame()) / 8u;
    return bytesPerSample * bitsPerSecond / rate + pad;
}

std::uint32_t TMpegHeader::FrameLength() const {
    return FrameLengthAt(static_cast<std::uint32_t>(BitRateKbps()) * 1000u, Padding());
}

std::uint32_t TMpegHeader::ShortestFrame() const {
    return FrameLengthAt(static_cast<std::uint32_t>(RatesOf(*this)[1]) * 1000u, false);
}

std::uint32_t TMpegHeader::LongestFreeFrame() const {
    return FrameLengthAt(static_cast<std::uint32_t>(RatesOf(*this)[14]) * 1000u * kFreeFormatCeilingFactor, true);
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

namespace {

bool SameFreeStream(const TMpegHeader& first, const std::optional<TMpegHeader>& other) {
    return other && other->IsFreeFormat() && other->SameStream(first) &&
           other->ChannelModeBits() == first.ChannelModeBits();
}

// Free format: a frame's length is only known from where the next header
// stands. Random bytes, and a quiet PCM recording above all (whose words are
// mostly FF FF 00 00 and the like), often offer such a header in the window,
// so the length it gives must lead from header to header for a dozen frames.
// Only where the audio is expected to begin may the end of the audio cut that
// short (a stream of a few frames): elsewhere any tail of a long file would
// pass. A real stream has no false sync of all these bits inside a frame, so
// the first header found is the one to follow.
constexpr int kFreeFormatFramesToFollow = 12;

bool IsPlausibleFreeFormatFrameAt(TFileReader& file, std::uint64_t offset, std::uint64_t audioEnd, bool audioStartsHere,
                                  const TMpegHeader& header) {
    const std::uint64_t from = offset + header.ShortestFrame();
    // No room for a second header: only a frame where the audio begins passes alone.
    if (from + 4 > audioEnd) return audioStartsHere;
    const std::uint64_t last = std::min(offset + header.LongestFreeFrame(), audioEnd - 4);
    const std::uint32_t slot = header.SlotSize();
    std::optional<std::uint64_t> second;
    for (std::uint64_t pos = from; !second && pos <= last;) {
        const std::string_view window = file.View(pos, static_cast<std::size_t>(last - pos) + 4);
        if (window.size() < 4) return false;
        const auto* hit = static_cast<const char*>(std::memchr(window.data(), 0xFF, window.size() - 3));
        if (hit == nullptr) return false;
        const std::uint64_t at = pos + static_cast<std::uint64_t>(hit - window.data());
        pos = at + 1;
        if ((at - offset) % slot == 0 && SameFreeStream(header, TMpegHeader::Parse(std::string_view(hit, 4)))) {
            second = at;
        }
    }
    if (!second) return false;
    // The frames of one stream differ only by their padding slot.
    const std::uint64_t slots = (*second - offset) / slot - (header.Padding() ? 1 : 0);
    std::uint64_t at = *second;
    for (int frame = 2; frame < kFreeFormatFramesToFollow; ++frame) {
        const std::optional<TMpegHeader> current = TMpegHeader::Parse(file.View(at, 4));
        if (!SameFreeStream(header, current)) return false;
        at += (slots + (current->Padding() ? 1 : 0)) * slot;
        if (at + 4 > audioEnd) return audioStartsHere;
    }
    return SameFreeStream(header, TMpegHeader::Parse(file.View(at, 4)));
}

}  // namespace

bool IsPlausibleFrameAt(TFileReader& file, std::uint64_t offset, std::uint64_t audioEnd, bool audioStartsHere) {
    if (offset + 4 > audioEnd) return false;
    const auto header = TMpegHeader::Parse(file.View(offset, 4));
    if (!header) return false;
    if (header->IsFreeFormat()) return IsPlausibleFreeFormatFrameAt(file, offset, audioEnd, audioStartsHere, *header);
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
        if (IsPlausibleFrameAt(file, candidate, audioEnd, candidate == from)) return candidate;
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

bool CanHoldFrames(const TMpegHeader& header, std::uint32_t count, std::uint64_t bytes) {
    const std::uint64_t shortest = header.ShortestFrame();
    return std::uint64_t{count} * shortest <= bytes + bytes / 8 + shortest;
}

TFrameWalk WalkFrames(TFileReader& file, std::uint64_t offset, std::uint64_t audioEnd, std::uint64_t maxFrames,
                      std::size_t readAhead) {
    TFrameWalk walk;
    std::optional<TMpegHeader> first;
    // Within one stream a frame's length depends only on its bit rate and its padding slot.
    std::array<std::uint32_t, 16> unpaddedLength{};
    std::string_view view;
    std::uint64_t viewAt = offset;
    for (std::uint64_t pos = offset; walk.Frames < maxFrames && pos + 4 <= audioEnd;) {
        if (pos + 4 > viewAt + view.size()) {
            // What the reader holds already, else readAhead bytes from here.
            view = file.ViewFrom(pos, readAhead);
            if (view.size() < 4) view = file.View(pos, std::max<std::size_t>(readAhead, 4));
            viewAt = pos;
            if (view.size() < 4) break;
        }
        const std::optional<TMpegHeader> header = TMpegHeader::Parse(view.substr(pos - viewAt, 4));
        if (!header || header->IsFreeFormat() || (first && !first->SameStream(*header))) break;
        const std::uint32_t padding = header->Padding() ? header->SlotSize() : 0;
        std::uint32_t& unpadded = unpaddedLength[static_cast<std::size_t>(header->BitRateIndex())];
        if (unpadded == 0) unpadded = header->FrameLength() - padding;
        const std::uint64_t length = unpadded + padding;
        if (pos + length > audioEnd) break;
        if (!first) {
            first = header;
        } else if (header->BitRateIndex() != first->BitRateIndex()) {
            walk.BitRatesDiffer = true;
        }
        ++walk.Frames;
        walk.Bytes += length;
        pos += length;
    }
    return walk;
}

TAudioLength LengthFromFrames(const TMpegHeader& header, std::uint64_t frames, std::uint64_t bytes) {
    const TWide samples = TWide{frames} * static_cast<std::uint64_t>(header.SamplesPerFrame());
    const auto rate = static_cast<std::uint64_t>(header.SampleRate());
    TAudioLength length;
    length.Seconds = Saturated(samples / rate);
    length.Frames = frames;
    // bytes x 8 bits over samples / rate seconds, in kbit/s.
    if (samples > 0) length.BitRateKbps = Rounded(TWide{bytes} * 8 * rate, samples * 1000);
    return length;
}

TAudioLength LengthFromBitRate(const TMpegHeader& header, std::uint64_t bytes) {
    const auto kbps = static_cast<std::uint64_t>(header.BitRateKbps());
    TAudioLength length;
    if (kbps == 0 || bytes == 0) return length;
    const TWide bits = TWide{bytes} * 8;
    length.Seconds = Saturated(bits / (kbps * 1000));
    length.BitRateKbps = kbps;
    // bits / bit rate seconds, times samples per second, over samples per frame.
    length.Frames = Rounded(bits * static_cast<std::uint64_t>(header.SampleRate()),
                            TWide{kbps} * 1000 * static_cast<std::uint64_t>(header.SamplesPerFrame()));
    return length;
}

}  // namespace varnel::tags
