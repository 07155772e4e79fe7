#include "tags/formats/FormatFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>
#include <utility>

#include <taglib/apefile.h>
#include <taglib/apeitem.h>
#include <taglib/apeproperties.h>
#include <taglib/apetag.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/flacproperties.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4properties.h>
#include <taglib/mp4tag.h>
#include <taglib/opusfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/wavpackproperties.h>
#include <taglib/xiphcomment.h>

#include "tags/FileReader.h"
#include "tags/FileRewrite.h"
#include "tags/PosixRewriteIo.h"
#include "tags/TextCodec.h"
#include "tags/formats/PieceStream.h"

namespace varnel::tags::formats {
namespace {

std::string Utf8(const TagLib::String& s) { return s.to8Bit(true); }
TagLib::String FromUtf8(const std::string& s) { return TagLib::String(s, TagLib::String::UTF8); }
std::string Bytes(const TagLib::ByteVector& v) { return std::string(v.data(), v.size()); }
TagLib::ByteVector ByteVectorOf(const std::string& s) {
    return TagLib::ByteVector(s.data(), static_cast<unsigned int>(s.size()));
}

std::unique_ptr<TagLib::File> OpenTagLib(TAudioFormat format, TagLib::IOStream* stream, bool readProperties) {
    switch (format) {
        case TAudioFormat::Flac:
            return std::make_unique<TagLib::FLAC::File>(stream, TagLib::ID3v2::FrameFactory::instance(),
                                                        readProperties);
        case TAudioFormat::OggVorbis: return std::make_unique<TagLib::Ogg::Vorbis::File>(stream, readProperties);
        case TAudioFormat::OggOpus: return std::make_unique<TagLib::Ogg::Opus::File>(stream, readProperties);
        case TAudioFormat::Mp4: return std::make_unique<TagLib::MP4::File>(stream, readProperties);
        case TAudioFormat::Ape: return std::make_unique<TagLib::APE::File>(stream, readProperties);
        case TAudioFormat::WavPack: return std::make_unique<TagLib::WavPack::File>(stream, readProperties);
        case TAudioFormat::Mp3:
        case TAudioFormat::Unknown: break;
    }
    return nullptr;
}

// The Vorbis comment of the file, created when asked for one to write into.
TagLib::Ogg::XiphComment* XiphOf(TagLib::File& file, bool create) {
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(&file)) return flac->xiphComment(create);
    if (auto* ogg = dynamic_cast<TagLib::Ogg::Vorbis::File*>(&file)) return ogg->tag();
    if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(&file)) return opus->tag();
    return nullptr;
}

TagLib::APE::Tag* ApeOf(TagLib::File& file, bool create) {
    if (auto* ape = dynamic_cast<TagLib::APE::File*>(&file)) return ape->APETag(create);
    if (auto* wv = dynamic_cast<TagLib::WavPack::File*>(&file)) return wv->APETag(create);
    return nullptr;
}

TagLib::MP4::Tag* Mp4Of(TagLib::File& file) {
    auto* mp4 = dynamic_cast<TagLib::MP4::File*>(&file);
    return mp4 != nullptr && mp4->hasMP4Tag() ? mp4->tag() : nullptr;
}

// APEv2 keys where TagLib's property names differ from them.
std::string ApeKey(std::string_view property) {
    if (property == "TRACKNUMBER") return "TRACK";
    if (property == "DATE") return "YEAR";
    if (property == "ALBUMARTIST") return "ALBUM ARTIST";
    return std::string(property);
}

// APEv2 cover items by picture type; other types share one key.
constexpr std::string_view kApeFront = "COVER ART (FRONT)";
constexpr std::string_view kApeBack = "COVER ART (BACK)";
constexpr std::string_view kApeOther = "COVER ART (OTHER)";
std::string_view ApeCoverKey(std::uint8_t type) {
    return type == kFrontCover ? kApeFront : type == 4 ? kApeBack : kApeOther;
}

TPicture PictureOf(const TagLib::FLAC::Picture& p) {
    TPicture out;
    out.Type = static_cast<std::uint8_t>(p.type());
    out.Mime = Utf8(p.mimeType());
    out.Description = Utf8(p.description());
    out.Data = Bytes(p.data());
    return out;
}

