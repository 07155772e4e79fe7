/*
 * Keeps an undo log of tag edits and renames as one append-only text file per command, with large
 * tag pieces stored once under their SHA-256 in a folder beside it. A recorder writes a head line,
 * then for each file the tag blocks before the write and, afterwards, the blocks it now has;
 * DurableHook lets a writer wait until the first of these lines is on disk. Reading turns the
 * lines back into an entry, and LoadBlock turns stored text back into bytes. Commands share a lock
 * on the store, while Prune and Clear need it alone, so a recorder releases its share before it
 * prunes.
 */
#include "core/History.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/JsonLine.h"
#include "core/Messages.h"
#include "core/RenameJournal.h"
#include "tags/FileReader.h"
#include "tags/FileRewrite.h"
#include "tags/Id3v2Frame.h"
#include "tags/Id3v2Reader.h"
#include "util/JsonText.h"

namespace varnel::core {

namespace {

// Entries() takes names with this extension and no leading dot, so the lock, the limit and a
// recorder's temporary file are not read as entries.
constexpr std::string_view kEntryExtension = ".jsonl";
constexpr std::string_view kObjectsFolder = "objects";
// Size counts this subfolder towards the limit, and RemoveJournalOf deletes a journal only when it
// lies directly in it.
constexpr std::string_view kJournalsFolder = "renames";
constexpr std::string_view kLockName = ".lock";
constexpr std::string_view kLimitName = "limit";
// Pieces from this length on go into objects: pictures and long frames.
constexpr std::size_t kObjectMinimum = 1024;
// A run of zero bytes (padding) from this length on is written by its count.
constexpr std::size_t kZeroRunMinimum = 16;
// The objects kept in memory for the byte comparison before a hash.
constexpr std::size_t kKnownBytesLimit = 64u << 20;

// --- SHA-256 (FIPS 180-4) --------------------------------------------------

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value.
constexpr std::uint32_t RotateRight(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Mixes one block into the running state. It reads exactly 64 bytes, so Sha256Hex has to pad the
// end of the data before calling it.
void Sha256Block(std::array<std::uint32_t, 8>& state, const unsigned char* block) {
    std::array<std::uint32_t, 64> w{};
    // The words are big-endian by the standard, so they are built byte by byte and come out the
    // same on any host.
    for (std::size_t i = 0; i < 16; ++i)
        w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
               (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
    // The other 48 words are each derived from four earlier ones, which is why they must be filled
    // in increasing order.
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + kRound[i] + w[i];
        const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The rounds worked on copies; adding them to the old state chains this block to those before
    // it, so blocks must be fed in order.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

// --- blocks as pieces --------------------------------------------------------

constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsFrameIdByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Where the block may be cut: after the header and after each frame of a 2.3
// or 2.4 tag, by the frames' declared sizes. Any cut gives the same bytes
// back; these let a picture frame be one piece, the same on every file.
std::vector<std::size_t> Cuts(std::string_view block) {
    // No cuts at all is a valid answer: StoreBlock then treats the whole block as what follows the
    // last frame. An ID3v1 block, which starts with TAG, goes that way.
    std::vector<std::size_t> cuts;
    if (block.size() < tags::kId3v2HeaderSize || !block.starts_with("ID3") || (block[3] != 3 && block[3] != 4))
        return cuts;
    // Version 2.4 frame sizes carry 7 bits per byte, 2.3 sizes 8. The size bytes 00 00 02 01 mean
    // 257 in the first and 513 in the second.
    const bool synchsafe = block[3] == 4;
    std::size_t pos = tags::kId3v2HeaderSize;
    cuts.push_back(pos);
    // Padding ends the walk, since a zero byte is no frame id byte. The bound on the whole frame
    // header also keeps the four size bytes below inside the block.
    while (pos + tags::kId3v2FrameHeaderSize <= block.size() &&
           std::all_of(block.begin() + static_cast<std::ptrdiff_t>(pos),
                       block.begin() + static_cast<std::ptrdiff_t>(pos + 4), IsFrameIdByte)) {
        std::uint64_t size = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(block[pos + 4 + i]);
            size = synchsafe ? (size << 7) | (byte & 0x7Fu) : (size << 8) | byte;
        }
        // Computed in 64 bits, so that a damaged size near 4 GiB cannot wrap round and pass the
        // test below. A frame that runs past the block gets no cut and stays in the remainder.
        const std::uint64_t end = pos + tags::kId3v2FrameHeaderSize + size;
        if (end > block.size()) break;
        pos = static_cast<std::size_t>(end);
        cuts.push_back(pos);
    }
    return cuts;
}

// Turns a failure to write the history into one exception type, with the underlying reason
// attached to the general message.
[[noreturn]] void Unwritable(const std::filesystem::path& what, tags::TCause reason) {
    throw EHistoryUnwritable(what.string(), Cause(TMessage::HistoryUnwritable).Because(std::move(reason)));
}

// A rename or a new name is durable only once its folder is flushed too. This is best effort: a
// folder that cannot be opened or flushed is passed over without an error.
void SyncFolder(const std::filesystem::path& folder) noexcept {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// Reads until size bytes are in or the file ends. At an early end `out` is shortened to what was
// read, so a caller that needs the full length has to compare sizes.
void ReadExactly(const std::string& path, int fd, std::string& out, std::int64_t offset, std::size_t size) {
    out.resize(size);
    std::size_t done = 0;
    while (done < size) {
        // pread takes its own offset and leaves the descriptor's position alone, so other readers
        // of the same descriptor are not disturbed.
        const ssize_t got = ::pread(fd, out.data() + done, size - done, offset + static_cast<std::int64_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw tags::EMp3Error(path, tags::TCause::Errno(errno));
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    out.resize(done);
}

// A file opened for reading, with its status; closed at the end of scope.
class TReadFile {
public:
    TReadFile(const std::string& name, const std::filesystem::path& path)
        : Fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (Fd_ < 0) throw tags::EMp3Error(name, tags::TCause::Errno(errno));
        if (::fstat(Fd_, &Status_) != 0) {
            // close may overwrite errno, so the code is saved first. The descriptor is closed by
            // hand because the destructor does not run for an object whose constructor throws.
            const int code = errno;
            ::close(Fd_);
            throw tags::EMp3Error(name, tags::TCause::Errno(code));
        }
    }
    ~TReadFile() { ::close(Fd_); }
    TReadFile(const TReadFile&) = delete;
    TReadFile& operator=(const TReadFile&) = delete;
    int Fd() const { return Fd_; }
    const struct stat& Status() const { return Status_; }
    std::int64_t Length() const { return static_cast<std::int64_t>(Status_.st_size); }

private:
    int Fd_;
    struct stat Status_ {};
};

// The length is the one fstat gave at opening. Lines that a running command appends after that are
// not part of the result.
std::string ReadWhole(const std::filesystem::path& file) {
    const TReadFile opened(file.string(), file);
    std::string bytes;
    ReadExactly(file.string(), opened.Fd(), bytes, 0, static_cast<std::size_t>(opened.Length()));
    return bytes;
}

// Whether another open file description holds the file's lock: its command
// still writes it.
bool LockedByWriter(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The recorder holds an exclusive flock, so a shared request that may not wait fails with
    // EWOULDBLOCK. If it succeeds, the close below gives the lock back at once. Any other error
    // counts as not locked.
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

// Always UTC, so that names sort by time whatever the local zone. The compact form has no colons
// and no Z: the recorder adds the fraction of a second and the Z itself.
std::string TimeText(std::chrono::system_clock::time_point when, bool compact) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, compact ? "%Y%m%dT%H%M%S" : "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Numbers are written as JSON strings as well. Member("n", "3", true) gives "n": "3", and without
// `first` a comma and a space come before it, so just one member of a line may be the first.
std::string Member(std::string_view key, std::string_view value, bool first = false) {
    std::string out = first ? "" : ", ";
    util::AppendJsonString(out, key);
    out += ": ";
    util::AppendJsonString(out, value);
    return out;
}

// The first member is the mark by which ReadHistoryEntry knows the file; without it on the first
// line the whole file is refused.
std::string HeadLine(const std::string& time, const THistoryCommand& command) {
    return "{" + Member("history", "varnel", true) + Member("time", time) + Member("kind", command.Kind) +
           Member("text", command.Text) + Member("text_zh", command.TextChinese) + "}\n";
}

std::string StampMembers(const THistoryStamp& stamp) {
    return Member("size", std::to_string(stamp.Size)) + Member("mtime", std::to_string(stamp.ModifiedNs));
}

// At most 19 digits are taken: the largest such number is below 2^64, so stoull cannot throw.
// Empty text, signs and spaces are refused.
std::optional<std::uint64_t> Number(const std::string& text) {
    if (text.empty() || text.size() > 19 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoull(text);
}

// A minus is accepted because a modification time before 1970 is negative. A minus alone leaves
// empty text, which Number refuses.
std::optional<std::int64_t> SignedNumber(const std::string& text) {
    if (text.starts_with('-')) {
        const auto value = Number(text.substr(1));
        return value ? std::optional(-static_cast<std::int64_t>(*value)) : std::nullopt;
    }
    const auto value = Number(text);
    return value ? std::optional(static_cast<std::int64_t>(*value)) : std::nullopt;
}

// Null means the member is absent, which callers tell apart from an empty value. The pointer leads
// into the map and lives as long as the map does.
const std::string* Get(const TJsonMembers& members, std::string_view key) {
    const auto found = members.find(key);
    return found == members.end() ? nullptr : &found->second;
}

// The hashes a stored block names.
std::vector<std::string> ObjectsOf(std::string_view stored) {
    std::vector<std::string> hashes;
    for (std::size_t start = 0; start < stored.size();) {
        std::size_t end = stored.find(' ', start);
        if (end == std::string_view::npos) end = stored.size();
        // Base64 and zero-run pieces name no object: from "b:QQ== h:ab z:20" only "ab" is taken.
        if (const std::string_view piece = stored.substr(start, end - start); piece.starts_with("h:"))
            hashes.emplace_back(piece.substr(2));
        start = end + 1;
    }
    return hashes;
}

// A hash comes once for each time it is named: a picture in both the old and the new tag is listed
// twice. Prune counts up and down by this same list, so its counts balance.
std::vector<std::string> ObjectsOf(const THistoryEntry& entry) {
    std::vector<std::string> hashes;
    for (const THistoryFile& file : entry.Files)
        for (const std::string* block : {&file.Old2, &file.Old1, &file.New2, &file.New1})
            for (std::string& hash : ObjectsOf(*block)) hashes.push_back(std::move(hash));
    return hashes;
}

// A file that cannot be measured, one already gone for instance, counts as 0 instead of stopping a
// sum.
std::uint64_t FileBytes(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

}  // namespace

// Hashes the full 64-byte blocks where they lie and copies just the remainder into a padded tail,
// so large pictures are not copied.
std::string Sha256Hex(std::string_view bytes) {
    std::array<std::uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64) Sha256Block(state, data + at);
    std::array<unsigned char, 128> tail{};
    const std::size_t rest = bytes.size() - whole;
    std::memcpy(tail.data(), data + whole, rest);
    tail[rest] = 0x80;
    // The marker byte and the 8-byte length must fit behind the remainder. With 55 bytes left, 55
    // + 9 = 64 fits one block; with 56 a second one is needed. The zeros between come from the
    // array's initialisation.
    const std::size_t tailLength = rest + 9 <= 64 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // The length is counted in bits and goes big-endian into the last 8 bytes, lowest byte last.
    for (std::size_t i = 0; i < 8; ++i) tail[tailLength - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t at = 0; at < tailLength; at += 64) Sha256Block(state, tail.data() + at);
    std::string hex;
    for (const std::uint32_t word : state) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", word);
        hex += digits;
    }
    return hex;
}

// Takes three bytes as four digits of 6 bits. A last group with fewer bytes is filled up with '=':
// the single byte 0x41 becomes QQ==, two bytes end in one '='.
std::string Base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
        if (i + 1 < bytes.size()) group |= std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
        if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64Digits[(group >> 18) & 63];
        out += kBase64Digits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64Digits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64Digits[group & 63] : '=';
    }
    return out;
}

// Strict inverse of Base64: a length that is no multiple of 4, a foreign character or a misplaced
// '=' gives nullopt rather than partial bytes. Empty text is valid and gives an empty string.
std::optional<std::string> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            std::size_t digit = 0;
            // Padding may stand only in the last two places of the last group. Once one was seen,
            // a digit after it is refused by the next branch, so QQ=A does not pass.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                ++padding;
            } else if (padding > 0 || (digit = kBase64Digits.find(c)) == std::string_view::npos) {
                return std::nullopt;
            }
            // Padding adds zero bits, so the group is 24 bits wide in every case and the bytes
            // below sit at fixed shifts; `padding` says how many of them are real.
            group = (group << 6) | static_cast<std::uint32_t>(c == '=' ? 0 : digit);
        }
        out += static_cast<char>(group >> 16);
        if (padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(group & 0xFF);
    }
    return out;
}

// Seconds and nanoseconds are joined into one count, so that two writes within the same second
// still give different stamps where the file system keeps such times.
THistoryStamp StampOfStatus(const struct stat& st) {
    return {static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::filesystem::path HistoryFolder() {
    // The rename journals are the history's own, in a folder of it.
    return RenameJournalFolder().parent_path();
}

namespace {

// Both views point into the buffer handed to ReadBlocksInto and become invalid when that buffer is
// resized or used for the next file.
struct TBlockViews {
    std::string_view Id3v2;
    std::string_view Id3v1;
};

// The tag blocks of the file open on `fd`, read into `buffer` (kept from call
// to call, so that a large tag costs no fresh memory each time).
TBlockViews ReadBlocksInto(const std::string& path, int fd, std::int64_t length, std::vector<char>& buffer) {
    const auto v1Size = static_cast<std::int64_t>(tags::kId3v1Size);
    // Returns the number of bytes read, which is smaller than asked when the file ends early. The
    // buffer must already be large enough for `at + size`.
    const auto read = [&](std::size_t at, std::int64_t offset, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got =
                ::pread(fd, buffer.data() + at + done, size - done, offset + static_cast<std::int64_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw tags::EMp3Error(path, tags::TCause::Errno(errno));
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    };
    if (buffer.size() < tags::kId3v1Size) buffer.resize(tags::kId3v1Size);
    // The last 128 bytes in one read, kept aside: the buffer's front is the
    // ID3v2 block's below.
    std::array<char, tags::kId3v1Size> tail{};
    // The order of the tests matters: the length is checked first, so that the offset is not
    // negative for a short file, and the three letters are compared only after a full read.
    bool hasId3v1 = length >= v1Size && read(0, length - v1Size, tags::kId3v1Size) == tags::kId3v1Size &&
                    std::memcmp(buffer.data(), "TAG", 3) == 0;
    // Saved now because the ID3v2 bytes will overwrite the front of the buffer.
    if (hasId3v1) std::memcpy(tail.data(), buffer.data(), tail.size());
    const std::int64_t audioEnd = hasId3v1 ? length - v1Size : length;
    tags::TFileReader reader(path, fd);
    tags::TId3v2Reader id3v2(reader, static_cast<std::uint64_t>(audioEnd));
    const tags::TId3v2TagInfo& info = id3v2.Info();
    // Where the writer takes the audio to begin: a size field reaching past
    // the end of the file makes a tag of its header alone.
    std::uint64_t start = info.End > static_cast<std::uint64_t>(length) ? tags::kId3v2HeaderSize : info.End;
    // Covers a file shorter than one tag header, where the start chosen above would lie behind its
    // end.
    start = std::min(start, static_cast<std::uint64_t>(length));
    // An ID3v2 tag that reaches into the last 128 bytes owns them, so no byte lands in both
    // blocks. In a file of 1000 bytes the ID3v1 block would begin at 872; if the ID3v2 tag ends at
    // 900, no ID3v1 block is reported.
    if (hasId3v1 && static_cast<std::uint64_t>(audioEnd) < start) hasId3v1 = false;
    const auto v2Length = static_cast<std::size_t>(start);
    // This is the last resize and has to come before the views are made, since it may move the
    // bytes. The extra room is for the ID3v1 block behind the ID3v2 one.
    if (buffer.size() < v2Length + tags::kId3v1Size) buffer.resize(v2Length + tags::kId3v1Size);
    // A tag the reader's walk brought in whole needs no read of its own.
    const std::string_view buffered = reader.Buffered(0, v2Length);
    std::size_t got = buffered.size();
    if (got == v2Length)
        std::memcpy(buffer.data(), buffered.data(), got);
    else
        got = read(0, 0, v2Length);
    TBlockViews views{{buffer.data(), got}, {}};
    if (hasId3v1) {
        // Placed behind the bytes really read, which can be fewer than v2Length if the file shrank
        // meanwhile.
        std::memcpy(buffer.data() + got, tail.data(), tail.size());
        views.Id3v1 = {buffer.data() + got, tail.size()};
    }
    return views;
}

}  // namespace

// Copies both blocks out of a buffer of its own, so the result does not depend on it. The
// descriptor stays open and belongs to the caller.
TTagBlocks ReadTagBlocks(const std::string& path, int fd, std::int64_t length) {
    std::vector<char> buffer;
    const TBlockViews views = ReadBlocksInto(path, fd, length, buffer);
    return {std::string(views.Id3v2), std::string(views.Id3v1)};
}

TTagBlocks ReadTagBlocks(const std::string& path) {
    const TReadFile opened(path, tags::PathOf(path));
    return ReadTagBlocks(path, opened.Fd(), opened.Length());
}

// --- entries -----------------------------------------------------------------

std::size_t THistoryEntry::ChangedCount() const {
    // A file counts once its state after the write is known and differs from before. One with only
    // its first line, where the command broke off, is not counted.
    return RenameSteps + static_cast<std::size_t>(std::count_if(Files.begin(), Files.end(), [](const THistoryFile& f) {
               return f.Recorded && !f.Unchanged;
           }));
}

// Applies the same conditions as ChangedCount plus the undone mark; State compares the two
// numbers, so they must be changed together.
std::size_t THistoryEntry::UndoneCount() const {
    return RenameStepsUndone +
           static_cast<std::size_t>(std::count_if(Files.begin(), Files.end(), [](const THistoryFile& f) {
               return f.Recorded && !f.Unchanged && f.Undone;
           }));
}

THistoryState THistoryEntry::State() const {
    // Zero is tested first: an entry with no counted change has 0 of 0 undone and is to be Done,
    // not Undone.
    const std::size_t undone = UndoneCount();
    return undone == 0 ? THistoryState::Done : undone == ChangedCount() ? THistoryState::Undone : THistoryState::Partly;
}

// Walks the lines once, joining the line before a write and the one after it by their file number.
// Nullopt means the file is no history entry; a bad line within an entry is only noted by its
// number and skipped; a file that cannot be read throws.
std::optional<THistoryEntry> ReadHistoryEntry(const std::filesystem::path& file) {
    const std::string bytes = ReadWhole(file);
    THistoryEntry entry;
    entry.File = file;
    entry.Id = file.stem().string();
    entry.Bytes = bytes.size();
    // Holds indexes and not pointers, because Files may move its elements as it grows.
    std::unordered_map<std::uint64_t, std::size_t> byNumber;  // file number -> index in Files
    std::size_t number = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        // A last line without its end was cut by a kill or a full disk: the
        // entry then has no end line, which is how it is reported.
        if (end == std::string::npos) break;
        const std::string_view line(bytes.data() + start, end - start);
        start = end + 1;
        ++number;
        const auto members = ReadJsonLine(line);
        if (number == 1) {
            const std::string* mark = members ? Get(*members, "history") : nullptr;
            if (mark == nullptr || *mark != "varnel") return std::nullopt;
            // A head lacking one of these is still accepted, and the field stays empty.
            for (const auto& [key, target] : {std::pair{"time", &entry.Time},
                                              {"kind", &entry.Command.Kind},
                                              {"text", &entry.Command.Text},
                                              {"text_zh", &entry.Command.TextChinese}})
                if (const std::string* value = Get(*members, key)) *target = *value;
            continue;
        }
        if (!members) {
            entry.DamagedLines.push_back(number);
            continue;
        }
        // Reading goes on after an end line. Only the presence of the member counts here, not the
        // time it holds.
        if (Get(*members, "end") != nullptr) {
            entry.Complete = true;
            continue;
        }
        if (const std::string* journal = Get(*members, "journal")) {
            // Set before the journal is opened, so the entry still names it when the journal is
            // gone or unreadable; the step counts then stay 0.
            entry.Journal = *journal;
            // The journal is the truth of its steps: an undo by `rename
            // --undo` counts as well.
            try {
                if (const std::optional<TJournal> steps = ReadRenameJournal(*journal)) {
                    entry.RenameSteps = steps->Lines.size();
                    // A journal undone as a whole counts every step, whatever the marks on the
                    // single steps say.
                    for (const TJournalLine& step : steps->Lines)
                        if (step.Undone || steps->Undone) ++entry.RenameStepsUndone;
                }
            } catch (const std::exception&) {
                entry.DamagedLines.push_back(number);
            }
            continue;
        }
        const std::string* n = Get(*members, "n");
        const auto fileNumber = n ? Number(*n) : std::nullopt;
        if (!fileNumber) {
            entry.DamagedLines.push_back(number);
            continue;
        }
        THistoryFile* target = nullptr;
        // A path makes this the first line of its file. It needs both old blocks, even if empty,
        // and a number not used before; otherwise a second line could replace the state an undo
        // goes back to.
        if (const std::string* path = Get(*members, "path")) {
            // A relative path would be taken from whatever folder the undo runs in.
            if (!path->starts_with('/') || byNumber.contains(*fileNumber) || !Get(*members, "old2") ||
                !Get(*members, "old1")) {
                entry.DamagedLines.push_back(number);
                continue;
            }
            byNumber[*fileNumber] = entry.Files.size();
            target = &entry.Files.emplace_back();
            target->Number = static_cast<std::size_t>(*fileNumber);
            target->Path = *path;
            target->Old2 = *Get(*members, "old2");
            target->Old1 = *Get(*members, "old1");
        } else if (const auto found = byNumber.find(*fileNumber); found != byNumber.end()) {
            // No path: this must be the line after the write, for a file already introduced.
            target = &entry.Files[found->second];
        } else {
            entry.DamagedLines.push_back(number);
            continue;
        }
        // The new blocks equal the old ones, so the line carries neither blocks nor a stamp.
        if (const std::string* unchanged = Get(*members, "unchanged"); unchanged && *unchanged == "true") {
            target->Unchanged = true;
            target->Recorded = true;
            continue;
        }
        const std::string* new2 = Get(*members, "new2");
        const std::string* new1 = Get(*members, "new1");
        const std::string* size = Get(*members, "size");
        const std::string* mtime = Get(*members, "mtime");
        if (!new2 && !new1 && !size && !mtime) continue;  // the line before the write
        // The new blocks and the stamp are taken together or not at all. If one is missing or no
        // number, the file stays unrecorded and does not count as changed.
        const auto sizeValue = size ? SignedNumber(*size) : std::nullopt;
        const auto mtimeValue = mtime ? SignedNumber(*mtime) : std::nullopt;
        if (!new2 || !new1 || !sizeValue || !mtimeValue) {
            entry.DamagedLines.push_back(number);
            continue;
        }
        target->New2 = *new2;
        target->New1 = *new1;
        target->Stamp.Size = *sizeValue;
        target->Stamp.ModifiedNs = *mtimeValue;
        target->Recorded = true;
        // This mark comes from Rewrite, which puts both halves of a file on one line; that is why
        // a line with a path may also reach this point.
        if (const std::string* undone = Get(*members, "undone")) target->Undone = *undone == "true";
    }
    if (number == 0) return std::nullopt;  // not even a whole head
    // The lock is probed only without an end line. Held means the command is still at work; free
    // means it broke off.
    entry.Running = !entry.Complete && LockedByWriter(file);
    return entry;
}

// --- the store -----------------------------------------------------------------

THistoryStore::THistoryStore(std::filesystem::path folder, std::optional<std::uint64_t> limit)
    : Folder_(std::move(folder)), Limit_(limit.value_or(kDefaultHistoryLimit)) {
    // A limit passed in wins over the kept one. With an empty folder the name would be relative
    // and a file in the current directory would be read.
    if (limit || Folder_.empty()) return;
    try {
        std::string text = ReadWhole(Folder_ / kLimitName);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        // A kept 0 or text that is no number leaves the default in place.
        if (const auto bytes = Number(text); bytes && *bytes > 0) Limit_ = *bytes;
    } catch (const std::exception&) {
        // No limit kept (or none readable): the default.
    }
}

// Raised to at least 1, since the constructor would ignore a kept 0 and fall back to the default.
// The new limit takes effect at once through Prune.
void THistoryStore::SetLimit(std::uint64_t bytes) {
    Limit_ = std::max<std::uint64_t>(bytes, 1);
    // Not examined: if the folder could not be made, the write below fails and reports it.
    std::error_code error;
    std::filesystem::create_directories(Folder_, error);
    try {
        tags::ReplaceFileContent((Folder_ / kLimitName).string(), std::to_string(Limit_) + "\n");
    } catch (const std::exception& failure) {
        Unwritable(Folder_ / kLimitName, NamedCauseOf(failure));
    }
    Prune();
}

// One bad file does not hide the others: its trouble goes into `problems` and the walk goes on.
// Damaged or cut entries are reported and still returned.
std::vector<THistoryEntry> THistoryStore::Entries(TReport& problems) const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator item(Folder_, error);
         !error && item != std::filesystem::directory_iterator(); item.increment(error))
        if (item->path().extension() == kEntryExtension && !item->path().filename().string().starts_with('.'))
            files.push_back(item->path());
    // Names begin with the time, so this puts the oldest command first. Prune relies on that order
    // when it picks what to delete.
    std::sort(files.begin(), files.end());
    std::vector<THistoryEntry> entries;
    for (const std::filesystem::path& file : files) {
        try {
            std::optional<THistoryEntry> entry = ReadHistoryEntry(file);
            if (!entry) {
                problems.Add(file.string(), Cause(TMessage::NotAHistoryEntry));
                continue;
            }
            for (const std::size_t line : entry->DamagedLines)
                problems.Add(file.string(), Cause(TMessage::HistoryLineDamaged, std::to_string(line)));
            if (!entry->Complete && !entry->Running) problems.Add(file.string(), Cause(TMessage::HistoryEntryCut));
            entries.push_back(std::move(*entry));
        } catch (const std::exception& failure) {
            problems.Add(file.string(), failure);
        }
    }
    return entries;
}

std::optional<THistoryEntry> THistoryStore::Find(std::string_view id, TReport& problems) const {
    return FindHistoryEntry(Entries(problems), id);
}

// Accepts a whole id or a beginning that fits one entry. With ab1 and ab2 in the list, "ab1" finds
// the first and "ab" finds nothing, as does an id that fits none. An empty id fits every entry and
// so works only when there is a single one.
std::optional<THistoryEntry> FindHistoryEntry(std::vector<THistoryEntry> entries, std::string_view id) {
    std::optional<THistoryEntry> found;
    for (THistoryEntry& entry : entries) {
        if (entry.Id == id) return std::move(entry);
        if (entry.Id.starts_with(id)) {
            if (found) return std::nullopt;  // more than one
            found = std::move(entry);
        }
    }
    return found;
}

// Adds up the regular files lying directly in the three folders, the lock and limit files
// included. A folder that does not exist adds nothing.
std::uint64_t THistoryStore::Size() const {
    std::uint64_t size = 0;
    std::error_code error;
    for (const std::filesystem::path& folder : {Folder_, Folder_ / kObjectsFolder, Folder_ / kJournalsFolder})
        for (std::filesystem::directory_iterator item(folder, error);
             !error && item != std::filesystem::directory_iterator(); item.increment(error))
            if (item->is_regular_file(error)) size += FileBytes(item->path());
    return size;
}

std::filesystem::path THistoryStore::ObjectPath(std::string_view hash) const {
    return Folder_ / kObjectsFolder / std::string(hash);
}

std::string THistoryStore::StoreObject(std::string_view bytes) {
    // Bytes of the same length are compared before any hashing: an album's files often carry the
    // same picture, and comparing costs less than SHA-256.
    auto& sameLength = Known_[bytes.size()];
    for (const auto& [hash, known] : sameLength)
        if (known == bytes) return hash;
    const std::string hash = Sha256Hex(bytes);
    const std::filesystem::path target = ObjectPath(hash);
    std::error_code error;
    // The name is the hash of the content, so an object already there is kept as it is and each
    // distinct piece takes space once.
    if (!std::filesystem::exists(target, error)) {
        std::filesystem::create_directories(target.parent_path(), error);
        try {
            // An object is whole or absent: written to a new file, flushed and
            // renamed into place, so that two processes storing one object
            // leave one whole.
            tags::ReplaceFileContent(target.string(), std::string(bytes));
        } catch (const std::exception& failure) {
            Unwritable(target, NamedCauseOf(failure));
        }
        // The recorder compares this count with the one it last saw to learn whether the objects
        // folder needs a flush.
        ++ObjectsCreated_;
    }
    // Past this total, further pieces are not remembered; they are hashed each time but still
    // stored once.
    if (KnownBytes_ + bytes.size() <= kKnownBytesLimit) {
        sameLength.emplace_back(hash, std::string(bytes));
        KnownBytes_ += bytes.size();
    }
    return hash;
}

// Writes a block as space-separated pieces: b: for Base64, h: for an object and z: for a run of
// zeros. A 10-byte header, a 40-byte frame, a 5000-byte picture frame and 300 zeros become one b:
// piece of 50 bytes, an h: piece and z:300. An empty block gives empty text. Equal blocks give
// equal text, which After relies on.
std::string THistoryStore::StoreBlock(std::string_view bytes) {
    std::string stored;
    const auto add = [&](std::string piece) {
        if (!stored.empty()) stored += ' ';
        stored += piece;
    };
    std::string plain;  // small pieces gathered into one
    const auto flushPlain = [&] {
        if (!plain.empty()) add("b:" + Base64(plain));
        plain.clear();
    };
    const auto addPiece = [&](std::string_view piece) {
        if (piece.size() >= kObjectMinimum) {
            // The small pieces gathered so far come before this one in the tag, so they must be
            // written first to keep the order.
            flushPlain();
            add("h:" + StoreObject(piece));
        } else {
            plain.append(piece);
        }
    };
    std::vector<std::size_t> cuts = Cuts(bytes);
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        addPiece(bytes.substr(from, cut - from));
        from = cut;
    }
    // What follows the last frame: padding as a count, anything else as it is.
    const std::string_view rest = bytes.substr(from);
    const std::size_t lastNonZero = rest.find_last_not_of('\0');
    // The start of the trailing zeros within the remainder: two letters followed by 20 zeros give
    // 2, and a remainder of zeros alone gives 0. Shorter runs than the minimum stay with the plain
    // bytes.
    const std::size_t zerosFrom = lastNonZero == std::string_view::npos ? 0 : lastNonZero + 1;
    if (rest.size() - zerosFrom >= kZeroRunMinimum) {
        addPiece(rest.substr(0, zerosFrom));
        flushPlain();
        add("z:" + std::to_string(rest.size() - zerosFrom));
    } else {
        addPiece(rest);
        flushPlain();
    }
    return stored;
}

