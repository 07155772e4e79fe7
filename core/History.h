#pragma once

// The history of what Varnel writes, so that every command that changes tags
// can be undone and redone, one command at a time, after a restart too.
//
// The store is a folder (HistoryFolder) holding one entry per command, in
// "objects" the large values (pictures, long frames) kept once each under
// their SHA-256, so that a cover shared by an album costs its bytes once, and
// in "renames" the journals of the rename runs (core/RenameJournal.h).
// An entry holds, per file, the absolute path, the tag bytes before and after
// the command (the leading ID3v2 block, padding included, and the trailing
// 128-byte ID3v1 block; never the audio) and the file's stamp after the last
// write of this program. Entries are JSON lines, recognised by their head:
//   {"history": "varnel", "time": ..., "kind": ..., "text": ..., "text_zh": ...}
//   {"n": "1", "path": ..., "old2": BLOCK, "old1": BLOCK}    before file 1 changes
//   {"n": "1", "new2": BLOCK, "new1": BLOCK, "size": ..., "mtime": ...}
//                                                           after it changed
//   {"n": "1", "unchanged": true}                           the save left it alone
//   {"journal": PATH}                                        a rename: its steps are its journal's
//   {"end": TIME}
// "size" and "mtime" (nanoseconds since 1970) are the file's stamp after the
// write. A BLOCK is pieces separated by spaces ("" for no tag): "b:BASE64" bytes,
// "z:COUNT" zero bytes, "h:HASH" an object. An entry is created whole (new
// file, flushed, renamed into place) before the first file changes, holds its
// lock while its command runs, and is never edited in place once that ends:
// an undo or a redo writes it anew, one line per file with every member and
// "undone": true for the files put back, and renames that over it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "core/Report.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

// $XDG_STATE_HOME/varnel/history, else .local/state/varnel/history in $HOME,
// else in the user's home in the password database; a relative value counts
// as none. Empty when there is no home. Not created here.
std::filesystem::path HistoryFolder();

inline constexpr std::uint64_t kDefaultHistoryLimit = std::uint64_t{1} << 30;
inline constexpr std::size_t kHistoryKeptCommands = 100;

// The history cannot be written: FileName() names the folder or the entry.
class EHistoryUnwritable : public tags::EMp3Error {
public:
    EHistoryUnwritable(std::string path, tags::TCause cause)
        : tags::EMp3Error(Failure(std::move(path), std::move(cause))) {}
};

// A file's tag bytes, each empty when the file has no such tag.
struct TTagBlocks {
    std::string Id3v2;  // from the first byte to where the audio begins
    std::string Id3v1;  // the last 128 bytes
    bool operator==(const TTagBlocks&) const = default;
};

// The tag blocks of a file as the writer sees it: through the open
// descriptor `fd` of `path` (the file `length` bytes long).
TTagBlocks ReadTagBlocks(const std::string& path, int fd, std::int64_t length);
// The same, opening the file; throws tags::EMp3Error.
TTagBlocks ReadTagBlocks(const std::string& path);

// What a command was, in the user's words: Kind a fixed word ("set",
// "batch", "cover" ...), the texts in English and Chinese.
struct THistoryCommand {
    std::string Kind;
    std::string Text;
    std::string TextChinese;
};

// A file's size and modification time (nanoseconds since 1970), as the
// history compares them to tell a file another program changed.
struct THistoryStamp {
    std::int64_t Size = -1;
    std::int64_t ModifiedNs = 0;
    bool operator==(const THistoryStamp&) const = default;
};
THistoryStamp StampOfStatus(const struct stat& st);

struct THistoryFile {
    std::size_t Number = 0;  // 1-based, in the order the command wrote
    std::string Path;
    std::string Old2, Old1, New2, New1;  // blocks as stored
    bool Recorded = false;               // its state after the write is known
    bool Unchanged = false;              // the save left it as it was
    THistoryStamp Stamp;                 // after the last write this history knows of
    bool Undone = false;
};

enum class THistoryState : std::uint8_t { Done, Undone, Partly };

struct THistoryEntry {
    std::filesystem::path File;
    std::string Id;  // the entry's file name without ".jsonl"
    std::string Time;
    THistoryCommand Command;
    std::vector<THistoryFile> Files;
    std::vector<std::size_t> DamagedLines;  // 1-based
    // A rename's journal (core/RenameJournal.h), whose lines are its steps,
    // and how many of them there are and are undone.
    std::string Journal;
    std::size_t RenameSteps = 0;
    std::size_t RenameStepsUndone = 0;
    bool Complete = false;    // its command ended (the end line is there)
    bool Running = false;     // its command still writes it
    std::uint64_t Bytes = 0;  // the entry file's size

    // The files the command changed.
    std::size_t ChangedCount() const;
    std::size_t UndoneCount() const;
    THistoryState State() const;
};

// The entry in `file`, read as far as it goes (damaged lines listed), or
// nothing when the file is not an entry (its first line is no entry's head).
// Throws when it cannot be read.
std::optional<THistoryEntry> ReadHistoryEntry(const std::filesystem::path& file);

// The entry of `id` (or of the only id starting so) among `entries`, or nothing.
std::optional<THistoryEntry> FindHistoryEntry(std::vector<THistoryEntry> entries, std::string_view id);

class THistoryStore {
public:
    // Without `limit`, the limit the store's folder keeps (SetLimit), else
    // kDefaultHistoryLimit.
    explicit THistoryStore(std::filesystem::path folder = HistoryFolder(),
                           std::optional<std::uint64_t> limit = std::nullopt);

