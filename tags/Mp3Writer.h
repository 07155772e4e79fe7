#pragma once

// The write operations of TMp3, on a chosen file-system interface so
// that tests can make the file system fail at any step. TMp3's own
// Save, SaveID3v1 ... RemoveID3v2 run them on the real file system.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "tags/CommitQueue.h"
#include "tags/FileRewrite.h"
#include "tags/Mp3Classes.h"
#include "tags/RewriteIo.h"

namespace varnel::tags {

class TFileReader;

// A file's two tag blocks: the leading ID3v2 block up to where the audio
// begins (padding included) and the trailing 128-byte ID3v1 block, each
// empty when the file has none.
struct TTagBlockViews {
    std::string_view Id3v2;
    std::string_view Id3v1;
};

// What an observer of saves (a history of them, in a layer above) gets back
// for one write.
struct TSaveHooks {
    // Runs before the original changes at all, on whichever thread commits
    // the write (a commit queue's worker); throws to refuse the change, which
    // then fails as a write would, the original as it was.
    std::function<void()> BeforeChange;
    // Runs on the saving thread once the write has reached the file (for a
    // write left to a commit queue, when the queue completes it): the file's
    // status after it, and its new length.
    std::function<void(const struct stat& status, std::int64_t length)> Written;
};

// Told of every write of the thread's saves while a TSaveObserverScope is
// open: the file's blocks as the write read them under the file's lock, and
// as its plan leaves them. Throws to refuse the save; nothing is written then.
using TSaveObserver =
    std::function<TSaveHooks(const std::string& fileName, TTagBlockViews before, TTagBlockViews after)>;

// Makes `observer` the one of this thread's saves until the end of the scope.
class TSaveObserverScope {
public:
    explicit TSaveObserverScope(const TSaveObserver* observer);
    ~TSaveObserverScope();
    TSaveObserverScope(const TSaveObserverScope&) = delete;
    TSaveObserverScope& operator=(const TSaveObserverScope&) = delete;

private:
    const TSaveObserver* Outer_;
};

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
    TLayout ReadLayout(TFileRewrite& file, bool withFrames, bool withBlocks) const;
    void Commit(std::unique_ptr<TFileRewrite> file, TRewritePlan plan, bool hasId3v1, bool hasId3v2,
                std::function<void(const struct stat&, std::int64_t)> written);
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
