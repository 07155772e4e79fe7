/*
 * Builds byte strings for MPEG frames and ID3 tags field by field, and writes them to files in a
 * temporary directory. Audio fixtures start from Frame, which joins FrameHeader and FrameLength;
 * XingFrame and VbriFrame then overwrite part of its zero payload. Tag fixtures nest from the
 * inside out: text content, a frame around it, then Id3v2 around the frames, each layer taking its
 * size from the finished bytes inside.
 */
#include "TagFixtures.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace varnel::tags::testing {

namespace {

constexpr int kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

int SampleRate(const TFrameFields& s) {
    const int base[] = {44100, 48000, 32000};
    const int rate = base[s.SampleRateIndex];
    return s.Version == 3 ? rate : s.Version == 2 ? rate / 2 : rate / 4;
}

}  // namespace

// The default fields give FF FB 90 40. Layer is stored inverted, so Layer III becomes 1, and the
// protection bit is set when there is no CRC.
Bytes FrameHeader(const TFrameFields& s) {
    Bytes h(4, '\0');
    h[0] = '\xFF';
    h[1] = static_cast<char>(0xE0 | (s.Version << 3) | ((4 - s.Layer) << 1) | (s.Crc ? 0 : 1));
    h[2] = static_cast<char>((s.BitRateIndex << 4) | (s.SampleRateIndex << 2) | (s.Padding ? 2 : 0));
    h[3] = static_cast<char>((s.ChannelMode << 6) | (s.Copyright ? 8 : 0) | (s.Original ? 4 : 0) | s.Emphasis);
    return h;
}

std::size_t FrameLength(const TFrameFields& s) {
    const int row = s.Version == 3 ? s.Layer - 1 : (s.Layer == 1 ? 3 : 4);
    const long long bps = kBitRates[row][s.BitRateIndex] * 1000LL;
    const long long rate = SampleRate(s);
    const long long pad = s.Padding ? 1 : 0;
    if (bps == 0) return 0;
    if (s.Layer == 1) return static_cast<std::size_t>((12 * bps / rate + pad) * 4);
    const long long perSample = (s.Layer == 3 && s.Version != 3) ? 72 : 144;
    // With the defaults, 144 * 128000 / 44100 rounds down to 417 bytes, or 418 with padding.
    return static_cast<std::size_t>(perSample * bps / rate + pad);
}

Bytes Frame(const TFrameFields& fields, std::size_t freeFormatLength) {
    const std::size_t length = fields.BitRateIndex == 0 ? freeFormatLength : FrameLength(fields);
    Bytes frame = FrameHeader(fields);
    // The floor of 4 keeps the header whole when a free-format length is left at 0.
    frame.resize(std::max<std::size_t>(length, 4), '\0');
    return frame;
}

Bytes Frames(const TFrameFields& fields, std::size_t count) {
    Bytes out;
    const Bytes one = Frame(fields);
    for (std::size_t i = 0; i < count; ++i) out += one;
    return out;
}

std::string BigEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string Synchsafe(std::uint32_t v) {
    return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F),
            static_cast<char>((v >> 7) & 0x7F), static_cast<char>(v & 0x7F)};
}

Bytes XingFrame(const TFrameFields& fields, std::size_t offset, const char* magic, long long count,
                std::uint32_t extraFlags) {
    Bytes frame = Frame(fields);
    std::uint32_t flags = extraFlags;
    Bytes body = magic;
    if (count >= 0) flags |= 1;
    body += BigEndian(flags, 4);
    if (count >= 0) body += BigEndian(static_cast<std::uint64_t>(count), 4);
    // Overwrites as many bytes as body holds, so the frame keeps its length if body fits after
    // offset; an offset past the end throws.
    frame.replace(offset, body.size(), body);
    return frame;
}

Bytes VbriFrame(const TFrameFields& fields, std::uint32_t count) {
    Bytes frame = Frame(fields);
    const Bytes body = "VBRI" + BigEndian(1, 2) + BigEndian(0, 2) + BigEndian(75, 2) + BigEndian(100000, 4) +
                       BigEndian(count, 4);
    frame.replace(36, body.size(), body);
    return frame;
}

Bytes Id3v1(const Bytes& title, const Bytes& artist, const Bytes& album, const Bytes& year, const Bytes& comment,
            std::uint8_t genre) {
    Bytes block(128, '\0');
    block.replace(0, 3, "TAG");
    const auto put = [&](std::size_t at, const Bytes& v, std::size_t width) {
        // Both sides have the same length, so the block stays at 128 bytes; a longer value loses
        // its tail.
        block.replace(at, std::min(width, v.size()), v.substr(0, width));
    };
    put(3, title, 30);
    put(33, artist, 30);
    put(63, album, 30);
    put(93, year, 4);
    put(97, comment, 30);
    block[127] = static_cast<char>(genre);
    return block;
}

Bytes Unsynchronise(const Bytes& bytes) {
    Bytes out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        const bool last = i + 1 == bytes.size();
        // A final FF also gets a zero, since what will follow it is unknown here. FF E0 becomes FF
        // 00 E0, while FF 41 is unchanged.
        if (bytes[i] == '\xFF' && (last || bytes[i + 1] == 0 || static_cast<unsigned char>(bytes[i + 1]) >= 0xE0)) {
            out += '\0';
        }
    }
    return out;
}

Bytes V2Frame(int version, const TV2Frame& f, bool plainSize) {
    const auto size = static_cast<std::uint32_t>(f.Content.size());
    // 200 bytes are written as 00 00 01 48 synchsafe and 00 00 00 C8 plain; below 128 the two
    // agree.
    const Bytes sizeBytes = version == 4 && !plainSize ? Synchsafe(size) : BigEndian(size, 4);
    return f.Id + sizeBytes + BigEndian(f.Flags, 2) + f.Content;
}

Bytes V22Frame(const std::string& id, const Bytes& content) { return id + BigEndian(content.size(), 3) + content; }

Bytes Text(std::uint8_t encoding, const Bytes& text) { return Bytes(1, static_cast<char>(encoding)) + text; }

Bytes Utf16Le(const std::u16string& text, bool bom) {
    Bytes out = bom ? "\xFF\xFE" : "";
    for (const char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

Bytes Utf16Be(const std::u16string& text, bool bom) {
    Bytes out = bom ? "\xFE\xFF" : "";
    for (const char16_t c : text) {
        out += static_cast<char>(c >> 8);
        out += static_cast<char>(c & 0xFF);
    }
    return out;
}

Bytes Id3v2Header(int version, std::uint8_t flags, std::uint32_t size) {
    // size leaves out these ten header bytes, and its bits above the lowest 28 are dropped.
    return Bytes("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) + Synchsafe(size);
}

Bytes Id3v2(int version, const Bytes& frames, std::size_t padding, std::uint8_t flags) {
    const Bytes body = frames + Bytes(padding, '\0');
    return Id3v2Header(version, flags, static_cast<std::uint32_t>(body.size())) + body;
}

TTempDir::TTempDir() {
    std::random_device rd;
    Path_ = std::filesystem::temp_directory_path() / ("varnel-tags-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(Path_);
}

TTempDir::~TTempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Path_, ignored);
}

std::string TTempDir::Write(const std::string& name, const Bytes& bytes) const {
    const std::filesystem::path path = Path_ / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also sets the stream's fail state, so this one check covers it too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

}  // namespace varnel::tags::testing