// Inverse of StoreBlock. A piece that cannot be decoded, or an object that is missing, makes it
// throw, so a caller gets the exact old bytes or nothing.
std::string THistoryStore::LoadBlock(std::string_view stored) const {
    std::string bytes;
    const auto damaged = [&]() -> tags::EMp3Error {
        return Failure(Folder_.string(), Cause(TMessage::HistoryValueMissing));
    };
    for (std::size_t start = 0; start < stored.size();) {
        std::size_t end = stored.find(' ', start);
        if (end == std::string_view::npos) end = stored.size();
        const std::string_view piece = stored.substr(start, end - start);
        start = end + 1;
        // Bounded for pieces shorter than two characters, where substr would throw an exception of
        // another type; such a piece ends in the last branch.
        const std::string_view value = piece.substr(std::min<std::size_t>(2, piece.size()));
        if (piece.starts_with("b:")) {
            const auto decoded = FromBase64(value);
            if (!decoded) throw damaged();
            bytes += *decoded;
        } else if (piece.starts_with("z:")) {
            const auto count = Number(std::string(value));
            // The bound keeps a damaged count from asking for a huge allocation.
            if (!count || *count > tags::kMaxId3v2TagSize) throw damaged();
            bytes.append(static_cast<std::size_t>(*count), '\0');
        } else if (piece.starts_with("h:")) {
            // Objects get into this map only after their hash was checked below, so they are not
            // read and hashed again when the next file names them.
            if (const auto loaded = Loaded_.find(value); loaded != Loaded_.end()) {
                bytes += loaded->second;
                continue;
            }
            std::string object;
            try {
                object = ReadWhole(ObjectPath(value));
            } catch (const std::exception&) {
                throw damaged();
            }
            // An object edited or cut since is never written into a file.
            if (Sha256Hex(object) != value) throw damaged();
            bytes += object;
            // The size is added before the move, because the moved-from string no longer has it.
            if (LoadedBytes_ + object.size() <= kKnownBytesLimit) {
                LoadedBytes_ += object.size();
                Loaded_.emplace(std::string(value), std::move(object));
            }
        } else {
            throw damaged();
        }
    }
    return bytes;
}

