#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/BatchEditor.h"
#include "core/ListCommands.h"
#include "core/Messages.h"
#include "tags/CommitQueue.h"
#include "tags/PosixRewriteIo.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using tags::TId3v1Field;
using tags::TId3v2Field;
using testing::TTempDir;

// The real file system with slow flushes (so that commits pile up), a count
// of new files written but not yet renamed, and a rename that fails for the
// chosen file names.
class TSlowIo : public tags::TPosixRewriteIo {
public:
    std::set<std::string> FailRenameOf;
    std::atomic<int> Unrenamed{0};
    std::atomic<int> MostUnrenamed{0};

    int CreateTemporary(const std::filesystem::path& folder, const std::string& stem,
                        std::filesystem::path& created) override {
        const int fd = TPosixRewriteIo::CreateTemporary(folder, stem, created);
        const int now = ++Unrenamed;
        int most = MostUnrenamed;
        while (now > most && !MostUnrenamed.compare_exchange_weak(most, now)) {
        }
        return fd;
    }
    void Sync(int fd) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        TPosixRewriteIo::Sync(fd);
    }
    void ReplaceWith(int fd, const std::filesystem::path& created, const std::filesystem::path& target) override {
        --Unrenamed;
        if (FailRenameOf.count(target.filename().string()))
            throw std::system_error(EIO, std::generic_category(), "injected failure");
        TPosixRewriteIo::ReplaceWith(fd, created, target);
    }
};

// What a batch run leaves: files, records, cells, report and progress texts.
struct TOutcome {
    std::vector<std::string> Bytes;
    std::vector<std::string> Cells;
    std::vector<std::string> Records;  // FileSize, HasID3v1, HasID3v2, stamp matches the file
    std::vector<std::string> Report;   // file name: reason, in report order
    std::vector<std::string> Texts;
    bool operator==(const TOutcome&) const = default;
};

constexpr int kFiles = 14;
constexpr int kOthers = 60;

enum class TLookUps {
    None,
    Batch,           // the batch's own files: hits, the pending ones among them
    BatchAndOthers,  // and 60 files more: misses that push records out
};

class BatchCommitQueueTest : public ::testing::Test {
protected:
    BatchCommitQueueTest() {
        for (int i = 0; i < kFiles; ++i) {
            testing::TMp3Recipe recipe;
            recipe.HasV1 = i % 3 != 0;
            recipe.V1.Title = "T" + std::to_string(i);
            if (i % 4 != 1) recipe.V2 = {{"TIT2", "V2 title " + std::to_string(i)}, {"TRCK", std::to_string(i)}};
            recipe.Frames = 12 + i;
            testing::WriteMp3(Dir / Name(i), recipe);
        }
        for (int i = 0; i < kOthers; ++i) {
            testing::TMp3Recipe recipe;
            recipe.V2 = {{"TIT2", "o"}};
            Others.push_back(OtherDir / ("other" + std::to_string(i) + ".mp3"));
            testing::WriteMp3(Others.back(), recipe);
        }
        Settings.Field(TId3v1Field::Artist) = {true, "新歌手"};
        Settings.Field(TId3v2Field::Title2) = {true, "一个更长的新标题 " + std::string(40, 'x')};
    }
    static std::string Name(int i) { return std::to_string(i) + ".mp3"; }

