#include "tags/Id3v2Writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "tags/TextCodec.h"

namespace varnel::tags {

namespace {

using namespace frame_flags;

constexpr std::uint16_t kEncoderFlags = kFileAlterDiscard23;  // discard when the audio is altered
const char kUtf16Byte = static_cast<char>(TTextEncoding::Utf16);

// --- text inside frame contents -------------------------------------------------

// UTF-8 and UTF-16BE are unknown to 2.3: such texts become UTF-16 with a
// byte-order mark.
bool NeedsWide(TTextEncoding encoding) { return encoding == TTextEncoding::Utf16Be || encoding == TTextEncoding::Utf8; }

// Several values become one joined with "/", the way a 2.3 tag holds them;
// genre references take their 2.3 form.
std::string Join23(std::string_view id, const std::vector<std::string>& values) {
    if (id == "TCON") return GenreForm23(values);
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += '/';
        out += values[i];
    }
    return out;
}

// A 2.4 text frame in the 2.3 form.
std::string TextBodyTo23(std::string_view id, std::string_view body) {
    if (body.empty()) return std::string(body);
    const TTextEncoding encoding = EncodingOf(body[0]);
    const std::vector<std::string_view> values = SplitValues(body.substr(1), encoding);
    const bool single = values.size() <= 1;
    if (!NeedsWide(encoding) && single && id != "TCON") return std::string(body);
    if (encoding == TTextEncoding::Latin1) {
        // Single-byte values are joined as they stand, in their own code page.
        const std::string joined = Join23(id, {values.begin(), values.end()});
        if (single && joined == (values.empty() ? std::string_view() : values[0])) return std::string(body);
        return std::string(body.substr(0, 1)) + joined;
    }
    TTextDecoder decode(encoding);
    std::vector<std::string> decoded;
    for (const std::string_view v : values) decoded.push_back(decode(v));
    const std::string joined = Join23(id, decoded);
    if (!NeedsWide(encoding) && single && joined == (decoded.empty() ? std::string() : decoded[0]))
        return std::string(body);
    return kUtf16Byte + EncodeWide(joined);
}

// TXXX: a description, then the value (a list in 2.4).
std::string UserTextBodyTo23(std::string_view body) {
    if (body.empty()) return std::string(body);
    const TTextEncoding encoding = EncodingOf(body[0]);
    const TTerminated description = SplitTerminated(body.substr(1), encoding);
    const std::vector<std::string_view> values = SplitValues(description.Rest, encoding);
    if (!NeedsWide(encoding) && values.size() <= 1) return std::string(body);
    if (encoding == TTextEncoding::Latin1)
        return std::string(body.substr(0, body.size() - description.Rest.size())) +
               Join23("TXXX", {values.begin(), values.end()});
    TTextDecoder decode(encoding);
    const std::string decodedDescription = decode(description.Value);
    std::vector<std::string> decoded;
    for (const std::string_view v : values) decoded.push_back(decode(v));
    return kUtf16Byte + EncodeWide(decodedDescription) + kWideTerminator + EncodeWide(Join23("TXXX", decoded));
}

// COMM and USLT: encoding, language, description, text.
std::string CommentBodyTo23(std::string_view body) {
    if (body.size() < 4 || !NeedsWide(EncodingOf(body[0]))) return std::string(body);
    const TTextEncoding encoding = EncodingOf(body[0]);
    TTextDecoder decode(encoding);
    const TTerminated description = SplitTerminated(body.substr(4), encoding);
    const TTerminated text = SplitTerminated(description.Rest, encoding);
    return kUtf16Byte + std::string(body.substr(1, 3)) + EncodeWide(decode(description.Value)) + kWideTerminator +
           EncodeWide(decode(text.Value));
}

// APIC: encoding, MIME type, picture type, description, data.
std::string PictureBodyTo23(std::string_view body) {
    if (body.empty() || !NeedsWide(EncodingOf(body[0]))) return std::string(body);
    const TTextEncoding encoding = EncodingOf(body[0]);
    const TTerminated mime = SplitTerminated(body.substr(1), TTextEncoding::Latin1);
    if (mime.Rest.empty()) return std::string(body);
    const TTerminated description = SplitTerminated(mime.Rest.substr(1), encoding);
    return kUtf16Byte + std::string(mime.Value) + '\0' + mime.Rest[0] +
           EncodeWide(DecodeText(encoding, description.Value)) + kWideTerminator + std::string(description.Rest);
}

// WXXX: encoding, description, URL.
std::string UserUrlBodyTo23(std::string_view body) {
    if (body.empty() || !NeedsWide(EncodingOf(body[0]))) return std::string(body);
    const TTextEncoding encoding = EncodingOf(body[0]);
    const TTerminated description = SplitTerminated(body.substr(1), encoding);
    return kUtf16Byte + EncodeWide(DecodeText(encoding, description.Value)) + kWideTerminator +
           std::string(description.Rest);
}

// GEOB: encoding, MIME type, file name, description, data.
std::string ObjectBodyTo23(std::string_view body) {
    if (body.empty() || !NeedsWide(EncodingOf(body[0]))) return std::string(body);
    const TTextEncoding encoding = EncodingOf(body[0]);
    TTextDecoder decode(encoding);
    const TTerminated mime = SplitTerminated(body.substr(1), TTextEncoding::Latin1);
    const TTerminated fileName = SplitTerminated(mime.Rest, encoding);
    const TTerminated description = SplitTerminated(fileName.Rest, encoding);
    return kUtf16Byte + std::string(mime.Value) + '\0' + EncodeWide(decode(fileName.Value)) + kWideTerminator +
           EncodeWide(decode(description.Value)) + kWideTerminator + std::string(description.Rest);
}

// USER: encoding, language, text.
std::string TermsBodyTo23(std::string_view body) {
    if (body.size() < 4 || !NeedsWide(EncodingOf(body[0]))) return std::string(body);
    const TTextEncoding encoding = EncodingOf(body[0]);
    return kUtf16Byte + std::string(body.substr(1, 3)) +
           EncodeWide(DecodeText(encoding, SplitTerminated(body.substr(4), encoding).Value));
}

// SYLT: encoding, language, time-stamp format, content type, descriptor, then
// pairs of a text and its 4-byte time stamp.
std::string SyncedTextBodyTo23(std::string_view body) {
    if (body.size() < 6 || !NeedsWide(EncodingOf(body[0]))) return std::string(body);
    const TTextEncoding encoding = EncodingOf(body[0]);
    TTextDecoder decode(encoding);
    TTerminated t = SplitTerminated(body.substr(6), encoding);
    std::string out = kUtf16Byte + std::string(body.substr(1, 5)) + EncodeWide(decode(t.Value)) + kWideTerminator;
    while (!t.Rest.empty()) {
        t = SplitTerminated(t.Rest, encoding);
        out += EncodeWide(decode(t.Value)) + kWideTerminator + std::string(t.Rest.substr(0, 4));
        t.Rest.remove_prefix(std::min<std::size_t>(4, t.Rest.size()));
    }
    return out;
}

std::string BodyTo23(std::string_view id, std::string_view body) {
    if (id == "TXXX") return UserTextBodyTo23(body);
    if (!id.empty() && id[0] == 'T') return TextBodyTo23(id, body);
    if (id == "COMM" || id == "USLT") return CommentBodyTo23(body);
    if (id == "APIC") return PictureBodyTo23(body);
    if (id == "WXXX") return UserUrlBodyTo23(body);
    if (id == "GEOB") return ObjectBodyTo23(body);
    if (id == "USER") return TermsBodyTo23(body);
    if (id == "SYLT") return SyncedTextBodyTo23(body);
    return std::string(body);
}

// --- version 2.4 ------------------------------------------------------------------

// The extra bytes stand in another order: 2.4 has the group byte, the
// encryption method and the data length; 2.3 the decompressed size, the
// method and the group byte. A compressed frame that is not encrypted is
// inflated and converted like any other; an encrypted one keeps its data as
// it is (so does a compressed one that cannot be inflated), and 2.3 readers
// undo both the same way.
std::optional<TId3v2Frame> FrameFrom24(const TId3v2Frame& frame) {
    const bool grouped = (frame.Flags & kGrouped24) != 0;
    const bool encrypted = (frame.Flags & kEncrypted24) != 0;
    bool compressed = (frame.Flags & kCompressed24) != 0;
    const std::size_t prefix = (grouped ? 1 : 0) + (encrypted ? 1 : 0);
    if (frame.Content.size() < prefix) return std::nullopt;
    const std::string_view content = frame.Content;
    std::string_view data = content.substr(prefix);
    std::optional<std::string> inflated;
    if (compressed && !encrypted) {
        inflated = Inflate(data, frame.DataLength.value_or(kMaxId3v2TagSize));
        if (inflated) {
            data = *inflated;
            compressed = false;
        }
    }
    // Without its data length a compressed frame cannot say its 2.3 size.
    if (compressed && !frame.DataLength) return std::nullopt;
    auto flags = static_cast<std::uint16_t>((frame.Flags & kStatus24) << 1);
    std::string head;
    if (compressed) {
        flags |= kCompressed23;
        AppendBigEndian32(head, *frame.DataLength);
    }
    if (encrypted) {
        flags |= kEncrypted23;
        head += content[grouped ? 1 : 0];
    }
    if (grouped) {
        flags |= kGrouped23;
        head += content[0];
    }
    const bool opaque = compressed || encrypted;
    TId3v2Frame out = MakeFrame(frame.Id, flags, head + (opaque ? std::string(data) : BodyTo23(frame.Id, data)));
    out.DataOffset = head.size();
    if (compressed) out.DataLength = frame.DataLength;
    out.Compressed = compressed;
    out.Encrypted = encrypted;
    return out;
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
    AppendBigEndian32(out, static_cast<std::uint32_t>(frame.Content.size()));
    out += static_cast<char>(frame.Flags >> 8);
    out += static_cast<char>(frame.Flags & 0xFF);
    out += frame.Content;
}

// TDRC "yyyy-MM-ddTHH:mm:ss" (any prefix): the 2.3 TDAT (ddMM) and TIME (HHmm) frames.
std::vector<TId3v2Frame> DateFramesOf(const TId3v2Frame& tdrc23) {
    std::vector<TId3v2Frame> out;
    std::string_view body = tdrc23.Content;
    if (body.empty()) return out;
    const std::string text = DecodeFirstValue(EncodingOf(body[0]), body.substr(1));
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

// The picture edits over the old frames: `replaced[i]` is the new APIC that
// takes old frame i's place, `appended` the new ones that had no old frame of
// their type to replace.
struct TPicturePlan {
    std::vector<const TId3v2Frame*> Replaced;
    std::vector<const TPictureEdit*> Appended;
};

TPicturePlan PlanPictures(const std::vector<TId3v2Frame>& old, std::vector<bool>& carry,
                          const std::vector<TPictureEdit>& edits) {
    TPicturePlan plan;
    plan.Replaced.assign(old.size(), nullptr);
    if (edits.empty()) return plan;
    std::vector<std::optional<std::uint8_t>> types(old.size());
    for (std::size_t i = 0; i < old.size(); ++i)
        if (old[i].Id == "APIC") types[i] = PictureTypeOf23(old[i]);
    auto appendedOf = [&](std::uint8_t type) {
        return std::find_if(plan.Appended.begin(), plan.Appended.end(),
                            [type](const TPictureEdit* e) { return e->Type == type; });
    };
    for (const TPictureEdit& edit : edits) {
        const bool all = edit.Kind == TPictureEdit::TKind::RemoveAll;
        bool placed = false;
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (old[i].Id != "APIC" || !carry[i] || (!all && types[i] != edit.Type)) continue;
            plan.Replaced[i] = nullptr;
            if (edit.Kind == TPictureEdit::TKind::Set && !placed && edit.Frame) {
                plan.Replaced[i] = edit.Frame.get();
                placed = true;
            } else {
                carry[i] = false;
            }
        }
        if (all) {
            plan.Appended.clear();
            continue;
        }
        const auto appended = appendedOf(edit.Type);
        if (appended != plan.Appended.end()) {
            if (edit.Kind == TPictureEdit::TKind::Set && !placed && edit.Frame)
                *appended = &edit;
            else
                plan.Appended.erase(appended);
        } else if (edit.Kind == TPictureEdit::TKind::Set && !placed && edit.Frame) {
            plan.Appended.push_back(&edit);
        }
    }
    return plan;
}

std::string LanguageOf(const TId3v2Frame* frame) {
    if (frame && frame->Data().size() >= 4) return std::string(frame->Data().substr(1, 3));
    return std::string(kUnknownLanguage);
}

}  // namespace

