/*
 * Finds the ID3v2 tag at the start of a file, walks its frames and settles where the tag ends. The
 * constructor decodes the 10-byte header; ReadFramesTaking, which the other frame-reading methods
 * lead to, picks the body's length and hands it to Walk. Walk reads through TBody, which hides
 * whether the bytes come from the file or from a resynchronised copy, and FrameOf decodes each
 * frame that is taken. The end of the tag can stay provisional until Info() is called, which may
 * correct it by looking for audio frames.
 */
#include "tags/Id3v2Reader.h"

#include <algorithm>

#include "tags/FileReader.h"
#include "tags/Mp3Classes.h"
#include "tags/MpegHeader.h"

namespace varnel::tags {

namespace {

constexpr std::uint64_t kHeaderSize = kId3v2HeaderSize;

// Goes through an unsigned type, so that bytes from 0x80 up compare and shift as 128 to 255 where
// char is signed.
std::uint8_t At(std::string_view b, std::size_t i) { return static_cast<std::uint8_t>(b[i]); }

// True for an empty view as well; callers that may hold one test for that first.
bool IsFrameId(std::string_view id) {
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// The tag's bytes after its 10-byte header: read from the file as needed, or,
// for a 2.2/2.3 tag unsynchronised as a whole, resynchronised in memory.
class TBody {
public:
    TBody(TFileReader& file, std::uint64_t length, bool resynchronise) : File_(file) {
        // Clamped to what the file holds behind the header, so positions below Length_ are inside
        // the file.
        Length_ = std::min(length, file.Size() > kHeaderSize ? file.Size() - kHeaderSize : 0);
        if (resynchronise) {
            Raw_ = file.Read(kHeaderSize, static_cast<std::size_t>(Length_));
            Memory_ = Resynchronise(Raw_);
            // From here on positions count resynchronised bytes, which is why FileOffset is needed
            // to get back to the file.
            Length_ = Memory_.size();
            InMemory_ = true;
        }
    }

    std::uint64_t Length() const { return Length_; }
    bool InMemory() const { return InMemory_; }

    // Gives fewer bytes than asked near the end and none past it, so callers have to check the
    // size they get.
    std::string_view View(std::uint64_t pos, std::size_t n) {
        if (pos >= Length_) return {};
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, Length_ - pos));
        if (InMemory_) return std::string_view(Memory_).substr(static_cast<std::size_t>(pos), n);
        return File_.View(kHeaderSize + pos, n);
    }

    // What the file's buffer already holds of n bytes at pos.
    std::string_view Buffered(std::uint64_t pos, std::size_t n) const {
        if (pos >= Length_) return {};
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, Length_ - pos));
        if (InMemory_) return std::string_view(Memory_).substr(static_cast<std::size_t>(pos), n);
        return File_.Buffered(kHeaderSize + pos, n);
    }

    std::string Read(std::uint64_t pos, std::uint64_t n) {
        if (pos >= Length_) return {};
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(n, Length_ - pos));
        if (InMemory_) return Memory_.substr(static_cast<std::size_t>(pos), count);
        return File_.Read(kHeaderSize + pos, count);
    }

    // The file offset of a position in the body.
    std::uint64_t FileOffset(std::uint64_t pos) const {
        if (!InMemory_) return kHeaderSize + pos;
        std::uint64_t out = 0;
        std::size_t i = 0;
        while (i < Raw_.size() && out < pos) {
            ++out;
            i += (At(Raw_, i) == 0xFF && i + 1 < Raw_.size() && At(Raw_, i + 1) == 0) ? 2 : 1;
        }
        return kHeaderSize + i;
    }

private:
    TFileReader& File_;
    std::uint64_t Length_ = 0;
    bool InMemory_ = false;
    // The bytes as stored, kept for FileOffset.
    std::string Raw_;
    std::string Memory_;
};

