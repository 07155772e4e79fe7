/*
 * Checks the commands that add rows to a track list or remove them, using real files in a
 * temporary folder. Adding runs each path through the record cache into the list, and failures are
 * collected in a report while the rest goes on. The parallel route, with TMp3Preloader loading on
 * worker threads, is compared with a plain loop over the same paths. The remaining tests cover
 * path spellings, the preloader's window and the refusal of commands while the list is busy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ListCommands.h"
#include "core/Mp3Preloader.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using testing::TTempDir;
using testing::WriteMp3;

std::vector<std::string> Paths(const TTrackList& list) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < list.RowCount(); ++i) paths.push_back(list.Path(i));
    return paths;
}

// Names are taken slot by slot, so comparing two results checks the order of the cache as well as
// its contents.
std::vector<std::string> CacheOrder(const TMp3Cache& cache) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < TMp3Cache::kSlotCount; ++i) names.push_back(cache.Slot(i).FileName());
    return names;
}

class ListCommandsTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder outlives the list and the cache.
    TTempDir Dir;
    TTrackList List;
    TMp3Cache Cache;
};

TEST_F(ListCommandsTest, AddFolderTakesTheMp3FilesOfThatFolderOnly) {
    for (const char* name : {"c.mp3", "a.mp3", "B.MP3", ".e.mp3"}) WriteMp3(Dir / name);
    // These are written by the same helper as the good files, so their extension is the reason
    // they are left out.
    for (const char* name : {"c.mp3x", "d.wav"}) WriteMp3(Dir / name);
    std::filesystem::create_directory(Dir / "sub");
    std::filesystem::create_directory(Dir / "folder.mp3");
    WriteMp3(Dir / "sub/inner.mp3");
    testing::WriteBytes(Dir / "broken.mp3", "not audio");

    const TReport report = AddFolder(List, Cache, Dir.Path());
    // The order ignores case, as B.MP3 stands between a.mp3 and c.mp3. The extension is matched
    // without case too, and a hidden file counts.
    EXPECT_EQ(Paths(List), (std::vector<std::string>{Dir / ".e.mp3", Dir / "a.mp3", Dir / "B.MP3", Dir / "c.mp3"}));
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Path, Dir / "broken.mp3");

    // The broken file never became a row, so it is tried and reported again, while the four
    // duplicates add nothing to the report.
    EXPECT_TRUE(AddFolder(List, Cache, Dir.Path() + "/").Items().size() == 1);  // again: duplicates passed over
    EXPECT_EQ(List.RowCount(), 4u);
    EXPECT_TRUE(AddFolder(List, Cache, Dir / "nonexistent").Empty());
}

// Runs the test from another folder, as a user runs the program.
class TWorkingFolder {
public:
    // Old_ must be taken before the change, or the destructor would return to the new folder.
    explicit TWorkingFolder(const std::filesystem::path& folder) : Old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~TWorkingFolder() { std::filesystem::current_path(Old_); }
    // A copy would change the working folder a second time when destroyed, so copying is ruled
    // out.
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
    std::filesystem::path Old_;
};

TEST_F(ListCommandsTest, EveryAddNamesARowByItsOneAbsoluteSpelling) {
    std::filesystem::create_directories(Dir / "A/B");
    WriteMp3(Dir / "A/B/s.mp3");
    // The relative spellings below are resolved from here. Being local, it is destroyed before the
    // fixture's Dir, so the process has left the temporary folder when that goes.
    const TWorkingFolder inA(Dir / "A");
    // Four ways to write one file: plain relative, with a dot and a double slash, up and down
    // again, and absolute with a dot inside.
    const std::vector<std::string> spellings = {"B/s.mp3", "./B//s.mp3", "../A/B/s.mp3", Dir / "A/./B/s.mp3"};
    struct TAdd {
        const char* Name;
        std::function<TReport(TTrackList&, TMp3Cache&)> Run;
    };
    const TAdd adds[] = {
        {"AddPaths", [&](TTrackList& list, TMp3Cache& cache) { return AddPaths(list, cache, spellings); }},
        {"AddFiles", [&](TTrackList& list, TMp3Cache& cache) { return AddFiles(list, cache, spellings); }},
        {"AddUnloaded", [&](TTrackList& list, TMp3Cache&) { return AddUnloaded(list, spellings); }},
        {"AddFolder", [](TTrackList& list, TMp3Cache& cache) { return AddFolder(list, cache, "B/."); }},
        {"AddTree", [](TTrackList& list, TMp3Cache& cache) { return AddTree(list, cache, "../A"); }},
    };
    for (const TAdd& add : adds) {
        SCOPED_TRACE(add.Name);
        // A new list for each command, since a row left by the one before would hide a command
        // that adds nothing.
        TTrackList list;
        EXPECT_TRUE(add.Run(list, Cache).Empty());
        EXPECT_EQ(Paths(list), (std::vector<std::string>{Dir / "A/B/s.mp3"}));
    }
}

TEST_F(ListCommandsTest, AddFilesGoesOnPastAnUnloadableFile) {
    std::vector<std::string> chosen;
    for (int i = 0; i < 5; ++i) {
        chosen.push_back(Dir / ("f" + std::to_string(i) + ".mp3"));
        // The file with index 2 is never written, so loading it fails in the middle of the
        // selection.
        if (i != 2) WriteMp3(chosen.back());
    }
    chosen.push_back(Dir / "notes.txt");
    // Written like the others but named .txt: it gets neither a row nor a report item.
    WriteMp3(chosen.back());
    const TReport report = AddFiles(List, Cache, chosen);
    EXPECT_EQ(Paths(List), (std::vector<std::string>{chosen[0], chosen[1], chosen[3], chosen[4]}));
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Path, chosen[2]);
    EXPECT_FALSE(report.Text().empty());
}

// Loading ahead on worker threads must give what loading one by one gives:
// rows, cache order and report, also with hits, duplicates and failures.
TEST_F(ListCommandsTest, ParallelAddEqualsOneByOne) {
    std::vector<std::string> paths;
    for (int i = 0; i < 140; ++i) {
        paths.push_back(Dir / ("f" + std::to_string(i) + ".mp3"));
        // Bad files are 5, 22, 39 and so on up to 124, eight of the 140.
        if (i % 17 == 5)
            testing::WriteBytes(paths.back(), "bad");
        else
            WriteMp3(paths.back());
    }
    // Repeats of good files, one from early and one from late in the list. They must add no row
    // but may still change the order of the cache.
    paths.push_back(paths[3]);
    paths.push_back(paths[120]);
    paths.push_back(paths[5]);  // a failed one again

    TTrackList sequentialList;
    TMp3Cache sequentialCache;
    TReport sequentialReport;
    // Start both caches with the same hits.
    for (int i = 100; i < 110; ++i) {
        // File 107 is a bad one, and its load would throw here, outside the try block below.
        if (i % 17 == 5) continue;
        Cache.GetMp3(paths[i]);
        sequentialCache.GetMp3(paths[i]);
    }
    // The reference result: one load after the other, with a failure noted and the loop going on.
    for (const std::string& path : paths) {
        try {
            sequentialList.AddMp3(sequentialCache.GetMp3(path));
        } catch (const std::exception& failure) {
            sequentialReport.Add(path, failure);
        }
    }

    const TReport report = AddPaths(List, Cache, paths);
    EXPECT_EQ(Paths(List), Paths(sequentialList));
    EXPECT_EQ(CacheOrder(Cache), CacheOrder(sequentialCache));
    EXPECT_EQ(report.Items(), sequentialReport.Items());
    // Loading ahead must not count more or fewer loads than the plain loop, hits and repeats
    // included.
    EXPECT_EQ(Cache.LoadCount(), sequentialCache.LoadCount());

    // The same records loaded on another thread and added later (the
    // window's tree add) give the same again.
    TTrackList laterList;
    TMp3Cache laterCache;
    // This cache needs the same hits in the same order, or its slots could not match the
    // reference.
    for (int i = 100; i < 110; ++i)
        if (i % 17 != 5) laterCache.GetMp3(paths[i]);
    std::vector<TLoadedFile> loaded;
    // Joined at once, so loaded is complete and no longer shared when AddLoaded reads it. A failed
    // load is kept in its entry and does not end the loop.
    std::thread([&] {
        TMp3Preloader preloader(paths);
        for (std::size_t i = 0; i < paths.size(); ++i) loaded.push_back({paths[i], preloader.Take(i)});
    }).join();
    const TReport laterReport = AddLoaded(laterList, laterCache, loaded);
    EXPECT_EQ(Paths(laterList), Paths(sequentialList));
    EXPECT_EQ(CacheOrder(laterCache), CacheOrder(sequentialCache));
    EXPECT_EQ(laterReport.Items(), sequentialReport.Items());
}

TEST_F(ListCommandsTest, PreloaderHandsOverEveryResultInOrderWithASmallWindow) {
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i) {
        paths.push_back(Dir / ("f" + std::to_string(i) + ".mp3"));
        // Files 7, 57, 107 and so on up to 257 are missing, six failures spread over the 300.
        if (i % 50 != 7) WriteMp3(paths.back());
    }
    // Many times round the smallest window, and round a wider one whose
    // sleepers wake at shared thresholds; the records are handed back to be
    // freed by the workers, as the walk does.
    for (const auto& [threads, window] : {std::pair<unsigned, std::size_t>{1, 3}, {4, 3}, {8, 40}}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, window " + std::to_string(window));
        TMp3Preloader preloader(paths, threads, window);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            TMp3Preloader::TLoaded loaded = preloader.Take(i);
            if (i % 50 == 7) {
                // Take hands over a failed load like any other; the exception comes out at Get.
                EXPECT_THROW(loaded.Get(), tags::EMp3Error);
            } else {
                std::unique_ptr<tags::TMp3> record = loaded.Get();
                EXPECT_EQ(record->FileName(), paths[i]);
                // The move gives up ownership, so record must not be used after this.
                preloader.Discard(std::move(record));
            }
        }
    }
    TMp3Preloader abandoned(paths, 2, 4);  // destroyed with loads pending: must not hang
    abandoned.Discard(abandoned.Take(0).Get());
}

TEST_F(ListCommandsTest, RowCommandsAreRefusedWhileBusy) {
    WriteMp3(Dir / "a.mp3");
    AddFolder(List, Cache, Dir.Path());
    // With a row in focus, the removal below has something to remove, so its refusal comes from
    // the busy state.
    List.SetFocusedRow(0);
    // Written after the first AddFolder, so the second would find a new file to add if it were not
    // refused.
    WriteMp3(Dir / "b.mp3");
    // Holds the list busy until the end of the test, so every command below meets it.
    const TTrackList::TBusyScope busy(List);
    const std::string file = Dir / "b.mp3";
    EXPECT_EQ(AddFiles(List, Cache, {&file, 1}).Info, Cause(TMessage::Busy));
    EXPECT_EQ(AddFolder(List, Cache, Dir.Path()).Info, Cause(TMessage::Busy));
    EXPECT_EQ(RemoveFocusedRow(List).Info, Cause(TMessage::Busy));
    EXPECT_EQ(ClearList(List).Info, Cause(TMessage::Busy));
    // Still the one row from before: nothing was added, removed or cleared.
    EXPECT_EQ(List.RowCount(), 1u);
}

}  // namespace
}  // namespace varnel::core