bool PictureEditsChangeNothing(std::uint8_t oldVersion, const std::vector<TId3v2Frame>& oldFrames,
                               const std::vector<TPictureEdit>& pictureEdits) {
    std::vector<std::optional<std::uint8_t>> types;  // of the old pictures
    for (const TId3v2Frame& f : oldFrames) {
        if (f.Id != "APIC" && f.Id != "PIC") continue;
        if (const auto converted = ConvertFrameTo23(oldVersion, f); converted && converted->Id == "APIC")
            types.push_back(PictureTypeOf23(*converted));
    }
    return std::all_of(pictureEdits.begin(), pictureEdits.end(), [&](const TPictureEdit& edit) {
        switch (edit.Kind) {
            case TPictureEdit::TKind::Set: return false;
            case TPictureEdit::TKind::RemoveAll: return types.empty();
            case TPictureEdit::TKind::Remove: return std::find(types.begin(), types.end(), edit.Type) == types.end();
        }
        return false;
    });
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
        case TFrameKind::Url: return UrlBytes(text);
        case TFrameKind::CommentOrLyric: {
            const bool ascii = IsAscii(text);
            std::string out(1, ascii ? static_cast<char>(TTextEncoding::Latin1) : kUtf16Byte);
            out += std::string(language.substr(0, 3));
            out.resize(4, '\0');
            if (ascii) return out + '\0' + std::string(text);
            return out + EncodeWide("") + kWideTerminator + EncodeWide(text);
        }
        case TFrameKind::Text: break;
    }
    return EncodeNewText(text);
}

