#pragma once

// Reading an ID3v2 tag (versions 2.2, 2.3 and 2.4) at the start of a file:
// where it really ends, and its frames. The loader and the writer both read
// tags through this unit.
//
// Where the tag ends (TId3v2TagInfo::End):
//  - normally at 10 + size field, plus 10 for a 2.4 footer;
//  - for a tag written with a size field that counts the 10-byte header (older
//    versions of this program did so): when a frame header (IsPlausibleFrameAt)
//    starts exactly at the size field's value and none starts at 10 + size,
//    at the size field's value;
//  - when 10 + size reaches past the end of the file: where the last frame
//    that the file holds whole ends (10 when none does), and past the zero
//    bytes that follow it: they are the tag's padding, and the audio begins
//    where they end.
//
// Frame contents (TId3v2Frame::Content) are the bytes after the frame header
// with every unsynchronisation undone (the 2.2/2.3 tag flag; the 2.4 tag flag
// and frame flag) and the 2.4 data-length indicator taken out. The extra bytes
// that other flags put before the data (2.3: decompressed size, encryption
// method, group ID; 2.4: group ID, encryption method) stay at the start of
// Content; DataOffset counts them. Flags are the two flag bytes as they stand
// in the file, so for 2.4 they may still announce the unsynchronisation and
// the data-length indicator that Content no longer has.
//
// The frame walk goes by the declared sizes, skipping the content of frames
// nobody asked for. It ends at the end of the tag, at a frame ID that is not
// made of A-Z and 0-9 (padding), or at a frame that reaches past the tag or
// the file (that frame gives what is there, marked Truncated). Nothing in a
// tag throws; only a failing read of the file does (EMp3Error).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tags/Id3v2Frame.h"

namespace varnel::tags {

class TFileReader;

struct TId3v2TagInfo {
    bool Present = false;      // the file starts with "ID3"
    std::uint8_t Version = 0;  // major version: 2, 3 or 4 (others: no frames are read)
    std::uint8_t Revision = 0;
    std::uint8_t Flags = 0;       // header flags as read
    std::uint32_t SizeField = 0;  // the header's size field, decoded (synchsafe)
    std::uint64_t End = 0;        // where the tag really ends; 0 without a tag
    bool HasFooter = false;       // 2.4 footer flag
    bool LegacySize = false;      // the size field counted the header
    bool SizePastEnd = false;     // 10 + size reached past the end of the file
    bool Unsynchronised() const { return (Flags & 0x80) != 0; }
    bool HasExtendedHeader() const { return Version >= 3 && (Flags & 0x40) != 0; }
};

struct TId3v2Tag {
    TId3v2TagInfo Info;
    std::vector<TId3v2Frame> Frames;
};

class TId3v2Reader {
public:
    // Reads the tag header and finds where the tag ends. audioEnd is where the
    // audio ends (before an ID3v1 tag); without it the reader looks at the
    // file's last 128 bytes itself.
    explicit TId3v2Reader(TFileReader& file, std::optional<std::uint64_t> audioEnd = std::nullopt);

    // Settles the legacy size rule on first use: after ReadFrames that costs no
    // further read for a typical file, since the walk has already brought the
    // bytes after the tag into the buffer.
    const TId3v2TagInfo& Info();
    // The header's facts, which need no settling.
    bool Present() const { return Info_.Present; }
    std::uint8_t Version() const { return Info_.Version; }

    // The frames whose ID `wanted` accepts, in file order, with their
    // content; the others are passed over by their size, unread.
    std::vector<TId3v2Frame> ReadFrames(const std::function<bool(std::string_view id)>& wanted);
    std::vector<TId3v2Frame> ReadAllFrames();
    // The same, but of a plain frame (not unsynchronised, compressed or
    // encrypted) longer than `limit` bytes only the first `limit`, with
    // PartOf set: for the facts at the start of large frames.
    std::vector<TId3v2Frame> ReadFramesStart(const std::function<bool(std::string_view id)>& wanted, std::size_t limit);

    // How a walk takes a frame. Start: as ReadFramesStart does. Buffered: of
    // a plain frame the first bytes (at most the limit) that the file's
    // buffer already holds when the walk reaches it, perhaps none, with
    // PartOf set when that is not all of it; of a compressed or encrypted
    // frame no content, PartOf set. It costs no read of its own: for the
    // facts at the start of frames that a load otherwise passes over.
    enum class TTake : std::uint8_t { Skip, Whole, Start, Buffered };
    std::vector<TId3v2Frame> ReadFramesTaking(const std::function<TTake(std::string_view id)>& take, std::size_t limit);

private:
    struct TWalk;
    TWalk Walk(const std::function<TTake(std::string_view)>* take, std::uint64_t bodyLength,
               std::uint64_t limit = UINT64_MAX);
    std::uint64_t PastZeros(std::uint64_t pos);

    TFileReader& File_;
    TId3v2TagInfo Info_;
    std::optional<std::uint64_t> AudioEnd_;
    bool EndSettled_ = true;
};

// The same for a path, opening and closing the file; throws EMp3Error when it
// cannot be read.
TId3v2TagInfo FindId3v2Tag(const std::string& fileName);
TId3v2Tag ReadId3v2Tag(const std::string& fileName);

// Where a 2.4 tag with a footer ("3DI") that ends at `end` begins: a tag
// appended behind the audio (before the ID3v1 block, or at the very end of
// the file), which the audio ends before. `end` when there is none, and when
// its start would lie before `notBefore` (the end of the tag at the front):
// a footer counts only when the header it repeats stands where it says.
std::uint64_t AppendedTagStart(TFileReader& file, std::uint64_t end, std::uint64_t notBefore);

// Undoes ID3v2 unsynchronisation: every FF 00 becomes FF.
std::string Resynchronise(std::string_view bytes);

}  // namespace varnel::tags