TagLib::FLAC::Picture* FlacPicture(const TPicture& p) {
    auto* out = new TagLib::FLAC::Picture;
    out->setType(static_cast<TagLib::FLAC::Picture::Type>(p.Type));
    out->setMimeType(FromUtf8(p.Mime.empty() ? ImageMime(p.Data) : p.Mime));
    out->setDescription(FromUtf8(p.Description));
    out->setData(ByteVectorOf(p.Data));
    const TImageSize size = ImageSizeOf(p.Data);
    out->setWidth(static_cast<int>(size.Width));
    out->setHeight(static_cast<int>(size.Height));
    return out;
}

std::uint32_t LittleEndian32(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<std::uint8_t>(s[at + i]);
    return v;
}

// The fields of a Vorbis comment body (vendor, count, then KEY=value
// entries) whose values are no valid UTF-8, by field. A body cut short gives
// what it held.
void ReadRawComments(std::string_view body, std::map<TId3v2Field, std::string>& raw) {
    std::size_t at = 0;
    auto next = [&](std::string_view& out) {
        if (body.size() - at < 4) return false;
        const std::uint32_t n = LittleEndian32(body, at);
        at += 4;
        if (body.size() - at < n) return false;
        out = body.substr(at, n);
        at += n;
        return true;
    };
    std::string_view vendor;
    if (!next(vendor) || body.size() - at < 4) return;
    std::uint32_t count = LittleEndian32(body, at);
    at += 4;
    for (std::string_view entry; count-- > 0 && next(entry);) {
        const std::size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view value = entry.substr(eq + 1);
        if (IsValidUtf8(value)) continue;
        if (const auto field = FieldOfProperty(entry.substr(0, eq)); field && !raw.count(*field))
            raw.emplace(*field, std::string(value));
    }
}

// The VORBIS_COMMENT block of a FLAC stream, found by walking the metadata
// block headers from `start` (behind an ID3v2 tag, where there is one).
std::string FlacCommentBody(int fd, std::uint64_t start) {
    // One read of the stream's first bytes serves the walk in a typical
    // file; what lies behind them is read where it is.
    constexpr std::size_t kWindow = 16 * 1024;
    std::string window(kWindow, '\0');
    const ssize_t got = ::pread(fd, window.data(), kWindow, static_cast<off_t>(start));
    window.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    auto bytesAt = [&](std::uint64_t at, std::size_t n) {
        if (at - start + n <= window.size()) return window.substr(static_cast<std::size_t>(at - start), n);
        std::string out(n, '\0');
        const ssize_t r = ::pread(fd, out.data(), n, static_cast<off_t>(at));
        out.resize(r > 0 ? static_cast<std::size_t>(r) : 0);
        return out;
    };
    constexpr std::size_t kMaxBlocks = 1024;
    std::uint64_t at = start + 4;
    for (std::size_t i = 0; i < kMaxBlocks; ++i) {
        const std::string header = bytesAt(at, 4);
        if (header.size() != 4) return {};
        const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(header[k]); };
        const std::uint32_t length = (std::uint32_t{byte(1)} << 16) | (std::uint32_t{byte(2)} << 8) | byte(3);
        if ((byte(0) & 0x7F) == 4) return bytesAt(at + 4, length);
        if (byte(0) & 0x80) return {};
        at += 4 + length;
    }
    return {};
}

