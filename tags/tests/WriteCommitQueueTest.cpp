/*
 * Exercises a queue that puts off the last steps of saving MP3 files: writers hand their new files
 * over, worker threads flush them, and CompleteOldest finishes one save at a time, in the order of
 * hand-over. The fixture keeps paths, original bytes and records in three vectors with the same
 * index, and compares a queued save with what a save without a queue makes of the same bytes. Two
 * I/O doubles steer the timing: one holds the workers' flushes behind a gate, the other makes the
 * second flush or rename fail.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "tags/CommitQueue.h"
#include "tags/Mp3Classes.h"
#include "tags/Mp3Writer.h"
#include "tags/tests/WriteTestSupport.h"

namespace varnel::tags {
namespace {

using namespace std::string_literals;
using testing::Frame23;
using testing::Id3v2;
using testing::ReadBytes;
using testing::SameBytes;
using testing::TFaultyIo;
using testing::WriteBytes;
using TStep = TFaultyIo::TStep;

// Flushes on the queue's workers wait until the test opens the gate; a flush
// on the test's own thread goes straight through.
class TGatedIo : public TFaultyIo {
public:
    explicit TGatedIo(bool unnamedTemporaries = true) : TFaultyIo(unnamedTemporaries) {}
    void Open() {
        {
            // The flag changes under the mutex, so a worker that has just found the gate shut
            // cannot miss the wake-up. The inner scope ends before notifying, so that a woken
            // worker need not wait for this lock.
            const std::lock_guard lock(Mutex_);
            Open_ = true;
        }
        Opened_.notify_all();
    }
    void Sync(int fd) override {
        // A save that finds the queue full flushes on the test's own thread. Waiting here would
        // then hang the test, since that same thread has to call Open.
        if (std::this_thread::get_id() != Caller_) {
            std::unique_lock lock(Mutex_);
            // The predicate lets a worker that comes after Open pass at once, and sends one woken
            // for no reason back to sleep.
            Opened_.wait(lock, [this] { return Open_; });
        }
        TFaultyIo::Sync(fd);
    }

private:
    // Taken when the object is built, so it has to be built on the thread that runs the test.
    const std::thread::id Caller_ = std::this_thread::get_id();
    std::mutex Mutex_;
    std::condition_variable Opened_;
    bool Open_ = false;
};

class CommitQueue : public ::testing::Test {
protected:
    // Files whose ID3v2 save moves the audio: a padded tag, and a new title.
    std::string Make(int i) {
        // The s suffix keeps the zero byte that starts the title frame, its text encoding; as a
        // plain C string the literal would end there. The frame count grows with i, so the files
        // differ in content.
        const std::string path = Folder / (std::to_string(i) + ".mp3");
        WriteBytes(path, Id3v2(3, Frame23("TIT2", "\x00Old"s), 64) +
                             testing::NoisyFrames(20 + i, static_cast<unsigned>(i)) +
                             testing::Id3v1("", "", "", "", "", 0));
        return path;
    }
    // What a save without a queue makes of file i.
    std::string SavedSynchronously(int i) {
        // Works in a folder of its own, so the copy does not show up in the listing of Folder, and
        // starts from the stored original because the file itself may already be rewritten.
        testing::TTempDir other;
        const std::string path = other / "x.mp3";
        WriteBytes(path, Originals.at(static_cast<std::size_t>(i)));
        TMp3 mp3(path);
        // Must be the same title that MakeFiles gives record i, or the comparison means nothing.
        mp3.SetTitle2("新标题 " + std::to_string(i));
        mp3.SaveID3v2();
        return ReadBytes(path);
    }
    void MakeFiles(int count) {
        for (int i = 0; i < count; ++i) {
            Paths.push_back(Make(i));
            Originals.push_back(ReadBytes(Paths.back()));
        }
        for (const std::string& path : Paths) {
            Records.emplace_back(path);
            Records.back().SetTitle2("新标题 " + std::to_string(Records.size() - 1));
        }
    }
    static bool StampMatchesFile(const TMp3& mp3) { return mp3.FileStamp() == TMp3(mp3.FileName()).FileStamp(); }

    testing::TTempDir Folder;
    std::vector<std::string> Paths;
    std::vector<std::string> Originals;
    // A deferred save updates its record at completion, when the writer is already gone. The
    // vector must therefore not grow while files are pending, as that could move the records.
    std::vector<TMp3> Records;
};

TEST_F(CommitQueue, FilesAndRecordsChangeOnlyWhenCompletedAndAFullQueueWritesAtOnce) {
    MakeFiles(3);
    // Declared before the queue and so destroyed after it: the workers use it as long as the queue
    // lives.
    TGatedIo io;
    TCommitQueue commits(io, 2);
    for (std::size_t i = 0; i < 2; ++i) {
        TMp3Writer writer(Records[i], commits);
        writer.SaveID3v2();
        // How the file gets written is not settled until completion, so no method is known yet.
        EXPECT_FALSE(writer.LastMethod().has_value());
    }
    EXPECT_TRUE(commits.Full());
    // Handing over to a full queue is an error of the caller, who has to ask Full() first.
    EXPECT_THROW(commits.Defer(nullptr, {}), std::logic_error);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(SameBytes(ReadBytes(Paths[i]), Originals[i])) << "replaced before its flush";
        EXPECT_EQ(Records[i].FileSize(), static_cast<std::int64_t>(Originals[i].size()));
    }
    // The queue is full: the third file is written here and now.
    TMp3Writer third(Records[2], commits);
    third.SaveID3v2();
    EXPECT_EQ(third.LastMethod(), TRewriteMethod::Replaced);
    EXPECT_TRUE(SameBytes(ReadBytes(Paths[2]), SavedSynchronously(2)));
    // The direct write took no place in the queue and completed none of the files waiting there.
    EXPECT_EQ(commits.Pending(), 2u);

    // Has to come before CompleteOldest, since both waiting files still need their flush.
    io.Open();
    for (std::size_t i = 0; i < 2; ++i) {
        commits.CompleteOldest();
        EXPECT_TRUE(SameBytes(ReadBytes(Paths[i]), SavedSynchronously(static_cast<int>(i))));
        struct stat st {};
        ::stat(Paths[i].c_str(), &st);
        EXPECT_EQ(Records[i].FileSize(), st.st_size);
        EXPECT_TRUE(Records[i].HasID3v1());
        EXPECT_TRUE(Records[i].HasID3v2());
        EXPECT_TRUE(StampMatchesFile(Records[i]));
    }
    EXPECT_EQ(commits.Pending(), 0u);
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"0.mp3", "1.mp3", "2.mp3"}));
}

// Fails the n-th flush or the n-th rename; with one worker they come in the
// order the files were handed over.
class TNthFailsIo : public TPosixRewriteIo {
public:
    TNthFailsIo(bool unnamed, TStep step, int error) : TPosixRewriteIo(unnamed), Step_(step), Error_(error) {}
    void Sync(int fd) override {
        // The injected error comes before the real call, so a failed rename has not touched the
        // target.
        Maybe(TStep::Sync, Syncs_);
        TPosixRewriteIo::Sync(fd);
    }
    void ReplaceWith(int fd, const std::filesystem::path& created, const std::filesystem::path& target) override {
        Maybe(TStep::Rename, Renames_);
        TPosixRewriteIo::ReplaceWith(fd, created, target);
    }

private:
    void Maybe(TStep step, int& count) {
        // The count advances for the chosen step alone and goes on past 2, so the second call
        // fails and the third succeeds again.
        if (step == Step_ && ++count == 2) throw std::system_error(Error_, std::generic_category(), "injected failure");
    }
    TStep Step_;
    int Error_;
    int Syncs_ = 0;  // on the one worker only
    int Renames_ = 0;
};

struct TDeferredFailure {
    const char* Name;
    TStep Step;
    int Error;
    bool Unnamed;
    bool Fails;  // else the file is rewritten in place instead
};

class CommitQueueFailure : public CommitQueue, public ::testing::WithParamInterface<TDeferredFailure> {};

// The failed file is reported when it is completed, keeps every byte and
// leaves no new file; its record is not told; the files around it are written.
TEST_P(CommitQueueFailure, IsThrownForItsFileAndTheOthersAreDone) {
    MakeFiles(3);
    const TMp3 loaded = Records[1];
    TNthFailsIo io(GetParam().Unnamed, GetParam().Step, GetParam().Error);
    // Room for three, so no save falls back to a direct write, and one worker, so the second flush
    // belongs to 1.mp3.
    TCommitQueue commits(io, 3, 1);
    for (TMp3& record : Records) TMp3Writer(record, commits).SaveID3v2();
    EXPECT_EQ(commits.Pending(), 3u);
    commits.CompleteOldest();
    if (GetParam().Fails) {
        try {
            commits.CompleteOldest();
            ADD_FAILURE() << "no failure thrown";
        } catch (const EMp3Error& e) {
            EXPECT_NE(std::string(e.what()).find("1.mp3"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(SameBytes(ReadBytes(Paths[1]), Originals[1]));
        EXPECT_EQ(Records[1].FileSize(), loaded.FileSize());
        EXPECT_EQ(Records[1].FileStamp(), loaded.FileStamp());
    } else {
        // A refused rename (EPERM) is no failure for the caller: the content still arrives,
        // written into the old file.
        commits.CompleteOldest();
        EXPECT_TRUE(SameBytes(ReadBytes(Paths[1]), SavedSynchronously(1)));
        EXPECT_TRUE(StampMatchesFile(Records[1]));
    }
    // The failed file has left the queue, so this call completes 2.mp3.
    commits.CompleteOldest();
    for (std::size_t i : {0u, 2u}) {
        EXPECT_TRUE(SameBytes(ReadBytes(Paths[i]), SavedSynchronously(static_cast<int>(i))));
        EXPECT_TRUE(StampMatchesFile(Records[i]));
    }
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"0.mp3", "1.mp3", "2.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(Steps, CommitQueueFailure,
                         ::testing::Values(TDeferredFailure{"Flush", TStep::Sync, EIO, true, true},
                                           TDeferredFailure{"FlushNamed", TStep::Sync, EIO, false, true},
                                           TDeferredFailure{"Rename", TStep::Rename, EIO, true, true},
                                           TDeferredFailure{"RenameNamed", TStep::Rename, EIO, false, true},
                                           TDeferredFailure{"RenameRefused", TStep::Rename, EPERM, true, false}),
                         [](const auto& param) { return std::string(param.param.Name); });

// A queue dropped with files in it leaves each file old or new, whole, and
// no new file behind.
TEST_F(CommitQueue, DroppedWithFilesPendingLeavesNoNewFile) {
    MakeFiles(3);
    {
        TPosixRewriteIo io;
        TCommitQueue commits(io, 3, 1);
        for (TMp3& record : Records) TMp3Writer(record, commits).SaveID3v2();
    }
    // How far the worker got before the queue was destroyed depends on timing, so both outcomes
    // are accepted, but no mixture.
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string now = ReadBytes(Paths[i]);
        EXPECT_TRUE(now == Originals[i] || now == SavedSynchronously(static_cast<int>(i))) << i;
    }
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"0.mp3", "1.mp3", "2.mp3"}));
}

}  // namespace
}  // namespace varnel::tags