// Writes the entry anew from what was read, one line per file, and replaces the old file as a
// whole. Unchanged files and damaged lines drop out, and an end line is written even when the
// entry had none. File numbers are kept.
void THistoryStore::Rewrite(const THistoryEntry& entry) {
    std::string text = HeadLine(entry.Time, entry.Command);
    for (const THistoryFile& file : entry.Files) {
        if (file.Unchanged) continue;
        text += "{" + Member("n", std::to_string(file.Number), true) + Member("path", file.Path) +
                Member("old2", file.Old2) + Member("old1", file.Old1);
        // Without a recorded result only the old blocks are written, so the file reads back as
        // unrecorded again.
        if (file.Recorded)
            text += Member("new2", file.New2) + Member("new1", file.New1) + StampMembers(file.Stamp) +
                    (file.Undone ? ", \"undone\": true" : "");
        text += "}\n";
    }
    // Only the name is kept: how many steps are undone is read from the journal itself each time.
    if (!entry.Journal.empty()) text += "{" + Member("journal", entry.Journal, true) + "}\n";
    text += "{" + Member("end", entry.Time, true) + "}\n";
    try {
        tags::ReplaceFileContent(entry.File.string(), std::move(text));
    } catch (const std::exception& failure) {
        Unwritable(entry.File, NamedCauseOf(failure));
    }
}