// A frame as the walk found it: its flags decoded, the 2.4 unsynchronisation
// and data-length indicator taken out of the content.
TId3v2Frame FrameOf(const TId3v2TagInfo& info, std::string_view id, std::uint16_t flags, std::string raw) {
    using namespace frame_flags;
    // Counts the bytes that the flags put before the data. They stay in the content and are
    // skipped through DataOffset: 5 for a compressed and grouped 2.3 frame.
    std::size_t extra = 0;
    std::optional<std::uint32_t> dataLength;
    bool compressed = false;
    bool encrypted = false;
    if (info.Version == 3) {
        if ((flags & kCompressed23) != 0) {
            compressed = true;
            if (raw.size() >= 4) dataLength = ReadBigEndian32(raw, 0);
            extra += 4;
        }
        if ((flags & kEncrypted23) != 0) {
            encrypted = true;
            extra += 1;
        }
        if ((flags & kGrouped23) != 0) extra += 1;
    } else if (info.Version == 4) {
        // Has to come before the fields below are read, because inserted zeros would shift their
        // positions.
        if ((flags & kUnsynchronised24) != 0 || info.Unsynchronised()) raw = Resynchronise(raw);
        if ((flags & kGrouped24) != 0) extra += 1;
        if ((flags & kEncrypted24) != 0) {
            encrypted = true;
            extra += 1;
        }
        compressed = (flags & kCompressed24) != 0;
        // The data length stands behind the group and encryption bytes, so extra (0 to 2 here) is
        // its offset. Once it is erased, the data starts right at extra.
        if ((flags & kDataLength24) != 0 && raw.size() >= extra + 4) {
            dataLength = ReadSynchsafe32(raw, extra);
            raw.erase(extra, 4);
        }
    }
    TId3v2Frame frame = MakeFrame(std::string(id), flags, std::move(raw));
    // The content may be shorter than its flags announce, and an offset past its end would be out
    // of range.
    frame.DataOffset = std::min(extra, frame.Content.size());
    frame.DataLength = dataLength;
    frame.Compressed = compressed;
    frame.Encrypted = encrypted;
    return frame;
}

}  // namespace

// Drops one zero after each FF in a single pass: FF 00 00 becomes FF 00, as the second zero is
// data. An FF at the very end is kept as it is.
std::string Resynchronise(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        if (At(bytes, i) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0) ++i;
    }
    return out;
}

struct TId3v2Reader::TWalk {
    std::vector<TId3v2Frame> Frames;
    std::uint64_t LastFrameEnd = 0;  // file offset after the last frame held whole
};

// Without a whole header starting with "ID3" the tag stays not present. Otherwise End is set from
// the size field, or from a walk over the frames when that field reaches past the file.
TId3v2Reader::TId3v2Reader(TFileReader& file, std::optional<std::uint64_t> audioEnd) : File_(file) {
    const std::string_view head = file.View(0, kHeaderSize);
    if (head.size() < kHeaderSize || head.substr(0, 3) != "ID3") return;
    Info_.Present = true;
    Info_.Version = At(head, 3);
    Info_.Revision = At(head, 4);
    Info_.Flags = At(head, 5);
    Info_.SizeField = ReadSynchsafe32(head, 6);
    Info_.HasFooter = Info_.Version == 4 && (Info_.Flags & 0x10) != 0;
    // The size field counts neither header nor footer: 2000 with a footer ends at 10 + 2000 + 10 =
    // 2020.
    const std::uint64_t declaredEnd = kHeaderSize + Info_.SizeField + (Info_.HasFooter ? kHeaderSize : 0);
    Info_.End = declaredEnd;
    if (Info_.Version < 2 || Info_.Version > 4) {
        // No frame of a version nobody can read can be walked: when its size
        // field reaches past the end of the file, only its header is certain,
        // and the audio behind it must not count as part of the tag.
        if (declaredEnd > file.Size()) {
            Info_.SizePastEnd = true;
            Info_.End = kHeaderSize;
            EndSettled_ = true;
        }
        return;
    }

    if (kHeaderSize + Info_.SizeField > file.Size()) {
        Info_.SizePastEnd = true;
        // The size field is of no use here, so the walk may go to the end of the file and collects
        // no frames. The tag then ends behind its last whole frame and the zeros after it.
        Info_.End = PastZeros(Walk(nullptr, file.Size() - kHeaderSize).LastFrameEnd);
        return;
    }
    if (Info_.End > file.Size()) Info_.End = kHeaderSize + Info_.SizeField;  // the footer was cut off
    // A footer or a size field smaller than the header leaves nothing for Info() to decide.
    EndSettled_ = Info_.HasFooter || Info_.SizeField < kHeaderSize;
    AudioEnd_ = audioEnd;
}