// The first bytes of an Ogg stream's second packet (the comment header):
// the first page holds the identification header alone, the second page's
// data starts with the comment header.
std::string OggCommentStart(int fd) {
    constexpr std::size_t kHeader = 27;
    auto pageData = [fd](std::uint64_t page, std::uint64_t& end) {
        unsigned char h[kHeader + 255];
        const ssize_t n = ::pread(fd, h, sizeof h, static_cast<off_t>(page));
        if (n < static_cast<ssize_t>(kHeader) || std::string_view(reinterpret_cast<char*>(h), 4) != "OggS")
            return false;
        const std::size_t segments = h[26];
        if (static_cast<std::size_t>(n) < kHeader + segments) return false;
        std::uint64_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += h[kHeader + i];
        end = page + kHeader + segments;  // where the page's data starts
        end += body;
        return true;
    };
    std::uint64_t second = 0, secondEnd = 0;
    if (!pageData(0, second) || !pageData(second, secondEnd)) return {};
    unsigned char segments = 0;
    if (::pread(fd, &segments, 1, static_cast<off_t>(second + 26)) != 1) return {};
    std::string out(4096, '\0');
    const ssize_t n = ::pread(fd, out.data(), out.size(), static_cast<off_t>(second + kHeader + segments));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

// How many fields a comment header (behind its `skip` signature bytes)
// declares; nothing when the bytes end before the count.
std::optional<std::uint32_t> DeclaredCount(std::string_view packet, std::size_t skip) {
    if (packet.size() < skip + 4) return std::nullopt;
    const std::uint64_t vendor = LittleEndian32(packet, skip);
    if (packet.size() < skip + 8 + vendor) return std::nullopt;
    return LittleEndian32(packet, skip + 4 + static_cast<std::size_t>(vendor));
}

std::string JoinValues(const TagLib::StringList& values) {
    std::string out;
    for (const TagLib::String& v : values) {
        if (!out.empty()) out += "; ";
        out += Utf8(v);
    }
    return out;
}

std::uint64_t BigEndian(const char* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<std::uint8_t>(p[i]);
    return v;
}

// Whether the chunk offset tables (stco, co64) of the MP4 atoms in
// [begin, end) hold no more entries than their atoms have room for. TagLib
// shifts every entry when the tag grows, trusting the count: a damaged count
// of four billion would keep it busy for minutes.
bool Mp4OffsetTablesFit(const char* data, std::size_t begin, std::size_t end, int depth = 0) {
    // The atoms TagLib looks into for them, as it parses them.
    static constexpr std::string_view kContainers[] = {"moov", "udta", "mdia", "meta", "ilst", "stbl",
                                                       "minf", "moof", "traf", "trak", "stsd"};
    if (depth > 16) return false;
    for (std::size_t at = begin; at + 8 <= end;) {
        std::uint64_t size = BigEndian(data + at, 4);
        std::size_t header = 8;
        if (size == 1) {
            if (at + 16 > end) return false;
            size = BigEndian(data + at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        // TagLib keeps an atom whose size is damaged, and trusts what it reads
        // behind it.
        if (size < header || size > end - at) return false;
        const std::string_view type(data + at + 4, 4);
        const std::size_t payload = at + header;
        const std::size_t next = at + static_cast<std::size_t>(size);
        if (type == "stco" || type == "co64") {
            if (payload + 8 > next) return false;
            const std::uint64_t count = BigEndian(data + payload + 4, 4);
            if (count * (type == "stco" ? 4 : 8) > next - payload - 8) return false;
        } else if (std::find(std::begin(kContainers), std::end(kContainers), type) != std::end(kContainers)) {
            // meta is mostly a full atom (version and flags come before its
            // children; some writers leave them out, and its first child
            // then follows at once), stsd one with an entry count too.
            std::size_t skip = type == "stsd" ? 8 : 0;
            if (type == "meta") {
                const std::string_view first =
                    payload + 8 <= next ? std::string_view(data + payload + 4, 4) : std::string_view();
                skip =
                    first == "hdlr" || first == "ilst" || first == "mhdr" || first == "ctry" || first == "lang" ? 0 : 4;
            }
            const std::size_t children = payload + skip;
            if (children <= next && !Mp4OffsetTablesFit(data, children, next, depth + 1)) return false;
        }
        at = next;
    }
    return true;
}

// The same over the file's top-level atoms, reading only the headers and
// the movie and fragment atoms that hold the tables. An atom whose size
// reaches past the file fails too: TagLib takes it as empty and then writes
// its offsets with nothing to bound them.
bool Mp4OffsetTablesFit(TFileRewrite& file, std::int64_t length) {
    constexpr std::uint64_t kMaxMovieAtom = 256u << 20;
    for (std::int64_t at = 0; at + 8 <= length;) {
        const std::string header = file.ReadString(at, 16);
        if (header.size() < 8) return true;
        std::uint64_t size = BigEndian(header.data(), 4);
        if (size == 1) {
            if (header.size() < 16) return false;
            size = BigEndian(header.data() + 8, 8);
        } else if (size == 0) {
            size = static_cast<std::uint64_t>(length - at);
        }
        if (size < 8 || size > static_cast<std::uint64_t>(length - at)) return false;
        const std::string_view type(header.data() + 4, 4);
        if (type == "moov" || type == "moof") {
            if (size > kMaxMovieAtom) return false;
            const std::string atom = file.ReadString(at, static_cast<std::size_t>(size));
            if (!Mp4OffsetTablesFit(atom.data(), 0, atom.size())) return false;
        }
        at += static_cast<std::int64_t>(size);
    }
    return true;
}

// A stream whose header gives no sample rate is no audio TagLib could read:
// only the signature was there. The load refuses such a file, and a save
// never makes one.
bool HasAudio(TagLib::File& file) {
    return file.isValid() && file.audioProperties() != nullptr && file.audioProperties()->sampleRate() > 0;
}

[[noreturn]] void Refuse(const std::string& fileName, TReason reason, TAudioFormat format) {
    throw EMp3Error(fileName, TCause(reason, std::string(FormatName(format))));
}

}  // namespace

TFormatFile::TFormatFile(std::string fileName) : FileName_(std::move(fileName)) {
    const int fd = ::open(FileName_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EMp3Error(FileName_, TCause(TReason::CannotRead).Because(TCause::Errno(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EMp3Error(FileName_, TCause(TReason::NotRegularFile));
    }
    FileStamp_ = StampOf(st);
    // TagLib's stream owns the descriptor from here on.
    Load(fd);
}

void TFormatFile::Load(int fd) {
    char head[kDetectBytes];
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    Format_ = DetectFormat(std::string_view(head, n > 0 ? static_cast<std::size_t>(n) : 0));
    std::uint64_t flacStart = 0;
    if (Format_ == TAudioFormat::Mp3 && n > 0) {
        flacStart = Id3v2TagLength(std::string_view(head, static_cast<std::size_t>(n)));
        char behind[4];
        if (flacStart != 0 && ::pread(fd, behind, 4, static_cast<off_t>(flacStart)) == 4 &&
            std::string_view(behind, 4) == "fLaC")
            Format_ = TAudioFormat::Flac;
    }
    if (Format_ == TAudioFormat::Unknown || Format_ == TAudioFormat::Mp3) {
        ::close(fd);
        throw EMp3Error(FileName_, TCause(TReason::UnknownFormat));
    }
    TagLib::FileStream stream(fd, true);
    const std::unique_ptr<TagLib::File> file = OpenTagLib(Format_, &stream, true);
    if (!file || !file->isValid()) Refuse(FileName_, TReason::FormatDamaged, Format_);

    const TagLib::PropertyMap props = file->properties();
    for (const auto& [key, values] : props) {
        const std::string name = Utf8(key);
        const auto field = FieldOfProperty(name);
        if (!field || !CanHold(*field)) {
            std::vector<std::string>& out = OtherKeys_[name];
            for (const TagLib::String& v : values) out.push_back(Utf8(v));
            continue;
        }
        TTagValue& value = Values_[static_cast<std::size_t>(*field)];
        // The property name wins over the name also read.
        if (!value.Text.empty() && name != FieldKey(*field).Property) {
            OtherKeys_[name];
            for (const TagLib::String& v : values) OtherKeys_[name].push_back(Utf8(v));
            continue;
        }
        value.Text = value.ReadText = JoinValues(values);
        value.Read.Present = true;
        value.Read.Id = name;
    }

    // TagLib 1.13 leaves out a field whose bytes are no valid UTF-8: the
    // stored bytes are looked up when the comment declares more fields than
    // TagLib kept (pictures count in both). FLAC's comment block is small
    // (its pictures are blocks of their own) and read whole.
    if (Format_ == TAudioFormat::Flac) {
        ReadRawComments(FlacCommentBody(fd, flacStart), Raw_);
    } else if (auto* ogg = dynamic_cast<TagLib::Ogg::File*>(file.get())) {
        const std::size_t skip = Format_ == TAudioFormat::OggVorbis ? 7 : 8;
        const std::optional<std::uint32_t> declared = DeclaredCount(OggCommentStart(fd), skip);
        const TagLib::Ogg::XiphComment* xiph = XiphOf(*file, false);
        if (!declared || xiph == nullptr || *declared > xiph->fieldCount()) {
            const TagLib::ByteVector packet = ogg->packet(1);
            if (packet.size() > skip)
                ReadRawComments(std::string_view(packet.data() + skip, packet.size() - skip), Raw_);
        }
    }

    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file.get())) {
        for (const TagLib::FLAC::Picture* p : flac->pictureList()) Pictures_.push_back(PictureOf(*p));
    } else if (TagLib::Ogg::XiphComment* xiph = XiphOf(*file, false)) {
        for (const TagLib::FLAC::Picture* p : xiph->pictureList()) Pictures_.push_back(PictureOf(*p));
    } else if (TagLib::MP4::Tag* mp4 = Mp4Of(*file); mp4 != nullptr && mp4->contains("covr")) {
        for (const TagLib::MP4::CoverArt& art : mp4->item("covr").toCoverArtList()) {
            TPicture p;
            p.Data = Bytes(art.data());
            p.Mime = ImageMime(p.Data);
            Pictures_.push_back(std::move(p));
        }
    } else if (TagLib::APE::Tag* ape = ApeOf(*file, false)) {
        for (const auto& [key, item] : ape->itemListMap()) {
            const std::string name = Utf8(key);
            if (item.type() != TagLib::APE::Item::Binary || name.rfind("COVER ART (", 0) != 0) continue;
            const std::string data = Bytes(item.binaryData());
            const std::size_t nul = data.find('\0');
            TPicture p;
            p.Type = name == kApeFront ? kFrontCover : name == kApeBack ? std::uint8_t{4} : std::uint8_t{0};
            p.Description = nul == std::string::npos ? std::string() : data.substr(0, nul);
            p.Data = nul == std::string::npos ? data : data.substr(nul + 1);
            p.Mime = ImageMime(p.Data);
            Pictures_.push_back(std::move(p));
        }
    }

    if (!HasAudio(*file)) Refuse(FileName_, TReason::FormatDamaged, Format_);
    const TagLib::AudioProperties* audio = file->audioProperties();
    Audio_.DurationMs = audio->lengthInMilliseconds();
    Audio_.BitRate = audio->bitrate();
    Audio_.SampleRate = audio->sampleRate();
    Audio_.Channels = audio->channels();
    switch (Format_) {
        case TAudioFormat::Flac:
            Audio_.Codec = "FLAC";
            if (auto* p = dynamic_cast<TagLib::FLAC::Properties*>(file->audioProperties()))
                Audio_.BitsPerSample = p->bitsPerSample();
            break;
        case TAudioFormat::OggVorbis: Audio_.Codec = "Vorbis"; break;
        case TAudioFormat::OggOpus: Audio_.Codec = "Opus"; break;
        case TAudioFormat::Mp4:
            if (auto* p = dynamic_cast<TagLib::MP4::Properties*>(file->audioProperties())) {
                Audio_.BitsPerSample = p->bitsPerSample();
                Audio_.Codec = p->codec() == TagLib::MP4::Properties::ALAC  ? "ALAC"
                               : p->codec() == TagLib::MP4::Properties::AAC ? "AAC"
                                                                            : "";
            }
            break;
        case TAudioFormat::Ape:
            Audio_.Codec = "APE";
            if (auto* p = dynamic_cast<TagLib::APE::Properties*>(file->audioProperties()))
                Audio_.BitsPerSample = p->bitsPerSample();
            break;
        case TAudioFormat::WavPack:
            Audio_.Codec = "WavPack";
            if (auto* p = dynamic_cast<TagLib::WavPack::Properties*>(file->audioProperties()))
                Audio_.BitsPerSample = p->bitsPerSample();
            break;
        case TAudioFormat::Mp3:
        case TAudioFormat::Unknown: break;
    }
}

void TFormatFile::SetText(TId3v2Field field, std::string value) {
    if (!value.empty() && !CanHold(field)) Refuse(FileName_, TReason::FieldNotHeld, Format_);
    Values_[static_cast<std::size_t>(field)].Text = std::move(value);
}

std::optional<std::string> TFormatFile::RawBytes(TId3v2Field field) const {
    const auto it = Raw_.find(field);
    if (it == Raw_.end()) return std::nullopt;
    return it->second;
}

void TFormatFile::SetPictures(std::vector<TPicture> pictures) {
    if (pictures == Pictures_) return;
    Pictures_ = std::move(pictures);
    PicturesChanged_ = true;
}

bool TFormatFile::Changed() const {
    if (PicturesChanged_) return true;
    for (const TTagValue& v : Values_)
        if (v.Changed()) return true;
    return false;
}

namespace {

// Writes one changed field into the file's own tag, leaving every other key
// as TagLib read it.
void WriteField(TagLib::File& file, const TFieldKey& key, const TTagValue& value) {
    const std::string property(key.Property);
    // The value came from its other name (DESCRIPTION for the comment): the
    // edit takes its place. Beside a value under the first name, that other
    // key is one the user never saw here, and stays.
    const bool fromOtherName = !key.AlsoReadAs.empty() && value.Read.Id == key.AlsoReadAs;
    if (TagLib::Ogg::XiphComment* xiph = XiphOf(file, true)) {
        xiph->removeFields(FromUtf8(property));
        if (fromOtherName) xiph->removeFields(FromUtf8(std::string(key.AlsoReadAs)));
        if (!value.Text.empty()) xiph->addField(FromUtf8(property), FromUtf8(value.Text), true);
    } else if (TagLib::APE::Tag* ape = ApeOf(file, true)) {
        ape->removeItem(FromUtf8(ApeKey(property)));
        if (fromOtherName) ape->removeItem(FromUtf8(ApeKey(key.AlsoReadAs)));
        if (!value.Text.empty()) ape->addValue(FromUtf8(ApeKey(property)), FromUtf8(value.Text), true);
    } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(&file)) {
        TagLib::PropertyMap props = mp4->tag()->properties();
        props.erase(FromUtf8(property));
        if (!value.Text.empty()) props.insert(FromUtf8(property), TagLib::StringList(FromUtf8(value.Text)));
        mp4->tag()->setProperties(props);
    }
}

void WritePictures(TagLib::File& file, const std::vector<TPicture>& pictures) {
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(&file)) {
        flac->removePictures();
        for (const TPicture& p : pictures) flac->addPicture(FlacPicture(p));
    } else if (TagLib::Ogg::XiphComment* xiph = XiphOf(file, true)) {
        xiph->removeAllPictures();
        for (const TPicture& p : pictures) xiph->addPicture(FlacPicture(p));
    } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(&file)) {
        TagLib::MP4::CoverArtList covers;
        for (const TPicture& p : pictures) {
            const auto kind =
                ImageMime(p.Data) == "image/png" ? TagLib::MP4::CoverArt::PNG : TagLib::MP4::CoverArt::JPEG;
            covers.append(TagLib::MP4::CoverArt(kind, ByteVectorOf(p.Data)));
        }
        if (covers.isEmpty())
            mp4->tag()->removeItem("covr");
        else
            mp4->tag()->setItem("covr", TagLib::MP4::Item(covers));
    } else if (TagLib::APE::Tag* ape = ApeOf(file, true)) {
        for (std::string_view key : {kApeFront, kApeBack, kApeOther}) ape->removeItem(FromUtf8(std::string(key)));
        for (const TPicture& p : pictures) {
            const std::string key(ApeCoverKey(p.Type));
            if (ape->itemListMap().contains(FromUtf8(key))) continue;  // one picture per key
            TagLib::APE::Item item;
            item.setKey(FromUtf8(key));
            item.setType(TagLib::APE::Item::Binary);
            item.setBinaryData(ByteVectorOf(p.Description + '\0' + p.Data));
            ape->setItem(FromUtf8(key), item);
        }
    }
}

}  // namespace