namespace {

// The store's lock file, opened; -1 when it cannot be.
int OpenStoreLock(const std::filesystem::path& folder) {
    // The lock has a file of its own because entries and objects are deleted while it is held. The
    // folder must exist; O_CREAT makes only the file.
    return ::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Holds the store's lock alone, or nothing when a command uses the store.
class TExclusiveStore {
public:
    explicit TExclusiveStore(const std::filesystem::path& folder) : Fd_(OpenStoreLock(folder)) {
        // Does not wait. It fails while a THistoryUseScope is open, even in this process, since
        // each open call has a lock of its own.
        if (Fd_ >= 0 && ::flock(Fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(Fd_);
            Fd_ = -1;
        }
    }
    ~TExclusiveStore() {
        // Closing the descriptor releases the lock too.
        if (Fd_ >= 0) ::close(Fd_);
    }
    TExclusiveStore(const TExclusiveStore&) = delete;
    TExclusiveStore& operator=(const TExclusiveStore&) = delete;
    bool Held() const { return Fd_ >= 0; }

private:
    int Fd_;
};

}  // namespace

// Returns the bytes freed, for Prune's running total, and 0 when nothing was removed. The size is
// taken first because it cannot be had afterwards.
std::uint64_t THistoryStore::RemoveJournalOf(const THistoryEntry& entry) {
    // A journal elsewhere (an earlier version's folder) is the user's.
    const std::filesystem::path journal(entry.Journal);
    if (entry.Journal.empty() || journal.parent_path() != Folder_ / kJournalsFolder) return 0;
    const std::uint64_t bytes = FileBytes(journal);
    std::error_code error;
    return std::filesystem::remove(journal, error) ? bytes : 0;
}

// Deletes the oldest entries until the store fits its limit, then sweeps the objects that no entry
// names any more. The cheap size test comes first, so that a store within its limit is not locked.
void THistoryStore::Prune() {
    std::uint64_t size = Size();
    if (size <= Limit_) return;
    const TExclusiveStore exclusive(Folder_);
    if (!exclusive.Held()) return;  // the command using the store prunes at its end
    TReport ignored;
    std::vector<THistoryEntry> entries = Entries(ignored);
    // Counts how often the entries name each object. If two entries each name a 40000-byte picture
    // once, deleting the older one takes the count from 2 to 1 and frees only the entry's own
    // file.
    std::unordered_map<std::string, std::size_t> references;
    for (const THistoryEntry& entry : entries)
        for (const std::string& hash : ObjectsOf(entry)) ++references[hash];
    std::size_t left = entries.size();
    for (const THistoryEntry& entry : entries) {
        // The newest kHistoryKeptCommands entries stay even if the store is then still over its
        // limit.
        if (size <= Limit_ || left <= kHistoryKeptCommands) break;
        if (entry.Running) continue;
        std::error_code error;
        if (!std::filesystem::remove(entry.File, error)) continue;
        // Bounded by min because the size is unsigned and was measured earlier: a file that grew
        // since would otherwise take it below zero and make it huge.
        size -= std::min(size, entry.Bytes + RemoveJournalOf(entry));
        --left;
        // Only the accounting is done here; the files go in the sweep below. Entries are deleted
        // before their objects, so a break in between leaves unused objects, not an entry that
        // names missing ones.
        for (const std::string& hash : ObjectsOf(entry))
            if (--references[hash] == 0) size -= std::min(size, FileBytes(ObjectPath(hash)));
    }
    std::error_code error;
    for (std::filesystem::directory_iterator item(Folder_ / kObjectsFolder, error);
         !error && item != std::filesystem::directory_iterator(); item.increment(error)) {
        // An object absent from the map is named by no entry read above, such as one stored just
        // before its command was killed. It goes as well.
        const auto found = references.find(item->path().filename().string());
        if (found == references.end() || found->second == 0) {
            std::error_code ignore;
            std::filesystem::remove(item->path(), ignore);
        }
    }
}

TReport THistoryStore::Clear() {
    TReport report;
    const TExclusiveStore exclusive(Folder_);
    if (!exclusive.Held()) {
        report.Add(Folder_.string(), Cause(TMessage::HistoryInUse));
        return report;
    }
    TReport ignored;
    // The journals are known only through their entries, so they must go before the entries do.
    for (const THistoryEntry& entry : Entries(ignored))
        if (!entry.Running) RemoveJournalOf(entry);
    std::error_code error;
    for (const std::filesystem::path& folder : {Folder_, Folder_ / kObjectsFolder})
        for (std::filesystem::directory_iterator item(folder, error);
             !error && item != std::filesystem::directory_iterator(); item.increment(error)) {
            const std::string name = item->path().filename().string();
            // The lock file stays: once it was unlinked, another process could create and lock a
            // new one while this lock is still held. The limit is a setting and not history, so it
            // stays too.
            if (name == kLockName || name == kLimitName || !item->is_regular_file()) continue;
            std::error_code failure;
            // remove returns false without an error when the file is already gone, which is no
            // failure.
            if (!std::filesystem::remove(item->path(), failure) && failure)
                report.Add(item->path().string(), tags::TCause::Errno(failure.value()));
        }
    // With these kept, StoreObject would answer with the hash of an object just deleted and not
    // write it again.
    Known_.clear();
    KnownBytes_ = 0;
    return report;
}

// Holds the lock shared, so several commands can record at once while Prune and Clear are kept
// out. It waits for one of those to end. If the lock file cannot be opened, the command goes on
// without a lock.
THistoryUseScope::THistoryUseScope(const THistoryStore& store) : Fd_(OpenStoreLock(store.Folder())) {
    if (Fd_ < 0) return;
    // A signal can break off the wait, so it is taken up again.
    while (::flock(Fd_, LOCK_SH) != 0 && errno == EINTR) {
    }
}

THistoryUseScope::~THistoryUseScope() {
    if (Fd_ >= 0) ::close(Fd_);
}

// --- recording -----------------------------------------------------------------

// The entry's lines on disk: a group commit. Lines are appended on the
// command's thread and flushed on a thread of their own as they come, each
// flush covering every line written by its start; a file about to change
// waits until the flush covering its line is done, which it mostly is by
// then: it ran while the file's new content was written.
class THistoryRecorder::TDurableLog {
public:
    // dup gives a descriptor of the same open file, so both share the recorder's flock, which ends
    // only when the two are closed.
    TDurableLog(int fd, std::filesystem::path entry, std::filesystem::path objects)
        : Fd_(::dup(fd)), Entry_(std::move(entry)), Objects_(std::move(objects)) {}
    ~TDurableLog() { Close(); }
    TDurableLog(const TDurableLog&) = delete;
    TDurableLog& operator=(const TDurableLog&) = delete;

    // A line was appended; `objects` when it names an object just created.
    std::uint64_t Appended(bool objects) {
        std::uint64_t line = 0;
        {
            const std::lock_guard lock(Mutex_);
            // Stays set until a flush takes it, so a later line without objects does not cancel a
            // folder flush still owed.
            ObjectsDue_ = ObjectsDue_ || objects;
            line = ++Written_;
            // The thread starts with the first line, so a command that touches no file does not
            // start one.
            if (!Flusher_.joinable() && !Closed_) Flusher_ = std::thread([this] { Flush(); });
        }
        Work_.notify_one();
        return line;
    }

    // The entry is ended: a file that would change after it is refused, and
    // the entry's lock goes with the last descriptor.
    void Close() noexcept {
        {
            const std::lock_guard lock(Mutex_);
            Closed_ = true;
        }
        Work_.notify_all();
        // Joined without the mutex, which Flush needs to see Closed_, and before the descriptor is
        // closed, so that no flush runs on a closed or reused number.
        if (Flusher_.joinable()) Flusher_.join();
        const std::lock_guard lock(Mutex_);
        if (Fd_ >= 0) ::close(Fd_);
        // Makes a repeated call harmless: the recorder closes the log, and the destructor does so
        // again.
        Fd_ = -1;
        Done_.notify_all();
    }

    void WaitFor(std::uint64_t line) {
        std::unique_lock lock(Mutex_);
        Done_.wait(lock, [&] { return Synced_ >= line || Failure_ != 0 || Closed_; });
        if (Synced_ < line) Unwritable(Entry_, tags::TCause::Errno(Failure_ != 0 ? Failure_ : EBADF));
    }

private:
    void Flush() {
        std::unique_lock lock(Mutex_);
        for (;;) {
            // After a failure the thread just sleeps until the close, while lines may still be
            // counted.
            Work_.wait(lock, [this] { return Closed_ || (Written_ > Synced_ && Failure_ == 0); });
            // Lines not flushed yet are left: Finish runs an fsync of its own after the close line
            // is written.
            if (Closed_) return;
            // Fixed before the flush starts, as lines appended during it may not be covered. If 3
            // are written now and 2 more come meanwhile, Synced_ becomes 3 and the next round
            // takes both together up to 5.
            const std::uint64_t upTo = Written_;
            const bool objects = std::exchange(ObjectsDue_, false);
            const int fd = Fd_;
            // The disk is waited for without the mutex, so that Appended on the command's thread
            // is not held up.
            lock.unlock();
            // A new object is renamed into its folder: the folder's flush
            // keeps it, as the entry's keeps the line naming it.
            if (objects) SyncFolder(Objects_);
            const int failure = fd < 0 ? EBADF : ::fdatasync(fd) == 0 ? 0 : errno;
            lock.lock();
            // After a failed flush the kernel may have dropped the lines:
            // no later flush can vouch for them.
            if (failure != 0)
                Failure_ = failure;
            else
                Synced_ = upTo;
            Done_.notify_all();
        }
    }

    int Fd_;
    std::filesystem::path Entry_;
    std::filesystem::path Objects_;
    // Guards the counters, flags and failure code below, which the command's thread, the flusher
    // and waiting writers share.
    std::mutex Mutex_;
    std::condition_variable Work_;  // a line to flush, or the end
    std::condition_variable Done_;  // a flush done, or the end
    // Lines are numbered from 1 by this count; Synced_ is the highest one known to be on disk and
    // does not exceed it.
    std::uint64_t Written_ = 0;
    std::uint64_t Synced_ = 0;
    bool ObjectsDue_ = false;
    bool Closed_ = false;
    // An errno value, 0 while flushes succeed. It is not reset.
    int Failure_ = 0;
    std::thread Flusher_;
};

// Builds the entry under a hidden temporary name and renames it once it is locked and its head is
// flushed. Other processes thus see no entry without a head, and see this one as running from the
// start.
THistoryRecorder::THistoryRecorder(THistoryStore& store, THistoryCommand command) : Store_(store) {
    const std::filesystem::path& folder = store.Folder();
    if (folder.empty()) Unwritable(folder, Cause(TMessage::NoHomeFolder));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) Unwritable(folder, tags::TCause::Errno(error.value()));
    // Needs the folder made above, since the lock file lies in it. Taken before the entry is
    // created, so that no Prune or Clear runs while it comes into being.
    Use_.emplace(store);
    const auto now = std::chrono::system_clock::now();
    const auto nanos =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1000000000;
    char fraction[16];
    // Padded to nine digits, so that names within one second still sort as text in order of time.
    std::snprintf(fraction, sizeof fraction, ".%09lld", static_cast<long long>(nanos));
    // The time sorts the entries as their commands came; the process tells
    // apart two that start in the same nanosecond.
    Id_ = TimeText(now, true) + fraction + "Z-" + std::to_string(::getpid());
    const std::filesystem::path temporary = folder / ("." + Id_ + ".new");
    Path_ = folder / (Id_ + std::string(kEntryExtension));
    // O_EXCL refuses a name already taken, and O_APPEND puts every write at the end of the file.
    Fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (Fd_ < 0) Unwritable(folder, tags::TCause::Errno(errno));
    try {
        // The lock belongs to the open file and not to its name, so it stays in force through the
        // rename.
        if (::flock(Fd_, LOCK_EX) != 0) Unwritable(temporary, tags::TCause::Errno(errno));
        Append(HeadLine(TimeText(now, false), command));
        if (::fsync(Fd_) != 0) Unwritable(temporary, tags::TCause::Errno(errno));
        if (::rename(temporary.c_str(), Path_.c_str()) != 0) Unwritable(Path_, tags::TCause::Errno(errno));
    } catch (...) {
        ::close(Fd_);
        // The destructor does not run when the constructor throws, so the descriptor and the
        // temporary file are cleared away here.
        Fd_ = -1;
        ::unlink(temporary.c_str());
        throw;
    }
    // Makes the rename itself durable; the fsync above covered only the content.
    SyncFolder(folder);
    Durable_ = std::make_shared<TDurableLog>(Fd_, Path_, folder / kObjectsFolder);
    // Objects created earlier through the same store are not this entry's to flush.
    ObjectsSeen_ = store.ObjectsCreated_;
}

// Finishes an entry the command did not finish itself, when it left by an exception for instance.
// No exception may leave a destructor, so a failed end only releases the descriptors and locks,
// and the entry then reads as cut.
THistoryRecorder::~THistoryRecorder() {
    try {
        Finish();
    } catch (const std::exception&) {
        Close();
    }
}

// The log goes first, as its descriptor shares the entry's lock, and the store's lock goes last,
// so that Prune cannot run while the entry is still open. A second call does nothing.
void THistoryRecorder::Close() noexcept {
    if (Durable_) Durable_->Close();
    if (Fd_ >= 0) ::close(Fd_);
    Fd_ = -1;
    Use_.reset();
}

void THistoryRecorder::Append(const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t wrote = ::write(Fd_, line.data() + done, line.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no errno, so it is reported as a full disk instead of
        // being tried forever.
        if (wrote <= 0) Unwritable(Path_, tags::TCause::Errno(wrote < 0 ? errno : ENOSPC));
        done += static_cast<std::size_t>(wrote);
    }
}

// Stores the blocks without writing a line. The stored text is what Before and After expect.
TTagBlocks THistoryRecorder::Store(std::string_view id3v2, std::string_view id3v1) {
    return {Store_.StoreBlock(id3v2), Store_.StoreBlock(id3v1)};
}

// Must come before the file is changed: its line holds what an undo puts back. Numbers start at 1,
// which leaves 0 free to mean that nothing was recorded.
std::size_t THistoryRecorder::Before(const std::string& path, TTagBlocks stored) {
    if (Fd_ < 0) Unwritable(Path_, tags::TCause::Errno(EBADF));
    const std::uint64_t objects = Store_.ObjectsCreated_;
    const std::size_t number = Files_.size() + 1;
    Append("{" + Member("n", std::to_string(number), true) + Member("path", path) + Member("old2", stored.Id3v2) +
           Member("old1", stored.Id3v1) + "}\n");
    // Kept for After to compare with, and added only once the line is written, so a failed append
    // uses up no number.
    Files_.push_back(std::move(stored));
    // Objects stored for this file since the last line are its to keep.
    Lines_ = Durable_->Appended(objects != ObjectsSeen_);
    ObjectsSeen_ = objects;
    return number;
}

void THistoryRecorder::After(std::size_t number, const TTagBlocks& stored, const THistoryStamp& stamp) {
    // With the entry ended, or a number Before did not give, there is nothing to complete, so the
    // call is ignored instead of throwing after the file was already written.
    if (Fd_ < 0 || number == 0 || number > Files_.size()) return;
    const std::string n = Member("n", std::to_string(number), true);
    // Comparing stored text is enough, as equal bytes are stored alike. Such a file does not count
    // as changed, so a command with no other change leaves no entry.
    if (stored == Files_[number - 1]) {
        Append("{" + n + ", \"unchanged\": true}\n");
        return;
    }
    // No flush is asked for here: a later flush or the one in Finish covers this line. If it is
    // lost, the file still has its old blocks on record.
    Append("{" + n + Member("new2", stored.Id3v2) + Member("new1", stored.Id3v1) + StampMembers(stamp) + "}\n");
    ++Changed_;
}

std::function<void()> THistoryRecorder::DurableHook() {
    if (!Durable_) return {};
    // The line number and a share of the log are copied, so the hook works for a write done later
    // or after the recorder is gone. It stands for the last line Before wrote, so it must be
    // fetched before the next file's Before.
    return [durable = Durable_, line = Lines_] { durable->WaitFor(line); };
}

void THistoryRecorder::AddJournal(const std::string& journal) {
    if (Fd_ < 0) Unwritable(Path_, tags::TCause::Errno(EBADF));
    Append("{" + Member("journal", journal, true) + "}\n");
    // Counts as a change, so that Finish keeps an entry that holds renames alone.
    ++Changed_;
}

// Ends the entry and returns its id, or empty text when nothing changed, in which case the file is
// deleted. A further call just gives the same answer again.
std::string THistoryRecorder::Finish() {
    if (Fd_ < 0) return Changed_ == 0 ? std::string() : Id_;
    if (Changed_ == 0) {
        ::unlink(Path_.c_str());
        Close();
        return {};
    }
    Append("{" + Member("end", TimeText(std::chrono::system_clock::now(), false), true) + "}\n");
    const int synced = ::fsync(Fd_);
    // Saved before Close, whose system calls may overwrite errno.
    const int code = errno;
    // Must come before Prune: this recorder's shared lock would otherwise make Prune's exclusive
    // one fail, and nothing would be deleted. It also comes before the throw, so a failed flush
    // leaves no lock behind.
    Close();
    if (synced != 0) Unwritable(Path_, tags::TCause::Errno(code));
    try {
        Store_.Prune();
    } catch (const std::exception&) {
        // A store over its limit is pruned at the next command's end.
    }
    return Id_;
}

}  // namespace varnel::core
