#pragma once

// The write operations of TMp3, on a chosen file-system interface so
// that tests can make the file system fail at any step. TMp3's own
// Save, SaveID3v1 ... RemoveID3v2 run them on the real file system.

#include <cstddef>
#include <memory>
#include <optional>

#include "tags/CommitQueue.h"
#include "tags/FileRewrite.h"
#include "tags/Mp3Classes.h"
#include "tags/RewriteIo.h"

namespace varnel::tags {

class TFileReader;

// Whether saves put each file's modification time back as it was (off until
// set), for players and backups that sort by it. The record's stamp is then
// the file's after the save: the old time, the new inode.
void SetKeepModifiedTime(bool keep);
bool KeepModifiedTime();

class TMp3Writer {
public:
    TMp3Writer(TMp3& mp3, TRewriteIo& io, std::size_t chunkSize = TFileRewrite::kDefaultChunkSize);
    // Writes through the queue's file system and leaves a new file's
    // writing, flush and rename to the queue, unless it is full. Such a write has
    // returned before the file is written: the record's FileSize, HasID3v1,
    // HasID3v2 and FileStamp change when the queue completes it, and its
    // failure is thrown from there. The record must live until then, and is
    // not to be written again before: its stamp is the old file's until the
    // queue completes the write, so a second write would be refused as a
    // change by another program, or, when the first is not yet renamed,
    // undone by it.
    TMp3Writer(TMp3& mp3, TCommitQueue& commits);

    // Both tags in one write (see TMp3::Save); the four below are Save with
    // one tag's action.
    void Save(TTagActions actions);
    void SaveID3v1();
    void RemoveID3v1();
    void SaveID3v2();
    void RemoveID3v2();

    // How the last operation reached the disk; nothing before one succeeded
    // or while it waits in the queue.
    std::optional<TRewriteMethod> LastMethod() const { return LastMethod_; }

private:
    struct TLayout;
    // The file read-only, when it is still the one the record last loaded or
    // wrote (else the write's own check refuses it, with its own words).
    std::unique_ptr<TFileReader> AsRecorded() const;
    bool Id3v1SaveChangesNothing(const std::string& block) const;
    bool Id3v2SaveChangesNothing() const;
    TLayout ReadLayout(TFileRewrite& file, bool withFrames) const;
    void Commit(std::unique_ptr<TFileRewrite> file, TRewritePlan plan, bool hasId3v1, bool hasId3v2);
    // After a save that changed the pictures or removed the tag: whether
    // pictures are left; the facts the load kept no longer hold.
    void PicturesChanged(bool left);
    std::unique_ptr<TFileRewrite> Open() const;

    TMp3& Mp3_;
    TRewriteIo& Io_;
    std::size_t ChunkSize_;
    TCommitQueue* Commits_ = nullptr;
    std::optional<TRewriteMethod> LastMethod_;
};

}  // namespace varnel::tags
