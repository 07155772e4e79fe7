#pragma once

// Changes a file into new content described as pieces: bytes held in memory
// (a tag) and ranges of the file as it stands (the audio). The audio is copied
// in chunks, so a file of any size is written with a small, fixed buffer.
//
// How the change reaches the disk:
//   - when every range stays where it is (a tag of the same length replaced,
//     an ID3v1 tag appended or cut off) and the change is one write or one
//     cut, only the new bytes are written, or the file is cut, in place;
//   - otherwise the new content goes to a new file in the same folder
//     (unnamed while it is written, where the file system allows), which is
//     given the original's extended attributes, owner and permissions,
//     flushed, and renamed over the original. On any failure the new file is
//     removed and the original is left as it was;
//   - when the folder refuses a new file, or the original may be written
//     but not replaced, the file is rewritten in place, after making sure
//     the disk has room for it.
//
// From the open to the end of the commit the file is locked (TFileLock), so
// that another save of it by this program waits for this one; what is read
// of the original is read through the descriptor that the commit uses.
//
// A file written whole (a playlist) takes the same way through a new file,
// even where its length stays: ReplaceFileContent.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "tags/FileLock.h"
#include "tags/Reasons.h"
#include "tags/RewriteIo.h"

namespace varnel::tags {

struct TRewritePiece {
    std::string Bytes;               // used when SourceOffset < 0
    std::int64_t SourceOffset = -1;  // else: copy Length bytes of the old file from here
    std::int64_t Length = 0;
};

class TRewritePlan {
public:
    void AddBytes(std::string bytes);
    void AddRange(std::int64_t sourceOffset, std::int64_t length);
    const std::vector<TRewritePiece>& Pieces() const { return Pieces_; }
    std::int64_t NewLength() const { return NewLength_; }

private:
    std::vector<TRewritePiece> Pieces_;
    std::int64_t NewLength_ = 0;
};

enum class TRewriteMethod : std::uint8_t { InPlace, Replaced, RewrittenInPlace };

class TFileRewrite {
public:
    static constexpr std::size_t kDefaultChunkSize = 1 << 20;

    // Locks the file and opens it for reading and writing; throws EMp3Error
    // naming `fileName` when that is not allowed. A symbolic link is
    // followed: the file it points to is the one locked and rewritten.
    TFileRewrite(std::string fileName, TRewriteIo& io, std::size_t chunkSize = kDefaultChunkSize);
    ~TFileRewrite();
    TFileRewrite(const TFileRewrite&) = delete;
    TFileRewrite& operator=(const TFileRewrite&) = delete;

    std::int64_t Length() const { return Length_; }
    // The original's status when it was opened, under the lock.
    const struct stat& Status() const { return Status_; }
    // The original's descriptor, for reading it before the commit.
    int Descriptor() const { return Fd_; }
    // Reads from the file as it stands before Commit; fewer bytes only at its end.
    std::size_t ReadAt(void* buffer, std::size_t size, std::int64_t offset);
    std::string ReadString(std::int64_t offset, std::size_t size);

    // Makes the file hold the plan's content. Throws EMp3Error on failure; the
    // file is then as it was, except after a failure in the middle of the
    // rewrite in place that a folder refusing new files forces.
    TRewriteMethod Commit(const TRewritePlan& plan);
    // As Commit, but through a new file even where the plan would allow
    // writing only the changed bytes in place, so that a kill part-way never
    // leaves the file half old and half new.
    TRewriteMethod CommitReplacing(const TRewritePlan& plan);

    // Commit in steps, for a caller that writes one file while it prepares
    // the next. BeginCommit does what needs no new file, as Commit would, and
    // returns the method; or it returns nothing when the file must be
    // replaced, or a hook (SetBeforeChange) must run first, which
    // FinishReplacement then does. Until then the original is untouched.
    std::optional<TRewriteMethod> BeginCommit(TRewritePlan plan);
    // Writes the new file, flushes it and renames it over the original, or
    // rewrites the original in place when the folder refuses a new file or
    // the original may be written but not replaced; returns which. May run on
    // another thread than the rest. On a failure (EMp3Error) the new file is
    // gone and the original as it was (see Commit). Either way the file's
    // lock is released at its end, so that a thread waiting for this one's
    // outcome holds no lock another process may be waiting for.
    TRewriteMethod FinishReplacement();

    // Gives the changed file the original's modification time, for players
    // and backups that sort by it. The change then always goes through a new
    // file (unless the folder refuses one), so that the file's inode tells it
    // from the old one: its size and time may both be the old ones.
    void KeepModifiedTime() { KeepTime_ = true; }

    // Runs `hook` once, before the commit changes the original at all (its
    // bytes written in place, the new file renamed over it, or its rewrite
    // in place), on the thread that does so; a hook that throws fails the
    // commit with the original as it was.
    void SetBeforeChange(std::function<void()> hook) { BeforeChange_ = std::move(hook); }

    // The file's status after Commit (its new length and modification time).
    const struct stat& NewStatus() const { return NewStatus_; }

private:
    void CheckPlan(const TRewritePlan& plan) const;
    bool RangesStayInPlace(const TRewritePlan& plan) const;
    struct TInPlaceChange {
        std::int64_t Position;
        std::string_view New;  // in the plan's bytes
        std::string Old;
    };
    std::vector<TInPlaceChange> InPlaceChanges(const TRewritePlan& plan);
    void WriteInPlace(const TRewritePlan& plan, const std::vector<TInPlaceChange>& changes);
    // Commits what needs no new file; otherwise returns nothing.
    std::optional<TRewriteMethod> Start(const TRewritePlan& plan);
    // The new file written, flushed and renamed over the original; false
    // when that is refused and only the rewrite in place is left.
    bool Replace(const TRewritePlan& plan);
    // Replace, or the rewrite in place where that is refused.
    TRewriteMethod ReplaceOrRewriteInPlace(const TRewritePlan& plan);
    void WriteTemporary(const TRewritePlan& plan);
    bool FlushAndRename();
    void RewriteInPlace(const TRewritePlan& plan);
    void CopyRange(int to, std::int64_t from, std::int64_t destination, std::int64_t length);
    void MoveRange(std::int64_t from, std::int64_t destination, std::int64_t length);
    struct stat StatusAfterWrite(int fd);
    [[noreturn]] void Fail(TCause why) const;
    void RunBeforeChange();

    std::string FileName_;
    TRewriteIo& Io_;
    std::size_t ChunkSize_;
    std::filesystem::path Target_;
    TFileLock Lock_;
    int Fd_ = -1;
    struct stat Status_ {};
    struct stat NewStatus_ {};
    std::int64_t Length_ = 0;
    std::vector<char> Buffer_;
    class TTemporaryFile;
    std::unique_ptr<TTemporaryFile> Temp_;  // the new file, until it replaces the original
    TRewritePlan Plan_;                     // a begun commit's plan
    bool ReplacementDue_ = false;           // BeginCommit left the replacement to do
    bool StartDue_ = false;                 // ... and what needs no new file too
    std::function<void()> BeforeChange_;
    bool KeepTime_ = false;
};

// Makes the file hold exactly `bytes`, replaced as a whole
// (TFileRewrite::CommitReplacing). A file that does not exist yet is created
// with the permissions the process's umask leaves a new file, and is gone
// again when the write fails; a symbolic link is followed to its target.
// Throws EMp3Error naming `fileName`.
TRewriteMethod ReplaceFileContent(const std::string& fileName, std::string bytes, TRewriteIo& io);
// The same on the real file system.
TRewriteMethod ReplaceFileContent(const std::string& fileName, std::string bytes);

}  // namespace varnel::tags