// TagLib gives no word of damage it wrote over; what is about to replace the
// file must read as the same format with the new values in it.
void TFormatFile::CheckSaved(TPieceStream& saved) const {
    const TagLib::ByteVector head = saved.readBlock(kDetectBytes);
    saved.seek(0);
    TAudioFormat format = DetectFormat(std::string_view(head.data(), head.size()));
    if (format == TAudioFormat::Mp3 && Format_ == TAudioFormat::Flac) format = TAudioFormat::Flac;  // behind ID3v2
    bool good = format == Format_;
    if (good) {
        const std::unique_ptr<TagLib::File> file = OpenTagLib(Format_, &saved, true);
        good = file && HasAudio(*file);
        if (good) {
            const TagLib::PropertyMap props = file->properties();
            for (std::size_t i = 0; good && i < kId3v2FieldCount; ++i) {
                if (!Values_[i].Changed()) continue;
                const auto it = props.find(FromUtf8(std::string(FieldKeys[i].Property)));
                good = Values_[i].Text.empty() ? it == props.end()
                                               : it != props.end() && JoinValues(it->second) == Values_[i].Text;
            }
        }
    }
    if (!good) Refuse(FileName_, TReason::CannotSaveTags, Format_);
}

void TFormatFile::Save() {
    TPosixRewriteIo io;
    Save(io);
}

