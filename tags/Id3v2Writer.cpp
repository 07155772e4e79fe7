#include "tags/Id3v2Writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "tags/TextCodec.h"

namespace varnel::tags {

namespace {

constexpr std::uint8_t kLatin = 0;
constexpr std::uint8_t kUtf16Bom = 1;
constexpr std::uint8_t kUtf16Be = 2;
constexpr std::uint8_t kUtf8 = 3;

constexpr std::size_t kHeaderSize = 10;
constexpr std::uint16_t kEncoderFlags = 0x4000;  // 2.3: discard when the audio is altered
constexpr std::uint16_t kTagAlterDiscard23 = 0x8000;

// --- text inside frame contents -------------------------------------------------

std::size_t TerminatorWidth(std::uint8_t encoding) { return (encoding == kUtf16Bom || encoding == kUtf16Be) ? 2 : 1; }

// The string that starts at `pos` and ends at its terminator (or at the end of
// `s`); `pos` is moved past the terminator.
std::string_view ReadTerminated(std::string_view s, std::size_t& pos, std::uint8_t encoding) {
    const std::size_t width = TerminatorWidth(encoding);
    const std::size_t start = std::min(pos, s.size());
    for (std::size_t i = start; i + width <= s.size(); i += width) {
        if (s[i] == '\0' && (width == 1 || s[i + 1] == '\0')) {
            pos = i + width;
            return s.substr(start, i - start);
        }
    }
    pos = s.size();
    return s.substr(start);
}

// The values of a text list; a terminator at the very end opens no new value.
std::vector<std::string_view> SplitValues(std::string_view s, std::uint8_t encoding) {
    std::vector<std::string_view> values;
    std::size_t pos = 0;
    while (pos < s.size()) values.push_back(ReadTerminated(s, pos, encoding));
    if (values.empty()) values.emplace_back();
    return values;
}

std::string Decode(std::uint8_t encoding, std::string_view bytes) {
    switch (encoding) {
        case kUtf16Bom:
            return DecodeUtf16(bytes, false);
        case kUtf16Be:
            return DecodeUtf16(bytes, true);
        case kUtf8:
            return SanitizeUtf8(bytes);
        default:
            return DecodeCp936(bytes);
    }
}

bool IsWideOrUtf8(std::uint8_t encoding) { return encoding == kUtf16Be || encoding == kUtf8; }

const std::string kWideTerminator("\0\0", 2);

// Appends the values to `out`, separated by "/", the way a 2.3 tag holds several.
template <class TPart>
std::string Join(std::string out, const std::vector<TPart>& parts) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

// The values, decoded from their encoding, as one UTF-16 text with a byte-order mark.
std::string Utf16Values(std::uint8_t encoding, const std::vector<std::string_view>& values) {
    std::vector<std::string> decoded;
    for (const std::string_view v : values) decoded.push_back(Decode(encoding, v));
    return EncodeUtf16WithBom(Join(std::string(), decoded));
}

// A 2.4 text frame: several values become one joined with "/", UTF-8 and
// UTF-16BE (unknown to 2.3) become UTF-16 with a byte-order mark.
std::string TextBodyTo23(std::string_view body) {
    if (body.empty()) return std::string(body);
    const auto encoding = static_cast<std::uint8_t>(body[0]);
    const auto values = SplitValues(body.substr(1), encoding);
    if (!IsWideOrUtf8(encoding) && values.size() <= 1) return std::string(body);
    if (encoding == kLatin || encoding > kUtf8) return Join(std::string(1, static_cast<char>(encoding)), values);
    return std::string(1, static_cast<char>(kUtf16Bom)) + Utf16Values(encoding, values);
}

// TXXX: a description, then the value (a list in 2.4).
std::string UserTextBodyTo23(std::string_view body) {
    if (body.empty()) return std::string(body);
    const auto encoding = static_cast<std::uint8_t>(body[0]);
    std::size_t pos = 1;
    const std::string_view description = ReadTerminated(body, pos, encoding);
    const auto values = SplitValues(body.substr(pos), encoding);
    if (!IsWideOrUtf8(encoding) && values.size() <= 1) return std::string(body);
    if (encoding == kLatin || encoding > kUtf8)
        return Join(std::string(body.substr(0, std::min(pos, body.size()))), values);
    return std::string(1, static_cast<char>(kUtf16Bom)) + EncodeUtf16WithBom(Decode(encoding, description)) +
           kWideTerminator + Utf16Values(encoding, values);
}

// COMM and USLT: encoding, language, description, text.
std::string CommentBodyTo23(std::string_view body) {
    if (body.size() < 4 || !IsWideOrUtf8(static_cast<std::uint8_t>(body[0]))) return std::string(body);
    const auto encoding = static_cast<std::uint8_t>(body[0]);
    std::size_t pos = 4;
    const std::string_view description = ReadTerminated(body, pos, encoding);
    std::size_t textPos = pos;
    const std::string_view text = ReadTerminated(body, textPos, encoding);
    return std::string(1, static_cast<char>(kUtf16Bom)) + std::string(body.substr(1, 3)) +
           EncodeUtf16WithBom(Decode(encoding, description)) + kWideTerminator +
           EncodeUtf16WithBom(Decode(encoding, text));
}

// APIC: encoding, MIME type, picture type, description, data.
std::string PictureBodyTo23(std::string_view body) {
    if (body.empty() || !IsWideOrUtf8(static_cast<std::uint8_t>(body[0]))) return std::string(body);
    const auto encoding = static_cast<std::uint8_t>(body[0]);
    std::size_t pos = 1;
    ReadTerminated(body, pos, kLatin);
    if (pos >= body.size()) return std::string(body);
    const std::size_t descriptionStart = pos + 1;
    std::size_t dataStart = descriptionStart;
    const std::string_view description = ReadTerminated(body, dataStart, encoding);
    return std::string(1, static_cast<char>(kUtf16Bom)) + std::string(body.substr(1, descriptionStart - 1)) +
           EncodeUtf16WithBom(Decode(encoding, description)) + kWideTerminator + std::string(body.substr(dataStart));
}

// WXXX: encoding, description, URL.
std::string UserUrlBodyTo23(std::string_view body) {
    if (body.empty() || !IsWideOrUtf8(static_cast<std::uint8_t>(body[0]))) return std::string(body);
    const auto encoding = static_cast<std::uint8_t>(body[0]);
    std::size_t pos = 1;
    const std::string_view description = ReadTerminated(body, pos, encoding);
    return std::string(1, static_cast<char>(kUtf16Bom)) + EncodeUtf16WithBom(Decode(encoding, description)) +
           kWideTerminator + std::string(body.substr(pos));
}

std::string Wide(std::uint8_t encoding, std::string_view bytes) { return EncodeUtf16WithBom(Decode(encoding, bytes)); }

// GEOB: encoding, MIME type, file name, description, data.
std::string ObjectBodyTo23(std::string_view body) {
    if (body.empty() || !IsWideOrUtf8(static_cast<std::uint8_t>(body[0]))) return std::string(body);
    const auto encoding = static_cast<std::uint8_t>(body[0]);
    std::size_t pos = 1;
    const std::string_view mime = ReadTerminated(body, pos, kLatin);
    const std::string_view fileName = ReadTerminated(body, pos, encoding);
    const std::string_view description = ReadTerminated(body, pos, encoding);
    return std::string(1, static_cast<char>(kUtf16Bom)) + std::string(mime) + '\0' + Wide(encoding, fileName) +
           kWideTerminator + Wide(encoding, description) + kWideTerminator + std::string(body.substr(pos));
}

// USER: encoding, language, text.
std::string TermsBodyTo23(std::string_view body) {
    if (body.size() < 4 || !IsWideOrUtf8(static_cast<std::uint8_t>(body[0]))) return std::string(body);
    const auto encoding = static_cast<std::uint8_t>(body[0]);
    std::size_t pos = 4;
    const std::string_view text = ReadTerminated(body, pos, encoding);
    return std::string(1, static_cast<char>(kUtf16Bom)) + std::string(body.substr(1, 3)) + Wide(encoding, text);
}

// SYLT: encoding, language, time-stamp format, content type, descriptor, then
// pairs of a text and its 4-byte time stamp.
std::string SyncedTextBodyTo23(std::string_view body) {
    if (body.size() < 6 || !IsWideOrUtf8(static_cast<std::uint8_t>(body[0]))) return std::string(body);
    const auto encoding = static_cast<std::uint8_t>(body[0]);
    std::size_t pos = 6;
    std::string out = std::string(1, static_cast<char>(kUtf16Bom)) + std::string(body.substr(1, 5));
    out += Wide(encoding, ReadTerminated(body, pos, encoding)) + kWideTerminator;
    while (pos < body.size()) {
        const std::string_view text = ReadTerminated(body, pos, encoding);
        out += Wide(encoding, text) + kWideTerminator + std::string(body.substr(pos, 4));
        pos += 4;
    }
    return out;
}

std::string BodyTo23(std::string_view id, std::string_view body) {
    if (id == "TXXX") return UserTextBodyTo23(body);
    if (!id.empty() && id[0] == 'T') return TextBodyTo23(body);
    if (id == "COMM" || id == "USLT") return CommentBodyTo23(body);
    if (id == "APIC") return PictureBodyTo23(body);
    if (id == "WXXX") return UserUrlBodyTo23(body);
    if (id == "GEOB") return ObjectBodyTo23(body);
    if (id == "USER") return TermsBodyTo23(body);
    if (id == "SYLT") return SyncedTextBodyTo23(body);
    return std::string(body);
}

// --- version 2.4 ------------------------------------------------------------------

std::optional<TId3v2Frame> FrameFrom24(const TId3v2Frame& frame) {
    const auto status = static_cast<std::uint8_t>(frame.Flags >> 8);
    const auto format = static_cast<std::uint8_t>(frame.Flags & 0xFF);
    constexpr std::uint8_t kGrouping = 0x40, kCompressed = 0x08, kEncrypted = 0x04;
    if ((format & (kCompressed | kEncrypted)) || frame.Compressed || frame.Encrypted) return std::nullopt;
    // The group ID byte stands before the data in both versions.
    const std::size_t prefix = (format & kGrouping) ? 1 : 0;
    if (frame.Content.size() < prefix) return std::nullopt;
    std::string_view content = frame.Content;
    // 2.4 keeps the three status flags one bit lower than 2.3 does.
    auto flags = static_cast<std::uint16_t>(((status & 0x70) << 1) << 8);
    if (format & kGrouping) flags |= 0x0020;
    return MakeFrame(frame.Id, flags,
                     std::string(content.substr(0, prefix)) + BodyTo23(frame.Id, content.substr(prefix)));
}

// --- version 2.2 ------------------------------------------------------------------

// The 2.2 frames that have a 2.3 counterpart with the same content. PIC
// (another header) is converted below; LNK and CRM, whose contents differ,
// and every unlisted ID have no place in 2.3.
constexpr std::pair<const char*, const char*> k22To23[] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"}, {"EQU", "EQUA"},
    {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"POP", "POPM"}, {"REV", "RVRB"},
    {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"},
    {"TCO", "TCON"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"},
    {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"}, {"TOA", "TOPE"},
    {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"}, {"TP1", "TPE1"}, {"TP2", "TPE2"},
    {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"},
    {"TRK", "TRCK"}, {"TSI", "TSIZ"}, {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"},
    {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"}, {"WAF", "WOAF"},
    {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"}, {"WXX", "WXXX"},
};

std::string MimeOfImageFormat(std::string_view format) {
    std::string f;
    for (char c : format)
        if (c != '\0' && c != ' ') f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (f == "jpg") return "image/jpeg";
    if (f == "-->") return "-->";
    return "image/" + f;
}

std::optional<TId3v2Frame> FrameFrom22(const TId3v2Frame& frame) {
    if (frame.Id == "PIC") {
        // PIC: encoding, 3-letter image format, picture type, description, data.
        if (frame.Content.size() < 5) return std::nullopt;
        std::string_view c = frame.Content;
        return MakeFrame(
            "APIC", 0,
            std::string(c.substr(0, 1)) + MimeOfImageFormat(c.substr(1, 3)) + '\0' + std::string(c.substr(4)));
    }
    for (const auto& [from, to] : k22To23)
        if (frame.Id == from) return MakeFrame(to, 0, frame.Content);
    return std::nullopt;
}

// --- the new frames ---------------------------------------------------------------

void PutBigEndian32(std::string& out, std::uint64_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::string EncodedText(std::string_view text) {
    if (IsAscii(text)) return std::string(1, static_cast<char>(kLatin)) + std::string(text);
    return std::string(1, static_cast<char>(kUtf16Bom)) + EncodeUtf16WithBom(text);
}

// A URL frame holds ISO-8859-1 only: characters beyond ASCII go in as the
// percent-escaped UTF-8 bytes that browsers send for them.
std::string UrlBytes(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

void AppendFrame23(std::string& out, const TId3v2Frame& frame) {
    std::string id = frame.Id.substr(0, 4);
    id.resize(4, ' ');
    out += id;
    PutBigEndian32(out, frame.Content.size());
    out += static_cast<char>(frame.Flags >> 8);
    out += static_cast<char>(frame.Flags & 0xFF);
    out += frame.Content;
}

// COMM/USLT: is the description empty? (Then the frame is the one whose text
// Comment2/Lyric2 shows first.)
bool HasEmptyDescription(std::string_view content) {
    if (content.size() < 4) return true;
    const auto encoding = static_cast<std::uint8_t>(content[0]);
    std::size_t pos = 4;
    std::string_view d = ReadTerminated(content, pos, encoding);
    if (TerminatorWidth(encoding) == 2 && d.size() >= 2 &&
        ((d[0] == '\xFF' && d[1] == '\xFE') || (d[0] == '\xFE' && d[1] == '\xFF')))
        d.remove_prefix(2);
    return d.empty();
}

// TDRC "yyyy-MM-ddTHH:mm:ss" (any prefix): the 2.3 TDAT (ddMM) and TIME (HHmm) frames.
std::vector<TId3v2Frame> DateFramesOf(const TId3v2Frame& tdrc23) {
    std::vector<TId3v2Frame> out;
    std::string_view body = tdrc23.Content;
    if (body.empty()) return out;
    const std::string text =
        Decode(static_cast<std::uint8_t>(body[0]), SplitValues(body.substr(1), static_cast<std::uint8_t>(body[0]))[0]);
    auto digits = [&](std::size_t at, std::size_t n) {
        if (text.size() < at + n) return false;
        return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                           text.begin() + static_cast<std::ptrdiff_t>(at + n),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if (digits(5, 2) && digits(8, 2) && text[4] == '-' && text[7] == '-')
        out.push_back(MakeFrame("TDAT", 0, std::string(1, '\0') + text.substr(8, 2) + text.substr(5, 2)));
    if (!out.empty() && text.size() >= 16 && text[10] == 'T' && digits(11, 2) && text[13] == ':' && digits(14, 2))
        out.push_back(MakeFrame("TIME", 0, std::string(1, '\0') + text.substr(11, 2) + text.substr(14, 2)));
    return out;
}

std::string LanguageOf(const TId3v2Frame* frame) {
    if (frame && frame->Content.size() >= 4) return frame->Content.substr(1, 3);
    return std::string(3, '\0');
}

}  // namespace

TId3v2Frame MakeFrame(std::string id, std::uint16_t flags, std::string content) {
    TId3v2Frame frame;
    frame.Id = std::move(id);
    frame.Flags = flags;
    frame.Content = std::move(content);
    return frame;
}

std::optional<TId3v2Frame> ConvertFrameTo23(std::uint8_t version, const TId3v2Frame& frame) {
    if (version == 2) return FrameFrom22(frame);
    if (version == 4) return FrameFrom24(frame);
    return frame;
}

std::string SerializeFrame23(const TId3v2Frame& frame) {
    std::string out;
    AppendFrame23(out, frame);
    return out;
}

std::string NewFrameContent(TFrameKind kind, std::string_view text, std::string_view language) {
    switch (kind) {
        case TFrameKind::Url:
            return UrlBytes(text);
        case TFrameKind::CommentOrLyric: {
            const bool ascii = IsAscii(text);
            std::string out(1, static_cast<char>(ascii ? kLatin : kUtf16Bom));
            out += std::string(language.substr(0, 3));
            out.resize(4, '\0');
            if (ascii) return out + '\0' + std::string(text);
            return out + EncodeUtf16WithBom("") + kWideTerminator + EncodeUtf16WithBom(text);
        }
        case TFrameKind::Text:
            break;
    }
    return EncodedText(text);
}

std::string BuildId3v2Tag(const std::array<TTagValue, kId3v2FieldCount>& values, std::uint8_t oldVersion,
                          const std::vector<TId3v2Frame>& oldFrames) {
    // The old frames in the 2.3 layout; `carry[i]` says whether frame i goes
    // into the new tag after the 25.
    std::vector<TId3v2Frame> old;
    for (const TId3v2Frame& f : oldFrames) {
        // A frame cut short by the end of the tag or the file is damaged.
        if (f.Truncated) continue;
        if (auto converted = ConvertFrameTo23(oldVersion, f)) old.push_back(std::move(*converted));
    }
    std::vector<bool> carry(old.size(), true);
    for (std::size_t i = 0; i < old.size(); ++i)
        if (old[i].Flags & kTagAlterDiscard23) carry[i] = false;  // its maker asked for that

    auto firstWith = [&](std::string_view id, auto&& accept) -> std::ptrdiff_t {
        for (std::size_t i = 0; i < old.size(); ++i)
            if (old[i].Id == id && accept(old[i])) return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    auto any = [](const TId3v2Frame&) { return true; };

    // In a 2.4 tag without TYER the year came from TDRC; 2.3 keeps the year
    // in TYER and the day and time in TDAT and TIME.
    std::ptrdiff_t tdrc = -1;
    if (oldVersion == 4 && firstWith("TYER", any) < 0) tdrc = firstWith("TDRC", any);

    std::string frames("ID3\0\0\0\0\0\0\0", kHeaderSize);
    for (std::size_t i = 0; i < kId3v2FieldCount; ++i) {
        const TId3v2FrameInfo& info = Id3v2KnownFrames[i];
        const TTagValue& value = values[i];
        const std::string_view id = info.Id;

        // The old frame this value replaces.
        const TId3v2Frame* source = nullptr;
        if (info.Kind == TFrameKind::Text) {
            for (std::size_t k = 0; k < old.size(); ++k)
                if (old[k].Id == id) carry[k] = false;
        } else {
            std::ptrdiff_t k = -1;
            if (info.Kind == TFrameKind::CommentOrLyric)
                k = firstWith(id, [](const TId3v2Frame& f) { return HasEmptyDescription(f.Content); });
            if (k < 0) k = firstWith(id, any);
            if (k >= 0) {
                source = &old[static_cast<std::size_t>(k)];
                // A described frame whose text the user replaced stays: the new
                // frame, without a description, is the one read first.
                const bool keepDescribed =
                    info.Kind == TFrameKind::CommentOrLyric && value.Changed() && !HasEmptyDescription(source->Content);
                if (!keepDescribed) carry[static_cast<std::size_t>(k)] = false;
            }
        }

        std::optional<TId3v2Frame> frame;
        const bool yearFrom24 = info.Field == TId3v2Field::Year2 && value.Read.Version == 4;
        if (!value.Changed() && value.Read.Present && !yearFrom24) {
            TId3v2Frame read = MakeFrame(info.Id, value.Read.Version == 2 ? 0 : value.Read.Flags, value.Read.Content);
            frame = value.Read.Version == 4 ? ConvertFrameTo23(4, read) : std::optional<TId3v2Frame>(read);
        }
        if (!frame && !value.Text.empty()) {
            const std::string language =
                info.Kind == TFrameKind::CommentOrLyric ? LanguageOf(source) : std::string(3, '\0');
            frame = MakeFrame(info.Id, info.Field == TId3v2Field::Encoder2 ? kEncoderFlags : std::uint16_t{0},
                              NewFrameContent(info.Kind, value.Text, language));
        }
        if (frame) AppendFrame23(frames, *frame);
    }

    const bool yearWritten = !values[static_cast<std::size_t>(TId3v2Field::Year2)].Text.empty();
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (static_cast<std::ptrdiff_t>(i) == tdrc) {
            if (yearWritten)
                for (const TId3v2Frame& f : DateFramesOf(old[i])) AppendFrame23(frames, f);
            continue;
        }
        if (carry[i]) AppendFrame23(frames, old[i]);
    }

    // The header, written first as a placeholder: version 2.3, no flags, and
    // the synchsafe size of what follows it.
    const std::uint64_t body = frames.size() - kHeaderSize;
    frames[3] = '\x03';
    for (std::size_t i = 0; i < 4; ++i) frames[6 + i] = static_cast<char>((body >> (21 - 7 * i)) & 0x7F);
    return frames;
}

}  // namespace varnel::tags