// Gives the position of the first byte from pos on that is not zero, or the file's size when only
// zeros follow. It reads in chunks, so long padding is not held in memory at once.
std::uint64_t TId3v2Reader::PastZeros(std::uint64_t pos) {
    const std::uint64_t size = File_.Size();
    while (pos < size) {
        const std::string_view chunk = File_.ViewFrom(pos, 64 * 1024);
        // Without this an empty view would leave pos where it is and the loop would not end.
        if (chunk.empty()) break;
        const std::size_t nonZero = chunk.find_first_not_of('\0');
        if (nonZero != std::string_view::npos) return pos + nonZero;
        pos += chunk.size();
    }
    return pos;
}

const TId3v2TagInfo& TId3v2Reader::Info() {
    if (EndSettled_) return Info_;
    // Set before the tests, so they run once and later calls return the same answer.
    EndSettled_ = true;
    if (!AudioEnd_) {
        const std::uint64_t size = File_.Size();
        AudioEnd_ = size >= kId3v1Size && File_.View(size - kId3v1Size, 3) == "TAG" ? size - kId3v1Size : size;
    }
    // A size field that already counts the header puts the audio 10 bytes earlier: with 2010 the
    // usual end is 2020 and the legacy one 2010. The legacy reading is taken only when audio is
    // plausible there and not at the usual end.
    if (!IsPlausibleFrameAt(File_, Info_.End, *AudioEnd_) && IsPlausibleFrameAt(File_, Info_.SizeField, *AudioEnd_)) {
        Info_.LegacySize = true;
        Info_.End = Info_.SizeField;
    }
    return Info_;
}

