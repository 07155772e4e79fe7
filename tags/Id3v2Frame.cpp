/*
 * Converts between the raw bytes of ID3v2 frames and numbers, UTF-8 text and genre strings, and
 * picks the comment or lyric frame to show. Text goes through two steps: SplitTerminated cuts a
 * value off at its terminator, and TTextDecoder turns it into UTF-8; the list and first-value
 * functions are built on them. A decoder remembers the byte order of the last mark it saw, so the
 * values of one list must go through one decoder in order. The choice of a comment or lyric frame
 * rests on the same path, since it decodes descriptions.
 */
#include "tags/Id3v2Frame.h"

#include <algorithm>

#include "tags/TextCodec.h"
#include "tags/TextDetect.h"

#include <array>

#include <zlib.h>

namespace varnel::tags {

namespace {

// Going through uint8_t keeps a byte of 0x80 or more from being sign-extended and setting the
// upper bits of the numbers built below.
std::uint32_t ByteAt(std::string_view b, std::size_t i) { return static_cast<std::uint8_t>(b[i]); }

bool IsDigits(std::string_view s) {
    return !s.empty() && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsReference(std::string_view value) { return IsDigits(value) || value == "RX" || value == "CR"; }

}  // namespace

// --- numbers ----------------------------------------------------------------------

std::uint32_t ReadSynchsafe32(std::string_view b, std::size_t at) {
    // Each byte gives seven bits and its top bit is ignored: 00 00 02 01 is 2 * 128 + 1 = 257.
    return ((ByteAt(b, at) & 0x7Fu) << 21) | ((ByteAt(b, at + 1) & 0x7Fu) << 14) | ((ByteAt(b, at + 2) & 0x7Fu) << 7) |
           (ByteAt(b, at + 3) & 0x7Fu);
}

std::uint32_t ReadBigEndian32(std::string_view b, std::size_t at) {
    return (ByteAt(b, at) << 24) | (ByteAt(b, at + 1) << 16) | (ByteAt(b, at + 2) << 8) | ByteAt(b, at + 3);
}

void AppendSynchsafe32(std::string& out, std::uint32_t value) {
    for (int shift = 21; shift >= 0; shift -= 7) out += static_cast<char>((value >> shift) & 0x7F);
}

void AppendBigEndian32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// --- frames -----------------------------------------------------------------------

TId3v2Frame MakeFrame(std::string id, std::uint16_t flags, std::string content) {
    // Data() of the result is the whole content, and Compressed and Encrypted stay false whatever
    // `flags` says.
    TId3v2Frame frame;
    frame.Id = std::move(id);
    frame.Flags = flags;
    frame.Content = std::move(content);
    return frame;
}

bool IsOpaqueFrame(std::uint8_t version, std::uint16_t flags) {
    using namespace frame_flags;
    // The version decides which bits to test, because they moved: 0x0040 means encrypted in 2.3
    // but grouped in 2.4.
    if (version == 3) return (flags & (kCompressed23 | kEncrypted23)) != 0;
    if (version == 4) return (flags & (kCompressed24 | kEncrypted24)) != 0;
    return false;
}

std::optional<std::string> Inflate(std::string_view data, std::uint64_t limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    std::string out;
    std::array<char, 64 * 1024> chunk{};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.append(chunk.data(), chunk.size() - z.avail_out);
        // Tested after each chunk, so the output passes the limit by at most one chunk before a
        // small input that expands hugely is stopped.
        if (out.size() > limit) status = Z_MEM_ERROR;
        // With the input used up, a chunk left partly empty means nothing more can come; a full
        // one may have output still waiting in zlib, so the loop goes round again.
        if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) status = Z_DATA_ERROR;  // cut short
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

// --- text -------------------------------------------------------------------------

const std::string kWideTerminator("\0\0", 2);

TTextEncoding EncodingOf(char encodingByte) {
    const auto b = static_cast<std::uint8_t>(encodingByte);
    return b <= 3 ? static_cast<TTextEncoding>(b) : TTextEncoding::Latin1;
}

bool NamesEncoding(char encodingByte) { return static_cast<std::uint8_t>(encodingByte) <= 3; }

bool IsWide(TTextEncoding encoding) { return encoding == TTextEncoding::Utf16 || encoding == TTextEncoding::Utf16Be; }

TTerminated SplitTerminated(std::string_view bytes, TTextEncoding encoding) {
    if (IsWide(encoding)) {
        // Steps by whole units, so that in 41 00 00 42 the two zeros, which belong to different
        // units, do not end the value.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == 0 && bytes[i + 1] == 0) return {bytes.substr(0, i), bytes.substr(i + 2)};
        }
        // Some writers end UTF-16 with a single zero byte.
        if (bytes.size() % 2 == 1 && bytes.back() == 0) return {bytes.substr(0, bytes.size() - 1), {}};
        return {bytes, {}};
    }
    const std::size_t zero = bytes.find('\0');
    if (zero == std::string_view::npos) return {bytes, {}};
    return {bytes.substr(0, zero), bytes.substr(zero + 1)};
}

std::vector<std::string_view> SplitValues(std::string_view bytes, TTextEncoding encoding) {
    std::vector<std::string_view> values;
    while (!bytes.empty()) {
        const TTerminated t = SplitTerminated(bytes, encoding);
        values.push_back(t.Value);
        bytes = t.Rest;
    }
    return values;
}

TTextDecoder::TTextDecoder(TTextEncoding encoding)
    : Encoding_(encoding), BigEndian_(encoding == TTextEncoding::Utf16Be) {}

std::string TTextDecoder::operator()(std::string_view value) {
    switch (Encoding_) {
        case TTextEncoding::Utf16:
        case TTextEncoding::Utf16Be:
            // A mark also sets the order for later calls: after a value starting with FE FF, one
            // without a mark is read as big-endian. Utf16 with no mark yet is little-endian.
            if (value.size() >= 2) {
                const auto b0 = static_cast<std::uint8_t>(value[0]);
                const auto b1 = static_cast<std::uint8_t>(value[1]);
                if (b0 == 0xFF && b1 == 0xFE) BigEndian_ = false;
                if (b0 == 0xFE && b1 == 0xFF) BigEndian_ = true;
            }
            return DecodeUtf16(value, BigEndian_);
        case TTextEncoding::Utf8:
            if (value.substr(0, 3) == "\xEF\xBB\xBF") value.remove_prefix(3);
            return SanitizeUtf8(value);
        case TTextEncoding::Latin1: break;
    }
    return DecodeLegacy(value);
}

std::string DecodeText(TTextEncoding encoding, std::string_view value) { return TTextDecoder(encoding)(value); }

std::string DecodeFirstValue(TTextEncoding encoding, std::string_view bytes, std::string_view* rest) {
    const TTerminated t = SplitTerminated(bytes, encoding);
    if (rest != nullptr) *rest = t.Rest;
    return DecodeText(encoding, t.Value);
}

std::string DecodeValues(TTextEncoding encoding, std::string_view bytes, std::string_view separator) {
    TTextDecoder decode(encoding);
    std::string joined;
    // A flag, not joined.empty(), so that an empty first value still gets its separator: "" and
    // "B" give "/B".
    bool first = true;
    for (const std::string_view v : SplitValues(bytes, encoding)) {
        if (!first) joined += separator;
        joined += decode(v);
        first = false;
    }
    return joined;
}

std::string EncodeWide(std::string_view utf8) { return EncodeUtf16WithBom(utf8); }

std::string EncodeNewText(std::string_view utf8) {
    // Byte 0 is kept for ASCII, since this code reads it back in the legacy code page, where other
    // characters could be lost.
    if (IsAscii(utf8)) return std::string(1, static_cast<char>(TTextEncoding::Latin1)) + std::string(utf8);
    return std::string(1, static_cast<char>(TTextEncoding::Utf16)) + EncodeWide(utf8);
}

// --- genres -----------------------------------------------------------------------

std::string GenreForm23(const std::vector<std::string>& values) {
    // Kept apart so that references come first whatever the input order: {"Jazz", "17", "",
    // "Blues"} gives "(17)Jazz/Blues".
    std::string references;
    std::string texts;
    for (const std::string& v : values) {
        if (IsReference(v)) {
            references += '(' + v + ')';
        } else if (!v.empty()) {
            if (!texts.empty()) texts += '/';
            texts += v;
        }
    }
    // A value already in the 2.3 form ("(17)Jazz") stays as it is: every
    // reader takes it so in both versions.
    return references + texts;
}

// --- COMM and USLT -------------------------------------------------------------------

bool IsMachineDescription(std::string_view d) { return d.substr(0, 4) == "iTun"; }

namespace {

// COMM and USLT: encoding, language, description, text.
std::optional<std::string> DescriptionOf(const TId3v2Frame& frame) {
    if (frame.Compressed || frame.Encrypted) return std::nullopt;
    const std::string_view data = frame.Data();
    // One encoding byte and three of language come before the description; a shorter frame counts
    // as having an empty one.
    if (data.size() < 4) return std::string();
    return DecodeFirstValue(EncodingOf(data[0]), data.substr(4));
}

}  // namespace

bool HasEmptyDescription(const TId3v2Frame& frame) {
    const std::optional<std::string> d = DescriptionOf(frame);
    return d && d->empty();
}

std::optional<std::size_t> ShownCommentOrLyric(const std::vector<TId3v2Frame>& frames, std::string_view id,
                                               bool comment) {
    std::optional<std::size_t> fallback;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].Id != id) continue;
        const std::optional<std::string> d = DescriptionOf(frames[i]);
        if (d && d->empty()) return i;
        if (fallback) continue;
        // Lyrics accept a frame with an unreadable description here; comments do not. For comments
        // described "iTunNORM", "note" and "", index 1 becomes the fallback but index 2 is
        // returned.
        if (!comment || (d && !IsMachineDescription(*d))) fallback = i;
    }
    return fallback;
}

}  // namespace varnel::tags
