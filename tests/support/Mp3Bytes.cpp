/*
 * Builds the bytes of MPEG frames, ID3v2 tags, small images and ID3v1 blocks that tests join into
 * files. The functions keep no shared state and return new strings, so pieces combine by
 * concatenation. Audio builders start from FrameHeader and FrameLength, tag frames of the three
 * versions meet in V2Frame, and a whole tag is closed by Id3v2, which computes the header size
 * last. Arguments are mostly written as given, so callers must keep table indexes in range.
 */
#include "tests/support/Mp3Bytes.h"

#include <zlib.h>

#include <algorithm>
#include <random>

#include "tags/CodePage.h"
#include "tags/Id3v2Frame.h"
#include "tags/TextCodec.h"

namespace varnel::testing {

namespace {

constexpr int kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// SampleRateIndex must be 0 to 2. Index 0 gives 44100, 22050 or 11025 Hz for Version 3, 2 or 0.
int SampleRate(const TFrameFields& s) {
    const int base[] = {44100, 48000, 32000};
    const int rate = base[s.SampleRateIndex];
    return s.Version == 3 ? rate : s.Version == 2 ? rate / 2 : rate / 4;
}

}  // namespace

// --- MPEG audio ---------------------------------------------------------------------

Bytes FrameHeader(const TFrameFields& s) {
    Bytes h(4, '\0');
    h[0] = '\xFF';
    // The layer is stored reversed (Layer III as 1) and a clear last bit announces a CRC: Version
    // 3, Layer 3 without CRC gives E0 | 18 | 02 | 01 = FB.
    h[1] = static_cast<char>(0xE0 | (s.Version << 3) | ((4 - s.Layer) << 1) | (s.Crc ? 0 : 1));
    h[2] = static_cast<char>((s.BitRateIndex << 4) | (s.SampleRateIndex << 2) | (s.Padding ? 2 : 0));
    h[3] = static_cast<char>((s.ChannelMode << 6) | (s.ModeExtension << 4) | (s.Copyright ? 8 : 0) |
                             (s.Original ? 4 : 0) | s.Emphasis);
    return h;
}

std::size_t FrameLength(const TFrameFields& s) {
    const int row = s.Version == 3 ? s.Layer - 1 : (s.Layer == 1 ? 3 : 4);
    const long long bps = kBitRates[row][s.BitRateIndex] * 1000LL;
    const long long rate = SampleRate(s);
    const long long pad = s.Padding ? 1 : 0;
    // Without this return, padding would give a free-format frame a length of 1 or 4 instead of 0.
    if (bps == 0) return 0;
    if (s.Layer == 1) return static_cast<std::size_t>((12 * bps / rate + pad) * 4);
    // Layer III of MPEG 2 and 2.5 has half the samples per frame, hence 72. The plain frame gives
    // 144 * 128000 / 44100 = 417.9, cut to 417, or 418 with padding.
    const long long perSample = (s.Layer == 3 && s.Version != 3) ? 72 : 144;
    return static_cast<std::size_t>(perSample * bps / rate + pad);
}

Bytes Frame(const TFrameFields& fields, std::size_t freeFormatLength) {
    const std::size_t length = fields.BitRateIndex == 0 ? freeFormatLength : FrameLength(fields);
    Bytes frame = FrameHeader(fields);
    frame.resize(std::max<std::size_t>(length, frame.size()), '\0');
    return frame;
}

Bytes Frames(const TFrameFields& fields, std::size_t count) {
    Bytes out;
    const Bytes one = Frame(fields);
    out.reserve(one.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += one;
    return out;
}

Bytes NoisyFrames(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    const Bytes header = FrameHeader(kPlainFrame);
    Bytes out;
    out.reserve(kPlainFrameLength * count);
    for (std::size_t i = 0; i < count; ++i) {
        out += header;
        // The remainder stays at or below 0xEF, so no payload byte is FF and none can begin a
        // sync.
        for (std::size_t k = header.size(); k < kPlainFrameLength; ++k) out += static_cast<char>(random() % 0xF0);
    }
    return out;
}

// A negative count leaves out both the count field and its flag; zero still writes a count of 0.
Bytes XingFrame(const TFrameFields& fields, std::size_t offset, const char* magic, long long count,
                std::uint32_t extraFlags) {
    Bytes frame = Frame(fields);
    std::uint32_t flags = extraFlags;
    Bytes body = magic;
    if (count >= 0) flags |= 1;
    body += BigEndian(flags, 4);
    if (count >= 0) body += BigEndian(static_cast<std::uint64_t>(count), 4);
    // Overwrites in place, so the frame keeps its length while the body fits behind the offset. An
    // offset past the frame's end throws std::out_of_range.
    frame.replace(offset, body.size(), body);
    return frame;
}

Bytes VbriFrame(const TFrameFields& fields, std::uint32_t count) {
    Bytes frame = Frame(fields);
    const Bytes body =
        "VBRI" + BigEndian(1, 2) + BigEndian(0, 2) + BigEndian(75, 2) + BigEndian(100000, 4) + BigEndian(count, 4);
    // The block sits 32 bytes after the four header bytes whatever the channel mode, unlike the
    // Xing header, whose offset the caller gives.
    frame.replace(36, body.size(), body);
    return frame;
}

// --- numbers and text ---------------------------------------------------------------

Bytes BigEndian(std::uint64_t value, int bytes) {
    Bytes out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

Bytes Synchsafe(std::uint32_t value) {
    Bytes out;
    tags::AppendSynchsafe32(out, value);
    return out;
}

Bytes Unsynchronise(const Bytes& bytes) {
    Bytes out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        const bool last = i + 1 == bytes.size();
        // Looks at the original bytes, not the output, so FF FF becomes FF 00 FF 00: the first is
        // followed by E0 or above, the second by nothing.
        if (bytes[i] == '\xFF' && (last || bytes[i + 1] == 0 || static_cast<unsigned char>(bytes[i + 1]) >= 0xE0)) {
            out += '\0';
        }
    }
    return out;
}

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

// --- ID3v2 --------------------------------------------------------------------------

Bytes V2Frame(int version, const TV2Frame& f, bool plainSize) {
    const auto size = static_cast<std::uint32_t>(f.Content.size());
    if (version == 2) return f.Id + BigEndian(size, 3) + f.Content;
    // The two forms part from 128 on: 200 is 00 00 01 48 as synchsafe and 00 00 00 C8 as a plain
    // number.
    const Bytes sizeBytes = version == 4 && !plainSize ? Synchsafe(size) : BigEndian(size, 4);
    return f.Id + sizeBytes + BigEndian(f.Flags, 2) + f.Content;
}

Bytes Frame22(const std::string& id, const Bytes& content) { return V2Frame(2, {id, content}); }

Bytes Frame23(const std::string& id, const Bytes& content, std::uint16_t flags) {
    return V2Frame(3, {id, content, flags});
}

Bytes Frame24(const std::string& id, const Bytes& content, std::uint16_t flags) {
    return V2Frame(4, {id, content, flags});
}

Bytes Id3v2Header(int version, std::uint8_t flags, std::uint32_t size) {
    return Bytes("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) + Synchsafe(size);
}

Bytes Id3v2(int version, const Bytes& frames, const TTagLayout& layout) {
    std::uint8_t flags = layout.Flags;
    if (!layout.ExtendedHeader.empty()) flags |= kExtendedHeaderTag;
    if (layout.Unsynchronised) flags |= kUnsynchronisedTag;
    if (layout.Footer) flags |= kFooterTag;
    Bytes body = layout.ExtendedHeader + frames + Bytes(layout.Padding, '\0');
    // Must come before the size is taken, as the header counts the inserted zero bytes too.
    if (layout.Unsynchronised && version < 4) body = Unsynchronise(body);
    const auto size = static_cast<std::uint32_t>(body.size());
    Bytes tag = Id3v2Header(version, flags, size) + body;
    // The footer repeats the header's bytes after "ID3" and is left out of the size already
    // written.
    if (layout.Footer) tag += "3DI" + tag.substr(3, tags::kId3v2HeaderSize - 3);
    return tag;
}

Bytes Id3v2(int version, const Bytes& frames, std::size_t padding, std::uint8_t flags) {
    TTagLayout layout;
    layout.Flags = flags;
    layout.Padding = padding;
    return Id3v2(version, frames, layout);
}

Bytes ExtendedHeader23(std::uint32_t paddingSize) {
    // The 6 counts the two flag bytes and the four of the padding size, but not the size field
    // itself.
    return BigEndian(6, 4) + BigEndian(0, 2) + BigEndian(paddingSize, 4);
}

// Here the 6 includes the size field: four bytes, the flag byte count and one flag byte. The zero
// is added apart because it would end a plain literal.
Bytes ExtendedHeader24() { return Synchsafe(6) + "\x01" + Bytes(1, '\0'); }

Bytes TextTag23(const TTextFrames& frames) {
    Bytes body;
    for (const auto& [id, value] : frames) body += Frame23(id, tags::EncodeNewText(value));
    return Id3v2(3, body);
}

// --- pictures -----------------------------------------------------------------------

namespace {

Bytes Payload(std::size_t n) {
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) out += (i % 2 == 0) ? '\xFF' : '\0';
    return out;
}

Bytes Terminated(std::uint8_t encoding, const Bytes& text) {
    // Encodings 1 and 2 are UTF-16, whose terminator is a whole two-byte unit.
    return text + (encoding == 1 || encoding == 2 ? Bytes(2, '\0') : Bytes(1, '\0'));
}

}  // namespace

Bytes PngChunk(const Bytes& name, const Bytes& data) {
    // The CRC covers the name and the data but not the length in front.
    const Bytes checked = name + data;
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(checked.data()), static_cast<uInt>(checked.size()));
    return BigEndian(data.size(), 4) + checked + BigEndian(crc, 4);
}

Bytes PngImage(std::uint32_t width, std::uint32_t height, std::size_t payload) {
    const Bytes ihdr = BigEndian(width, 4) + BigEndian(height, 4) + Bytes("\x08\x06\0\0\0", 5);
    return Bytes("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", Payload(payload)) +
           PngChunk("IEND", "");
}

Bytes JpegImage(std::uint32_t width, std::uint32_t height, std::size_t payload, std::uint8_t sofMarker) {
    const Bytes app0 = Bytes("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    // JPEG puts the height before the width, two bytes each, so a side above 65535 loses its high
    // bits.
    const Bytes sof = Bytes(1, '\x08') + BigEndian(height, 2) + BigEndian(width, 2) + Bytes("\x01\x01\x11\0", 4);
    // One component, its tables 0, the whole spectrum.
    const Bytes sos = Bytes("\x01\x01\0\0\x3F\0", 6);
    // Segment lengths count their own two bytes, hence the + 2: the 14 bytes of APP0 are announced
    // as 16.
    return Bytes("\xFF\xD8\xFF\xE0", 4) + BigEndian(app0.size() + 2, 2) + app0 + "\xFF" + static_cast<char>(sofMarker) +
           BigEndian(sof.size() + 2, 2) + sof + "\xFF\xDA" + BigEndian(sos.size() + 2, 2) + sos + Payload(payload) +
           "\xFF\xD9";
}

Bytes ApicContent(std::uint8_t encoding, const Bytes& mime, std::uint8_t type, const Bytes& description,
                  const Bytes& image) {
    // The MIME type ends in one zero byte in any encoding; only the description's terminator
    // follows the encoding.
    return Bytes(1, static_cast<char>(encoding)) + mime + '\0' + static_cast<char>(type) +
           Terminated(encoding, description) + image;
}

Bytes PicContent(std::uint8_t encoding, const Bytes& format, std::uint8_t type, const Bytes& description,
                 const Bytes& image) {
    // The format is three letters without a terminator; a shorter one is not filled up and would
    // shift the fields behind it.
    return Bytes(1, static_cast<char>(encoding)) + format.substr(0, 3) + static_cast<char>(type) +
           Terminated(encoding, description) + image;
}

// --- ID3v1 --------------------------------------------------------------------------

Bytes Id3v1(const TV1& v) {
    Bytes block(tags::kId3v1Size, '\0');
    block.replace(0, 3, "TAG");
    const auto put = [&block](std::size_t at, const Bytes& value, std::size_t width) {
        block.replace(at, std::min(width, value.size()), value.substr(0, width));
    };
    put(3, v.Title, 30);
    put(33, v.Artist, 30);
    put(63, v.Album, 30);
    put(93, v.Year, 4);
    put(97, v.Comment, 30);
    // Runs after the comment is placed, so the track replaces the comment's last two bytes: 97 +
    // 28 = 125.
    if (v.Track >= 0) {
        block[125] = '\0';
        block[126] = static_cast<char>(v.Track);
    }
    block[127] = static_cast<char>(v.Genre);
    return block;
}

Bytes Id3v1(const Bytes& title, const Bytes& artist, const Bytes& album, const Bytes& year, const Bytes& comment,
            std::uint8_t genre) {
    return Id3v1(TV1{title, artist, album, year, comment, genre});
}

// Works on its own copy, so the caller's fields stay in UTF-8.
TV1 InCp936(TV1 utf8) {
    for (Bytes* field : {&utf8.Title, &utf8.Artist, &utf8.Album, &utf8.Year, &utf8.Comment})
        *field = tags::EncodeCp936(*field);
    return utf8;
}

}  // namespace varnel::testing