// Goes from frame header to frame header and asks `take` what to keep of each. With a null `take`
// nothing is kept and only LastFrameEnd matters.
TId3v2Reader::TWalk TId3v2Reader::Walk(const std::function<TTake(std::string_view)>* take, std::uint64_t bodyLength,
                                       std::uint64_t limit) {
    TWalk walk;
    if (take != nullptr) walk.Frames.reserve(16);
    const std::uint8_t version = Info_.Version;
    // In 2.4 the unsynchronisation is undone frame by frame in FrameOf, since frame sizes there
    // count the bytes as stored.
    TBody body(File_, bodyLength, version < 4 && Info_.Unsynchronised());
    const std::size_t headerSize = version == 2 ? kId3v22FrameHeaderSize : kId3v2FrameHeaderSize;
    const std::size_t idSize = version == 2 ? 3 : 4;

    std::uint64_t pos = 0;
    if (version == 2 && (Info_.Flags & 0x40) != 0) {
        pos = body.Length();  // a compressed 2.2 tag: no frame can be read
    } else if (Info_.HasExtendedHeader()) {
        const std::string_view ext = body.View(0, 4);
        if (ext.size() == 4) {
            // The 2.3 size leaves out its own 4 bytes and the 2.4 size includes them: a size of 6
            // leads to position 10 in 2.3 and to 6 in 2.4. The minimum of 4 keeps the walk from
            // starting inside the size field.
            pos = version == 3 ? 4 + std::uint64_t{ReadBigEndian32(ext, 0)}
                               : std::max<std::uint64_t>(ReadSynchsafe32(ext, 0), 4);
        }
        pos = std::min(pos, body.Length());
    }
    walk.LastFrameEnd = body.FileOffset(pos);

    // Tells whether a guessed frame size is believable by what stands where the frame would end. A
    // zero byte there counts as padding.
    const auto startsFrameOrPadding = [&](std::uint64_t at) {
        if (at == body.Length()) return true;
        if (at > body.Length()) return false;
        const std::string_view next = body.View(at, idSize);
        return next.empty() || next[0] == 0 || IsFrameId(next);
    };

    while (pos + headerSize <= body.Length()) {
        const std::string_view header = body.View(pos, headerSize);
        if (header.size() < headerSize) break;
        const std::string id(header.substr(0, idSize));
        // Padding ends the walk here too, as a zero is not a character of a frame ID.
        if (!IsFrameId(id)) break;
        std::uint64_t size = 0;
        std::uint16_t flags = 0;
        if (version == 2) {
            size = (std::uint64_t{At(header, 3)} << 16) | (std::uint64_t{At(header, 4)} << 8) | At(header, 5);
        } else {
            flags = static_cast<std::uint16_t>((At(header, 8) << 8) | At(header, 9));
            const std::uint32_t plain = ReadBigEndian32(header, 4);
            size = plain;
            if (version == 4) {
                // Some writers put plain sizes in 2.4 tags; take the reading
                // after which the walk lands on a frame, padding or the end.
                const std::uint32_t safe = ReadSynchsafe32(header, 4);
                const bool notSynchsafe = (plain & 0x80808080u) != 0;
                // The bytes 00 00 01 7F mean 255 as synchsafe and 383 as plain. The synchsafe
                // reading wins unless only the plain one lands well; a byte with its top bit set
                // rules it out. Sizes below 128 are the same both ways.
                if (!notSynchsafe && safe != plain &&
                    (startsFrameOrPadding(pos + headerSize + safe) ||
                     !startsFrameOrPadding(pos + headerSize + plain))) {
                    size = safe;
                }
            }
        }
        const std::uint64_t dataStart = pos + headerSize;
        const std::uint64_t available = body.Length() - dataStart;
        const bool truncated = size > available;
        const TTake how = take != nullptr ? (*take)(id) : TTake::Skip;
        if (how != TTake::Skip) {
            using namespace frame_flags;
            const std::uint16_t transformed = version == 3   ? (kCompressed23 | kEncrypted23)
                                              : version == 4 ? (kCompressed24 | kEncrypted24 | kUnsynchronised24)
                                                             : 0;
            // Only the bytes of an untransformed frame can be used in part; compressed, encrypted
            // or unsynchronised content has to be complete to be undone.
            const bool plain = (flags & transformed) == 0 && !(version == 4 && Info_.Unsynchronised());
            const std::uint64_t length = truncated ? available : size;
            std::string content;
            std::uint64_t partOf = 0;
            if (how == TTake::Buffered) {
                // Nothing is read from the file for this choice. What the buffer lacks, or a frame
                // that is not plain, shows as a PartOf larger than the content.
                if (plain) content = body.Buffered(dataStart, static_cast<std::size_t>(std::min(length, limit)));
                if (content.size() < length) partOf = length;
            } else {
                // A body in memory gains nothing from a shorter read, and a truncated frame is
                // taken with all that is left of it.
                const bool part = how == TTake::Start && !truncated && size > limit && !body.InMemory() && plain;
                content = body.Read(dataStart, part ? limit : length);
                if (part) partOf = size;
            }
            TId3v2Frame frame = FrameOf(Info_, id, flags, std::move(content));
            // Set after FrameOf, which sees only the bytes it was given and cannot know that more
            // exist.
            frame.PartOf = partOf;
            frame.Truncated = truncated;
            walk.Frames.push_back(std::move(frame));
        }
        // The cut frame itself is kept, but LastFrameEnd stays before it, as nothing certain lies
        // behind it.
        if (truncated) break;
        // Even a frame of size 0 moves the walk on by its header.
        pos = dataStart + size;
        walk.LastFrameEnd = body.FileOffset(pos);
    }
    return walk;
}