std::string BuildId3v2Tag(const std::array<TTagValue, kId3v2FieldCount>& values, std::uint8_t oldVersion,
                          const std::vector<TId3v2Frame>& oldFrames, const std::vector<TPictureEdit>& pictureEdits) {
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

    auto firstWith = [&](std::string_view id) -> std::ptrdiff_t {
        for (std::size_t i = 0; i < old.size(); ++i)
            if (old[i].Id == id) return static_cast<std::ptrdiff_t>(i);
        return -1;
    };

    // In a 2.4 tag without TYER the year came from TDRC; 2.3 keeps the year
    // in TYER and the day and time in TDAT and TIME.
    std::ptrdiff_t tdrc = -1;
    if (oldVersion == 4 && firstWith("TYER") < 0) tdrc = firstWith("TDRC");
    // A year the user changed leaves no other date behind that says otherwise;
    // one the user cleared takes its day and time along.
    const TTagValue& year = values[static_cast<std::size_t>(TId3v2Field::Year2)];
    if (year.Changed()) {
        for (std::size_t i = 0; i < old.size(); ++i) {
            const std::string_view id = old[i].Id;
            if (id == "TDRC" || (year.Text.empty() && (id == "TDAT" || id == "TIME"))) carry[i] = false;
        }
    }

    std::string frames("ID3\0\0\0\0\0\0\0", kId3v2HeaderSize);
    for (std::size_t i = 0; i < kId3v2FieldCount; ++i) {
        const TId3v2FrameInfo& info = Id3v2KnownFrames[i];
        const TTagValue& value = values[i];
        const std::string_view id = info.Id;
        // A value from a compressed or encrypted frame that the user left
        // alone: its frames stay as they were, with the other frames (a
        // compressed 2.4 one inflated on the way).
        const bool opaque =
            !value.Changed() && value.Read.Present && IsOpaqueFrame(value.Read.Version, value.Read.Flags);

        // The old frame this value replaces.
        const TId3v2Frame* source = nullptr;
        // A text the user left alone keeps every frame of its ID, in their
        // order right after the one it was read from; a changed one replaces
        // them all with one.
        const bool unchanged = !value.Changed() && value.Read.Present;
        std::vector<const TId3v2Frame*> duplicates;
        if (info.Kind == TFrameKind::Text) {
            bool first = true;
            for (std::size_t k = 0; k < old.size(); ++k) {
                if (old[k].Id != id || opaque) continue;
                if (unchanged && !first) duplicates.push_back(&old[k]);
                carry[k] = false;
                first = false;
            }
        } else {
            const std::optional<std::size_t> k =
                info.Kind == TFrameKind::CommentOrLyric
                    ? ShownCommentOrLyric(old, id, info.Field == TId3v2Field::Comment2)
                    : (firstWith(id) < 0 ? std::nullopt : std::optional<std::size_t>(firstWith(id)));
            if (k) {
                source = &old[*k];
                // A described frame whose text the user replaced stays: the new
                // frame, without a description, is the one read first.
                const bool keepDescribed = info.Kind == TFrameKind::CommentOrLyric && value.Changed() &&
                                           !value.Text.empty() && !HasEmptyDescription(*source);
                if (!keepDescribed && !opaque) carry[*k] = false;
            }
        }

        std::optional<TId3v2Frame> frame;
        const bool yearFrom24 = info.Field == TId3v2Field::Year2 && value.Read.Version == 4;
        if (unchanged && !yearFrom24 && !opaque) {
            TId3v2Frame read = MakeFrame(info.Id, value.Read.Version == 2 ? 0 : value.Read.Flags, value.Read.Content);
            frame = value.Read.Version == 4 ? ConvertFrameTo23(4, read) : std::optional<TId3v2Frame>(read);
        }
        if (!frame && !value.Text.empty() && !opaque) {
            const std::string language = LanguageOf(source);
            frame = MakeFrame(info.Id, info.Field == TId3v2Field::Encoder2 ? kEncoderFlags : std::uint16_t{0},
                              NewFrameContent(info.Kind, value.Text, language));
        }
        if (frame) AppendFrame23(frames, *frame);
        for (const TId3v2Frame* duplicate : duplicates) AppendFrame23(frames, *duplicate);
    }

    const TPicturePlan pictures = PlanPictures(old, carry, pictureEdits);
    for (const TPictureEdit* edit : pictures.Appended) AppendFrame23(frames, *edit->Frame);

    for (std::size_t i = 0; i < old.size(); ++i) {
        if (static_cast<std::ptrdiff_t>(i) == tdrc) {
            if (!year.Text.empty())
                for (const TId3v2Frame& f : DateFramesOf(old[i])) AppendFrame23(frames, f);
            continue;
        }
        if (carry[i]) AppendFrame23(frames, pictures.Replaced[i] ? *pictures.Replaced[i] : old[i]);
    }

    // The header, written first as a placeholder: version 2.3, no flags, and
    // the synchsafe size of what follows it.
    std::string size;
    AppendSynchsafe32(size, static_cast<std::uint32_t>((frames.size() - kId3v2HeaderSize) & 0x0FFFFFFF));
    frames[3] = '\x03';
    frames.replace(6, 4, size);
    return frames;
}

}  // namespace varnel::tags