    // Runs the batch over every file of a fresh copy of the folder, with
    // `commits` or without; `broken` are removed from the copy after loading.
    // Every progress looks up `lookUps` in the cache, as the window does when
    // rows are clicked meanwhile.
    TOutcome Run(tags::TCommitQueue* commits, const std::vector<int>& broken = {}, TLookUps lookUps = TLookUps::None) {
        TTempDir copy;
        std::vector<std::string> paths;
        for (int i = 0; i < kFiles; ++i) {
            std::filesystem::copy_file(Dir / Name(i), copy / Name(i));
            paths.push_back(copy / Name(i));
        }
        TTrackList list;
        TMp3Cache cache;
        AddPaths(list, cache, paths);
        list.CheckAll();
        for (int i : broken) std::filesystem::remove(paths[static_cast<std::size_t>(i)]);
        TOutcome out;
        const auto progress = [&](const TProgress& p) {
            out.Texts.push_back(p.Text);
            if (lookUps == TLookUps::None) return;
            for (const auto& path : paths) {
                try {
                    cache.GetMp3(path);
                } catch (const tags::EMp3Error&) {
                }
            }
            if (lookUps == TLookUps::BatchAndOthers)
                for (const auto& other : Others) cache.GetMp3(other);
        };
        const TReport report = BatchChecked(
            list, cache, [&] { return Settings; }, progress, commits);
        EXPECT_EQ(cache.PinnedCount(), 0u);
        for (const auto& item : report.Items())
            out.Report.push_back(std::filesystem::path(item.Path).filename().string() + ": " + English(item.Reason));
        for (std::size_t row = 0; row < list.RowCount(); ++row) {
            out.Bytes.push_back(testing::ReadBytes(paths[row]));
            out.Cells.push_back(list.CellText(row, colArtist) + "|" + list.CellText(row, colTitle));
            if (std::find(broken.begin(), broken.end(), static_cast<int>(row)) != broken.end()) continue;
            const tags::TMp3& record = cache.GetMp3(paths[row]);
            struct stat st {};
            ::stat(paths[row].c_str(), &st);
            out.Records.push_back(std::to_string(record.FileSize()) + (record.HasID3v1() ? " v1" : "") +
                                  (record.HasID3v2() ? " v2" : "") +
                                  (record.FileSize() == st.st_size ? " size ok" : " size stale"));
            EXPECT_FALSE(FileChangedOnDisk(record)) << paths[row];
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(copy.Path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names.size(), static_cast<std::size_t>(kFiles) - broken.size()) << "a new file was left behind";
        return out;
    }

    TTempDir Dir;
    TTempDir OtherDir;
    std::vector<std::string> Others;
    TBatchSettings Settings;
};

TEST_F(BatchCommitQueueTest, SameResultsAsTheWalkWithoutAQueueAndABoundedNumberInFlight) {
    const TOutcome sequential = Run(nullptr, {4});
    TSlowIo io;
    tags::TCommitQueue commits(io, 3, 2);
    const TOutcome queued = Run(&commits, {4});
    EXPECT_TRUE(queued == sequential);
    EXPECT_EQ(queued.Report, sequential.Report);
    EXPECT_EQ(queued.Records, sequential.Records);
    EXPECT_EQ(queued.Cells, sequential.Cells);
    ASSERT_EQ(queued.Report.size(), 1u);
    EXPECT_EQ(queued.Texts.size(), static_cast<std::size_t>(kFiles) + 1);
    EXPECT_EQ(queued.Texts.back(), "正在更新 14/14, 请稍候...");
    // Three waiting in the queue and one being written.
    EXPECT_LE(io.MostUnrenamed, 4);
    EXPECT_GE(io.MostUnrenamed, 2) << "the flushes did not overlap";
}

TEST_F(BatchCommitQueueTest, AFailedDeferredCommitIsReportedForItsFileInRowOrder) {
    TSlowIo io;
    io.FailRenameOf = {Name(2), Name(9)};
    Settings.ID3v1 = TBatchTagAction::Keep;  // the failed files keep every byte
    tags::TCommitQueue commits(io, 4, 2);
    const TOutcome queued = Run(&commits, {5});
    const TOutcome sequential = Run(nullptr, {5});

    ASSERT_EQ(queued.Report.size(), 3u);
    EXPECT_EQ(queued.Report[0], Name(2) + ": injected failure: Input/output error");
    EXPECT_EQ(queued.Report[1], sequential.Report[0]);  // the file that could not be loaded
    EXPECT_EQ(queued.Report[2], Name(9) + ": injected failure: Input/output error");
    EXPECT_EQ(queued.Texts, sequential.Texts);
    for (int i = 0; i < kFiles; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (i == 2 || i == 9) {
            EXPECT_TRUE(queued.Bytes[at] == testing::ReadBytes(Dir / Name(i))) << "the original changed";
        } else {
            EXPECT_TRUE(queued.Bytes[at] == sequential.Bytes[at]) << Name(i);
        }
    }
}

// The case the pins are for: records looked up while writes are pending,
// those of the pending files among them, are neither reloaded nor pushed out
// under the queue's callbacks.
TEST_F(BatchCommitQueueTest, ProgressLooksUpRecordsWhileWritesArePending) {
    const TOutcome plain = Run(nullptr, {4});
    for (const TLookUps lookUps : {TLookUps::Batch, TLookUps::BatchAndOthers}) {
        SCOPED_TRACE(lookUps == TLookUps::Batch ? "the batch's files" : "and 60 others");
        TSlowIo io;
        tags::TCommitQueue commits(io, 8, 2);
        const TOutcome queued = Run(&commits, {4}, lookUps);
        EXPECT_TRUE(queued == Run(nullptr, {4}, lookUps));
        EXPECT_TRUE(queued == plain);
        EXPECT_EQ(queued.Report, plain.Report);
        EXPECT_EQ(queued.Records, plain.Records);
        EXPECT_EQ(queued.Texts, plain.Texts);
        EXPECT_GE(io.MostUnrenamed, 2) << "the flushes did not overlap";
    }
}

// More files in flight than the cache can pin: the walk completes the oldest
// before a 50th record would be pinned.
TEST_F(BatchCommitQueueTest, AQueueLongerThanTheCacheIsHeldToWhatItCanPin) {
    TTrackList list;
    TMp3Cache cache;
    AddPaths(list, cache, Others);
    list.CheckAll();
    TSlowIo io;
    tags::TCommitQueue commits(io, 64, 4);
    std::size_t mostPinned = 0;
    const TReport report = BatchChecked(
        list, cache, [&] { return Settings; },
        [&](const TProgress&) { mostPinned = std::max(mostPinned, cache.PinnedCount()); }, &commits);
    EXPECT_TRUE(report.Empty());
    EXPECT_EQ(cache.PinnedCount(), 0u);
    EXPECT_GE(mostPinned, TMp3Cache::kMaxPinned / 2) << "the writes did not wait in the queue";
    EXPECT_LE(mostPinned, TMp3Cache::kMaxPinned);
    for (const auto& path : Others) {
        const tags::TMp3 written(path);
        EXPECT_EQ(written.Title2(), Settings.Field(TId3v2Field::Title2).Text);
        EXPECT_EQ(written.Artist(), "新歌手");
        EXPECT_FALSE(FileChangedOnDisk(cache.GetMp3(path))) << path;
    }
}

// A folder that refuses new files: its files are rewritten in place.
class TRefusingFolderIo : public tags::TPosixRewriteIo {
public:
    std::set<std::string> Refused;  // file names whose folder refuses
    int CreateTemporary(const std::filesystem::path& folder, const std::string& stem,
                        std::filesystem::path& created) override {
        if (Refused.count(stem)) throw std::system_error(EACCES, std::generic_category(), "injected refusal");
        return TPosixRewriteIo::CreateTemporary(folder, stem, created);
    }
};

// Each file rewritten in place is told once, in row order, as saved (not as
// a failure); through the queue and when it is full, and in Chinese too.
TEST_F(BatchCommitQueueTest, FilesRewrittenInPlaceAreListedOnceAsSaved) {
    for (const std::size_t inFlight : {4u, 1u}) {
        TRefusingFolderIo io;
        io.Refused = {Name(3), Name(8)};
        tags::TCommitQueue commits(io, inFlight, 2);
        TTrackList list;
        TMp3Cache cache;
        TTempDir copy;
        std::vector<std::string> paths;
        for (int i = 0; i < kFiles; ++i) {
            std::filesystem::copy_file(Dir / Name(i), copy / Name(i));
            paths.push_back(copy / Name(i));
        }
        AddPaths(list, cache, paths);
        list.CheckAll();
        const TReport report = BatchChecked(
            list, cache, [&] { return Settings; }, nullptr, &commits);
        EXPECT_TRUE(report.Empty()) << report.Text();
        EXPECT_EQ(report.SavedInPlace(), (std::vector<std::string>{paths[3], paths[8]}));
        EXPECT_EQ(tags::TMp3(paths[3]).Title2(), Settings.Field(TId3v2Field::Title2).Text);
        TReport twice = report;
        twice.Append(report);
        EXPECT_EQ(twice.SavedInPlace(), report.SavedInPlace());
    }
}

// Another process of the program saves a file while the batch is about to
// write it: the batch waits for it, loads the file as that process left it,
// and both edits are there.
TEST_F(BatchCommitQueueTest, ABatchWaitsForAnotherProcessesSaveOfAFileAndKeepsThatEdit) {
    const std::string path = Dir / Name(2);
    TTrackList list;
    TMp3Cache cache;
    AddPaths(list, cache, std::vector<std::string>{path});
    list.CheckAll();
    // The other process's lock: a description of its own excludes this
    // process's lock as another process's would.
    const int otherFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(otherFd, LOCK_EX), 0);
    TSlowIo io;
    tags::TCommitQueue commits(io);
    TReport report;
    std::thread batch([&] {
        report = BatchChecked(
            list, cache, [&] { return Settings; }, nullptr, &commits);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Its save: a new file with its own ID3v1 title, renamed into place.
    testing::TMp3Recipe theirs;
    theirs.HasV1 = true;
    theirs.V1.Title = "Theirs";
    theirs.Frames = 20;
    const std::string next = Dir / "next.tmp";
    testing::WriteMp3(next, theirs);
    ASSERT_EQ(::rename(next.c_str(), path.c_str()), 0);
    ::close(otherFd);
    batch.join();
    EXPECT_TRUE(report.Empty()) << report.Text();
    const tags::TMp3 now(path);
    EXPECT_EQ(now.Title(), "Theirs");
    EXPECT_EQ(now.Artist(), "新歌手");
    EXPECT_EQ(now.Title2(), Settings.Field(TId3v2Field::Title2).Text);
}

}  // namespace
}  // namespace varnel::core