std::vector<TId3v2Frame> TId3v2Reader::ReadFrames(const std::function<bool(std::string_view id)>& wanted) {
    // No frame size exceeds this limit, so each wanted frame comes whole.
    return ReadFramesStart(wanted, SIZE_MAX);
}

std::vector<TId3v2Frame> TId3v2Reader::ReadFramesStart(const std::function<bool(std::string_view id)>& wanted,
                                                       std::size_t limit) {
    return ReadFramesTaking([&](std::string_view id) { return wanted(id) ? TTake::Start : TTake::Skip; }, limit);
}

std::vector<TId3v2Frame> TId3v2Reader::ReadFramesTaking(const std::function<TTake(std::string_view id)>& take,
                                                        std::size_t limit) {
    if (!Info_.Present || Info_.Version < 2 || Info_.Version > 4) return {};
    // Before the legacy rule is settled the walk takes the size field as the
    // standard counts it; a tag of the legacy kind reads the same either way,
    // because its frames end where the audio's first frame header begins.
    const std::uint64_t bodyLength = Info_.SizePastEnd  ? File_.Size() - kHeaderSize
                                     : Info_.LegacySize ? Info_.SizeField - kHeaderSize
                                                        : Info_.SizeField;
    // The subtraction for a legacy tag cannot wrap: the constructor settles the end when the size
    // field is below kHeaderSize, and Info() then does not set LegacySize.
    return Walk(&take, bodyLength, limit).Frames;
}

std::vector<TId3v2Frame> TId3v2Reader::ReadAllFrames() {
    return ReadFrames([](std::string_view) { return true; });
}

// Looks backwards from `end` for a 2.4 tag that closes with a footer and gives its start, or `end`
// itself when there is none. `notBefore` is the lowest start allowed.
std::uint64_t AppendedTagStart(TFileReader& file, std::uint64_t end, std::uint64_t notBefore) {
    if (end < notBefore + 2 * kHeaderSize || end > file.Size()) return end;
    // Copied, so that it stays good whatever the second View does to the reader's buffer.
    const std::string footer(file.View(end - kHeaderSize, kHeaderSize));
    if (footer.size() < kHeaderSize || footer.substr(0, 3) != "3DI" || At(footer, 3) != 4 ||
        (At(footer, 5) & 0x10) == 0)
        return end;
    // With a size of 980 and an `end` of 5000, header and footer bring the length to 1000 and the
    // start to 4000.
    const std::uint64_t length = 2 * kHeaderSize + std::uint64_t{ReadSynchsafe32(footer, 6)};
    if (length > end - notBefore) return end;
    const std::uint64_t start = end - length;
    const std::string_view header = file.View(start, kHeaderSize);
    // Version, revision, flags and size must be the same in header and footer, so a chance "3DI"
    // in the audio is not enough.
    if (header.size() < kHeaderSize || header.substr(0, 3) != "ID3" ||
        header.substr(3) != std::string_view(footer).substr(3))
        return end;
    return start;
}

TId3v2TagInfo FindId3v2Tag(const std::string& fileName) {
    TFileReader file(fileName);
    return TId3v2Reader(file).Info();
}

TId3v2Tag ReadId3v2Tag(const std::string& fileName) {
    TFileReader file(fileName);
    TId3v2Reader reader(file);
    TId3v2Tag tag;
    tag.Frames = reader.ReadAllFrames();
    // Info() may still correct End and LegacySize, so the tag takes its result and not the
    // constructor's first values.
    tag.Info = reader.Info();
    return tag;
}

}  // namespace varnel::tags