    const std::filesystem::path& Folder() const { return Folder_; }
    std::uint64_t Limit() const { return Limit_; }
    // Keeps `bytes` as the limit of every front end's store of this folder
    // (at least one byte), and prunes to it. Throws EHistoryUnwritable.
    void SetLimit(std::uint64_t bytes);

    // Every entry, oldest first; each file of the folder that cannot be read
    // or is cut short or damaged is put in `problems` under its name, and the
    // others are read on.
    std::vector<THistoryEntry> Entries(TReport& problems) const;
    // The entry of `id` (or of the only id starting so), or nothing.
    std::optional<THistoryEntry> Find(std::string_view id, TReport& problems) const;
    // The bytes of the entries and objects.
    std::uint64_t Size() const;

    // Drops the oldest whole commands while the store holds more than the
    // limit and more than kHistoryKeptCommands, then the objects no entry
    // names. Left for later while a command writes the store.
    void Prune();
    // Removes every entry (but those being written) and the objects they
    // name; returns what could not be removed.
    TReport Clear();

    // A block as stored, large pieces put into objects. Throws EHistoryUnwritable.
    std::string StoreBlock(std::string_view bytes);
    // The bytes of a stored block. Throws tags::EMp3Error naming the store
    // when a piece is damaged or its object is missing.
    std::string LoadBlock(std::string_view stored) const;

    // Writes the entry anew (one line per file) in its file's place.
    void Rewrite(const THistoryEntry& entry);

private:
    friend class THistoryRecorder;
    friend class THistoryUseScope;
    std::filesystem::path ObjectPath(std::string_view hash) const;
    // Removes the entry's journal when it lies in the store's folder of
    // journals; returns the bytes freed.
    std::uint64_t RemoveJournalOf(const THistoryEntry& entry);
    std::string StoreObject(std::string_view bytes);
    // Objects this store created: their folder then needs a flush too.
    std::uint64_t ObjectsCreated_ = 0;

    std::filesystem::path Folder_;
    std::uint64_t Limit_;
    // Objects this store wrote or found, by length: compared byte for byte
    // before hashing, so that a cover on every file of a command is hashed once.
    std::map<std::size_t, std::vector<std::pair<std::string, std::string>>> Known_;
    std::size_t KnownBytes_ = 0;
    // Objects read and checked, by hash: an album's cover is read once per run.
    mutable std::map<std::string, std::string, std::less<>> Loaded_;
    mutable std::size_t LoadedBytes_ = 0;
};

// Holds the store's shared lock, so that a prune or a clear by another
// process waits for the command, undo or redo that uses objects meanwhile.
class THistoryUseScope {
public:
    explicit THistoryUseScope(const THistoryStore& store);
    ~THistoryUseScope();
    THistoryUseScope(const THistoryUseScope&) = delete;
    THistoryUseScope& operator=(const THistoryUseScope&) = delete;

private:
    int Fd_ = -1;
};

// One command's entry while the command runs. Before each file changes,
// Before writes what the file holds; After writes what it holds then. The
// blocks come from the writer (tags::TSaveObserver), which has them in hand
// under the file's lock: the file is not read again for the history.
class THistoryRecorder {
public:
    // Creates the store's folder and the entry with its head. Throws
    // EHistoryUnwritable, leaving nothing.
    THistoryRecorder(THistoryStore& store, THistoryCommand command);
    // An entry not finished is closed as it stands (a command cut short).
    ~THistoryRecorder();
    THistoryRecorder(const THistoryRecorder&) = delete;
    THistoryRecorder& operator=(const THistoryRecorder&) = delete;

    // A file's blocks as the store keeps them. Throws EHistoryUnwritable.
    TTagBlocks Store(std::string_view id3v2, std::string_view id3v1);
    // Writes the file's blocks before its write (as Store gave them);
    // returns its number. Throws EHistoryUnwritable: the file must then be
    // left alone.
    std::size_t Before(const std::string& path, TTagBlocks stored);
    // Writes the file's blocks and stamp after its write.
    void After(std::size_t number, const TTagBlocks& stored, const THistoryStamp& stamp);
    // Returns once every line written so far is on disk, so that the file
    // about to change can be undone after a power cut too. Files that wait
    // at once share one flush of the entry; may run on any thread, after the
    // recorder is gone too. Throws EHistoryUnwritable when the flush fails.
    std::function<void()> DurableHook();
    // The command renamed files, as the journal `journal` says.
    void AddJournal(const std::string& journal);
    // Ends the entry, flushed to disk, and prunes the store. An entry of no
    // changed file is removed. Returns its id, or "" when none is left.
    std::string Finish();

private:
    class TDurableLog;
    void Append(const std::string& line);
    void Close() noexcept;

    THistoryStore& Store_;
    std::optional<THistoryUseScope> Use_;
    std::filesystem::path Path_;
    std::string Id_;
    int Fd_ = -1;
    std::shared_ptr<TDurableLog> Durable_;
    std::uint64_t Lines_ = 0;        // the lines a file about to change waits for
    std::uint64_t ObjectsSeen_ = 0;  // the store's objects created by the last of them
    std::vector<TTagBlocks> Files_;  // the blocks before, as stored
    std::size_t Changed_ = 0;
};

// Helpers of the format, for the undo and the tests.
std::string Sha256Hex(std::string_view bytes);
std::string Base64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace varnel::core
