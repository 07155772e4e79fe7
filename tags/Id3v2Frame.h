#pragma once

// The one place for what the ID3v2 reader, the loader and the writer must
// read and write alike:
//  - the sizes of the format (tag header, frame headers, the ID3v1 block);
//  - synchsafe and plain 32-bit numbers;
//  - the frame (TId3v2Frame), its flag bits in 2.3 and 2.4, MakeFrame, and
//    inflating a compressed frame's data (zlib);
//  - text inside frames: the encoding byte, terminated strings, byte-order
//    marks, decoding to UTF-8 and encoding from it;
//  - genre references of a 2.4 TCON in the 2.3 form;
//  - which COMM or USLT frame a record's value comes from (and so which one a
//    save replaces).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::tags {

// --- sizes ------------------------------------------------------------------------

inline constexpr std::size_t kId3v2HeaderSize = 10;  // the footer of a 2.4 tag is as long
inline constexpr std::size_t kId3v2FrameHeaderSize = 10;
inline constexpr std::size_t kId3v22FrameHeaderSize = 6;
inline constexpr std::size_t kId3v1Size = 128;
// The largest tag, header included, that the synchsafe size field can describe.
inline constexpr std::uint64_t kMaxId3v2TagSize = (std::uint64_t{1} << 28) - 1 + kId3v2HeaderSize;

// --- numbers ----------------------------------------------------------------------

// Four bytes at `at`, which the caller has checked are there.
std::uint32_t ReadSynchsafe32(std::string_view bytes, std::size_t at);
std::uint32_t ReadBigEndian32(std::string_view bytes, std::size_t at);
void AppendSynchsafe32(std::string& out, std::uint32_t value);  // value below 2^28
void AppendBigEndian32(std::string& out, std::uint32_t value);

// --- frames -----------------------------------------------------------------------

// The bits of the two flag bytes, first byte high.
namespace frame_flags {
// 2.3
inline constexpr std::uint16_t kTagAlterDiscard23 = 0x8000;
inline constexpr std::uint16_t kFileAlterDiscard23 = 0x4000;
inline constexpr std::uint16_t kCompressed23 = 0x0080;  // 4-byte decompressed size before the data
inline constexpr std::uint16_t kEncrypted23 = 0x0040;   // then the method byte
inline constexpr std::uint16_t kGrouped23 = 0x0020;     // then the group byte
// 2.4
inline constexpr std::uint16_t kStatus24 = 0x7000;   // tag alter, file alter, read only
inline constexpr std::uint16_t kGrouped24 = 0x0040;  // group byte first
inline constexpr std::uint16_t kCompressed24 = 0x0008;
inline constexpr std::uint16_t kEncrypted24 = 0x0004;  // then the method byte
inline constexpr std::uint16_t kUnsynchronised24 = 0x0002;
inline constexpr std::uint16_t kDataLength24 = 0x0001;  // then a synchsafe length
}  // namespace frame_flags

struct TId3v2Frame {
    std::string Id;                           // as found: three letters for 2.2, four otherwise
    std::uint16_t Flags = 0;                  // the two flag bytes, first byte high; 0 for 2.2
    std::string Content;                      // see tags/Id3v2Reader.h
    std::size_t DataOffset = 0;               // extra flag bytes at the start of Content
    std::optional<std::uint32_t> DataLength;  // 2.4 data-length indicator, 2.3 decompressed size
    bool Compressed = false;
    bool Encrypted = false;
    bool Truncated = false;  // reached past the tag or the file: Content holds what was there
    // Read in part (TId3v2Reader::ReadFramesStart): the frame's whole size;
    // Content holds its start. 0 when Content is whole.
    std::uint64_t PartOf = 0;
    std::string_view Data() const { return std::string_view(Content).substr(DataOffset); }
};

TId3v2Frame MakeFrame(std::string id, std::uint16_t flags, std::string content);

// The zlib data of a compressed frame, inflated; nothing when it is damaged
// or inflates to more than `limit` bytes (the frame's data length, when it has
// one).
std::optional<std::string> Inflate(std::string_view data, std::uint64_t limit = kMaxId3v2TagSize);