void TFormatFile::Save(TRewriteIo& io) {
    if (!Changed()) return;
    for (std::size_t i = 0; i < kId3v2FieldCount; ++i)
        if (Values_[i].Changed() && !Values_[i].Text.empty() && !CanHold(static_cast<TId3v2Field>(i)))
            Refuse(FileName_, TReason::FieldNotHeld, Format_);
    if (Format_ == TAudioFormat::Mp4)
        for (const TPicture& p : Pictures_)
            if (p.Type != kFrontCover) Refuse(FileName_, TReason::FieldNotHeld, Format_);

    TFileRewrite rewrite(FileName_, io);
    // Checked under the lock: a change by another program since the read
    // would be overwritten by this save.
    if (!(StampOf(rewrite.Status()) == FileStamp_)) throw EMp3Error(FileName_, TCause(TReason::ChangedMeanwhile));

    const std::int64_t length = rewrite.Length();
    if (Format_ == TAudioFormat::Mp4 && !Mp4OffsetTablesFit(rewrite, length))
        Refuse(FileName_, TReason::FormatDamaged, Format_);
    // What the new values and pictures can add, base64 of Vorbis pictures
    // and a padding block included.
    std::int64_t added = std::int64_t{1} << 20;
    for (const TTagValue& v : Values_) added += static_cast<std::int64_t>(v.Text.size()) + 64;
    for (const TPicture& p : Pictures_)
        added += 2 * static_cast<std::int64_t>(p.Data.size() + p.Mime.size() + p.Description.size()) + 64;
    TPieceStream stream(rewrite, length, length + added);
    {
        const std::unique_ptr<TagLib::File> file = OpenTagLib(Format_, &stream, false);
        if (!file || !file->isValid()) Refuse(FileName_, TReason::FormatDamaged, Format_);
        for (std::size_t i = 0; i < kId3v2FieldCount; ++i)
            if (Values_[i].Changed()) WriteField(*file, FieldKeys[i], Values_[i]);
        if (PicturesChanged_) WritePictures(*file, Pictures_);
        if (!file->save() || stream.Overflowed()) Refuse(FileName_, TReason::CannotSaveTags, Format_);
    }
    CheckSaved(*stream.Reopened());
    rewrite.CommitReplacing(stream.Plan());

    FileStamp_ = StampOf(rewrite.NewStatus());
    for (std::size_t i = 0; i < kId3v2FieldCount; ++i) {
        TTagValue& v = Values_[i];
        if (!v.Changed()) continue;
        v.ReadText = v.Text;
        v.WriteAnew = false;
        v.Read.Present = !v.Text.empty();
        v.Read.Id = v.Read.Present ? std::string(FieldKeys[i].Property) : std::string();
        Raw_.erase(static_cast<TId3v2Field>(i));
    }
    PicturesChanged_ = false;
}

}  // namespace varnel::tags::formats