// Whether the flags of a frame of this major version say that its data
// cannot be read without undoing a compression or an encryption.
bool IsOpaqueFrame(std::uint8_t version, std::uint16_t flags);

// --- text -------------------------------------------------------------------------

// The encoding byte at the start of a text. Bytes above 3 name no encoding;
// where such bytes must be walked (a frame converted to 2.3) they are taken
// as Latin1, which holds the legacy code page (CP936), but a value the record
// shows from such a frame is empty (NamesEncoding): its bytes could be anything.
enum class TTextEncoding : std::uint8_t { Latin1 = 0, Utf16 = 1, Utf16Be = 2, Utf8 = 3 };
TTextEncoding EncodingOf(char encodingByte);
bool NamesEncoding(char encodingByte);
bool IsWide(TTextEncoding encoding);  // UTF-16: two-byte terminator

extern const std::string kWideTerminator;  // "\0\0"

// A terminated string: the value at the start of `bytes` up to its
// terminator (a zero byte; for UTF-16 a zero unit at an even offset, or a
// single zero byte that ends the bytes), and what follows the terminator.
struct TTerminated {
    std::string_view Value;
    std::string_view Rest;
};
TTerminated SplitTerminated(std::string_view bytes, TTextEncoding encoding);

// The values of a list; a terminator at the very end opens no new value.
// Empty bytes give no value.
std::vector<std::string_view> SplitValues(std::string_view bytes, TTextEncoding encoding);

// Decodes text to UTF-8. A byte-order mark at the start of a value is not part
// of it: for UTF-16 it decides the byte order, and the decoder keeps that
// order for later values of the same frame that have none; a UTF-8 one is
// dropped. Latin1 bytes are read in the legacy code page.
class TTextDecoder {
public:
    explicit TTextDecoder(TTextEncoding encoding);
    std::string operator()(std::string_view value);

private:
    TTextEncoding Encoding_;
    bool BigEndian_;
};

std::string DecodeText(TTextEncoding encoding, std::string_view value);
// The first value of `bytes`, decoded; `rest` (when given) receives what
// follows its terminator.
std::string DecodeFirstValue(TTextEncoding encoding, std::string_view bytes, std::string_view* rest = nullptr);
std::string DecodeValues(TTextEncoding encoding, std::string_view bytes, std::string_view separator = "/");

// UTF-8 to UTF-16 little-endian with exactly one byte-order mark (FF FE).
std::string EncodeWide(std::string_view utf8);
// The encoding byte and the text of a new value: 0 and the bytes for plain
// ASCII, else 1 and UTF-16 with a byte-order mark.
std::string EncodeNewText(std::string_view utf8);

// --- genres -----------------------------------------------------------------------

// The values of a 2.4 TCON in the 2.3 form, which is also how the record
// shows them: the references to the genre list first, each in parentheses
// ("17" gives "(17)"; "RX" and "CR", Remix and Cover, give "(RX)" and
// "(CR)"), then the other values joined with "/". {"17", "Jazz"} gives
// "(17)Jazz", which every reader takes as Rock and Jazz in both versions.
std::string GenreForm23(const std::vector<std::string>& values);

// --- COMM and USLT -------------------------------------------------------------------

// Descriptions that programs give comments holding data for machines
// ("iTunNORM", "iTunSMPB", "iTunes_CDDB_IDs" ...).
bool IsMachineDescription(std::string_view utf8Description);

// Of the frames with ID `id` (COMM, USLT, or their 2.2 IDs), the one whose text
// the record shows: the first with an empty description; else the first
// whose description can be read and, for comments, is not machine data (for
// lyrics: the first); nothing when there is none.
std::optional<std::size_t> ShownCommentOrLyric(const std::vector<TId3v2Frame>& frames, std::string_view id,
                                               bool comment);
bool HasEmptyDescription(const TId3v2Frame& frame);
// The language of a new COMM or USLT frame that has none to take over.
inline constexpr std::string_view kUnknownLanguage = "XXX";

}  // namespace varnel::tags
