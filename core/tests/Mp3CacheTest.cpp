/*
 * Exercises a cache of fifty MP3 records kept in order of last use, on real files in a temporary
 * folder. Slot 0 holds the record asked for last and slot 49 the one asked for longest ago. The
 * tests follow the order through Slot, disk reads through LoadCount and altered content through
 * ChangeCount. GetMp3 returns a reference to a record the cache holds, so an equal address with an
 * unchanged LoadCount shows a hit. Pinning keeps a record in place while misses replace the
 * others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Mp3Cache.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using testing::TTempDir;
using testing::WriteMp3;
using testing::WriteTagged;

// GoogleTest builds a new fixture for each test, so folder, cache and counts start afresh.
class Mp3CacheTest : public ::testing::Test {
protected:
    // Files f0.mp3 ... f(n-1).mp3.
    std::vector<std::string> MakeFiles(int count) {
        // Writes the files without asking the cache for them, so the first GetMp3 of each is a
        // miss.
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(Dir / ("f" + std::to_string(i) + ".mp3"));
            WriteMp3(paths.back());
        }
        return paths;
    }
    // The file names from the most recent slot to the oldest, with "" for an empty record. Reading
    // through Slot does not move anything, unlike GetMp3, so two calls can be compared.
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < TMp3Cache::kSlotCount; ++i) names.push_back(Cache.Slot(i).FileName());
        return names;
    }
    TTempDir Dir;
    TMp3Cache Cache;
};

TEST_F(Mp3CacheTest, StartsWithFiftyEmptyRecordsThatGoFirst) {
    for (std::size_t i = 0; i < TMp3Cache::kSlotCount; ++i) EXPECT_EQ(Cache.Slot(i).FileName(), "");
    // The empty path is answered by an empty record without touching the disk, hence the load
    // count of 0.
    const tags::TMp3& empty = Cache.GetMp3("");
    EXPECT_EQ(empty.FileName(), "");
    EXPECT_FALSE(empty.HasID3v1());
    EXPECT_EQ(Cache.LoadCount(), 0u);

    const auto paths = MakeFiles(51);
    for (int i = 0; i < 50; ++i) Cache.GetMp3(paths[i]);
    // The last file asked for stands first: slot 0 holds paths[49] and slot 49 holds paths[0]. The
    // empty records have all been used up by then.
    for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(Cache.Slot(i).FileName(), paths[49 - i]);
    Cache.GetMp3(paths[50]);  // pushes out the first file
    EXPECT_EQ(Cache.Slot(0).FileName(), paths[50]);
    EXPECT_EQ(Cache.Slot(49).FileName(), paths[1]);
    EXPECT_EQ(Cache.LoadCount(), 51u);
}

TEST_F(Mp3CacheTest, HitsLastFortyNineMissesAndMoveToFront) {
    const auto paths = MakeFiles(51);
    tags::TMp3* first = &Cache.GetMp3(paths[0]);
    // Each of the 49 misses moves paths[0] back one slot, from 0 to 49, the last place where it is
    // still held.
    for (int i = 1; i <= 49; ++i) Cache.GetMp3(paths[i]);
    EXPECT_EQ(Cache.Slot(49).FileName(), paths[0]);
    EXPECT_EQ(&Cache.GetMp3(paths[0]), first);  // from slot 49, no disk read
    EXPECT_EQ(Cache.LoadCount(), 50u);
    EXPECT_EQ(Cache.Slot(0).FileName(), paths[0]);
    // The records that stood before the hit moved back by one, so the former first is now second.
    EXPECT_EQ(Cache.Slot(1).FileName(), paths[49]);

    const auto before = Order();
    Cache.GetMp3(paths[0]);  // a hit in slot 0 changes nothing
    EXPECT_EQ(Order(), before);
}

TEST_F(Mp3CacheTest, FiftyMissesPushARecordOut) {
    const auto paths = MakeFiles(51);
    Cache.GetMp3(paths[0]);
    // One miss more than in the test above: the fiftieth finds paths[0] in slot 49 and takes its
    // place.
    for (int i = 1; i <= 50; ++i) Cache.GetMp3(paths[i]);
    const std::size_t loads = Cache.LoadCount();
    Cache.GetMp3(paths[0]);
    EXPECT_EQ(Cache.LoadCount(), loads + 1);
}

// A record read again after it left the cache is a change only when its
// file's size or time moved meanwhile; a first load is one.
TEST_F(Mp3CacheTest, AReloadAfterTheRecordLeftIsAChangeOnlyWhenTheFileChanged) {
    struct TCase {
        const char* Name;
        bool Cleared;    // else pushed out by fifty misses
        bool Rewritten;  // by another program, to another size
        bool Renamed;    // by this program
    };
    const TCase cases[] = {
        {"pushed out, unchanged", false, false, false}, {"pushed out, rewritten", false, true, false},
        {"cleared, unchanged", true, false, false},     {"cleared, rewritten", true, true, false},
        {"pushed out, renamed", false, false, true},
    };
    // Shared by all cases. They are misses in every round because each round has its own cache.
    const auto others = MakeFiles(50);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMp3Cache cache;
        std::string path = Dir / "a.mp3";
        // Written anew in each round, which undoes a rewrite or rename by the round before.
        WriteTagged(path, "Artist", "Song");
        cache.GetMp3(path);
        EXPECT_EQ(cache.ChangeCount(), 1u);
        if (c.Cleared) {
            cache.Clear();
        } else {
            // Fifty misses, just enough to push the record out.
            for (const std::string& other : others) cache.GetMp3(other);
        }
        if (c.Rewritten) WriteTagged(path, "Another artist", "Song");
        if (c.Renamed) {
            const std::string renamed = Dir / "b.mp3";
            std::filesystem::rename(path, renamed);
            // Carries what the cache remembers of the file's size and time over to the new path.
            // Without it b.mp3 would be a path never loaded, and its first load counts as a
            // change.
            cache.FileRenamed(path, renamed);
            path = renamed;
        }
        // Taken after the other files were loaded, so that the two checks below see the last ask
        // alone.
        const std::size_t loads = cache.LoadCount();
        const std::size_t changes = cache.ChangeCount();
        EXPECT_EQ(cache.GetMp3(path).Artist(), c.Rewritten ? "Another artist" : "Artist");
        EXPECT_EQ(cache.LoadCount(), loads + 1);
        // Every case reads the disk again, but the change count moves only for a rewritten file.
        EXPECT_EQ(cache.ChangeCount(), changes + (c.Rewritten ? 1 : 0));
    }
}

// Two kinds of failure, a file that is not there and one without audio. A failed load must neither
// give up a slot nor move a record, or a bad path would cost a good record.
TEST_F(Mp3CacheTest, FailedLoadLeavesEverySlotAsItWas) {
    const auto paths = MakeFiles(3);
    for (const auto& path : paths) Cache.GetMp3(path);
    testing::WriteBytes(Dir / "noaudio.mp3", std::string(4000, 'x'));
    const auto before = Order();
    EXPECT_THROW(Cache.GetMp3(Dir / "missing.mp3"), tags::EMp3Error);
    EXPECT_THROW(Cache.GetMp3(Dir / "noaudio.mp3"), tags::EMp3Error);
    EXPECT_EQ(Order(), before);
}

TEST_F(Mp3CacheTest, KeysAreExactBytes) {
    WriteMp3(Dir / "a.mp3");
    WriteMp3(Dir / "A.mp3");
    tags::TMp3& lower = Cache.GetMp3(Dir / "a.mp3");
    tags::TMp3& upper = Cache.GetMp3(Dir / "A.mp3");
    EXPECT_NE(&lower, &upper);
    // The doubled slash opens the same file but is a different string, so a third record is
    // loaded. An edit made in one of them does not show in the other.
    EXPECT_NE(&Cache.GetMp3(Dir.Path() + "//a.mp3"), &lower);  // the same file, yet another key
    EXPECT_EQ(Cache.LoadCount(), 3u);
}

TEST_F(Mp3CacheTest, RenamedRecordIsFoundUnderItsNewPath) {
    WriteMp3(Dir / "old.mp3");
    tags::TMp3& record = Cache.GetMp3(Dir / "old.mp3");
    std::filesystem::rename(Dir / "old.mp3", Dir / "new.mp3");
    // The cache looks a record up by the name it carries, so this call alone changes the key. The
    // file has to be renamed as well, since a hit is checked against the file on disk; a rename
    // keeps its size and time.
    record.SetFileName(Dir / "new.mp3");
    EXPECT_EQ(&Cache.GetMp3(Dir / "new.mp3"), &record);
    EXPECT_EQ(Cache.LoadCount(), 1u);
    EXPECT_THROW(Cache.GetMp3(Dir / "old.mp3"), tags::EMp3Error);
}

// A record of the tags alone serves the asks for tags; any other ask loads
// the file whole in its slot, so that no editor or save ever gets one.
TEST_F(Mp3CacheTest, ATagsOnlyRecordIsLoadedWholeForAnyOtherAsk) {
    WriteTagged(Dir / "a.mp3", "Artist", "Song");
    const tags::TMp3& light = Cache.GetMp3(Dir / "a.mp3", tags::TLoadMode::TagsOnly);
    EXPECT_EQ(light.LoadMode(), tags::TLoadMode::TagsOnly);
    // The audio was not read, so there is no bit rate to give.
    EXPECT_EQ(light.BitRate(), 0);
    // A pinned record is handed out as it is, which would let an ask for the whole file get this
    // one.
    EXPECT_THROW(Cache.Pin(light), std::logic_error);
    EXPECT_EQ(&Cache.GetMp3(Dir / "a.mp3", tags::TLoadMode::TagsOnly), &light);
    EXPECT_EQ(Cache.LoadCount(), 1u);

    // The reference light is not used from here on, as its slot has been loaded anew.
    tags::TMp3& whole = Cache.GetMp3(Dir / "a.mp3");
    EXPECT_EQ(whole.LoadMode(), tags::TLoadMode::Whole);
    EXPECT_GT(whole.BitRate(), 0);
    EXPECT_EQ(whole.Title(), "Song");
    EXPECT_EQ(Cache.LoadCount(), 2u);
    const std::vector<std::string> order = Order();
    EXPECT_EQ(order[0], Dir / "a.mp3");
    // The whole record replaced the light one; a second record under the same path would leave it
    // open which one answers.
    EXPECT_EQ(std::count(order.begin(), order.end(), Dir / "a.mp3"), 1);
    // A whole record serves an ask for tags as it is, edits and all.
    whole.SetTitle("unsaved edit");
    EXPECT_EQ(&Cache.GetMp3(Dir / "a.mp3", tags::TLoadMode::TagsOnly), &whole);
    EXPECT_EQ(whole.Title(), "unsaved edit");
    EXPECT_EQ(Cache.LoadCount(), 2u);
}

TEST_F(Mp3CacheTest, FileChangedOnDiskIsLoadedAfresh) {
    WriteTagged(Dir / "a.mp3", "Old", "Song");
    tags::TMp3& record = Cache.GetMp3(Dir / "a.mp3");
    record.SetTitle("unsaved edit");
    EXPECT_EQ(Cache.GetMp3(Dir / "a.mp3").Title(), "unsaved edit");  // unchanged file: same record

    testing::TMp3Recipe recipe;
    recipe.Frames = 20;  // another size
    recipe.HasV1 = true;
    recipe.V1.Artist = "New";
    WriteMp3(Dir / "a.mp3", recipe);
    // The reload also drops the unsaved title, which belonged to the record of the old file.
    const tags::TMp3& fresh = Cache.GetMp3(Dir / "a.mp3");
    EXPECT_EQ(fresh.Artist(), "New");
    EXPECT_EQ(Cache.LoadCount(), 2u);

    // Changed and now unreadable: the failure reaches the caller, the old
    // record stays where it was.
    testing::WriteBytes(Dir / "a.mp3", "garbage");
    const auto before = Order();
    EXPECT_THROW(Cache.GetMp3(Dir / "a.mp3"), tags::EMp3Error);
    EXPECT_EQ(Order(), before);
}

TEST_F(Mp3CacheTest, PinnedRecordKeepsItsAddressThroughMissesAndIsNotCheckedAgainstItsFile) {
    const auto paths = MakeFiles(161);
    tags::TMp3& pinned = Cache.GetMp3(paths[0]);
    Cache.Pin(pinned);
    Cache.Pin(pinned);  // nested
    // After 49 misses the pinned record stands in slot 49. The other eleven replace the record
    // before it, so paths[1] to paths[11] are gone and slot 48 holds paths[60 - 48], which is
    // paths[12].
    for (int i = 1; i <= 60; ++i) Cache.GetMp3(paths[i]);
    EXPECT_EQ(Cache.Slot(49).FileName(), paths[0]);  // the other records went by it
    EXPECT_EQ(Cache.Slot(48).FileName(), paths[12]);

    // Our own pending write has replaced the file: the record is handed out
    // as it is, at the front.
    pinned.SetTitle("being written");
    testing::TMp3Recipe longer;
    longer.Frames = 30;
    WriteMp3(paths[0], longer);
    EXPECT_EQ(&Cache.GetMp3(paths[0]), &pinned);
    EXPECT_EQ(pinned.Title(), "being written");
    EXPECT_EQ(Cache.Slot(0).FileName(), paths[0]);
    EXPECT_EQ(Cache.LoadCount(), 61u);

    // Pins are counted: two were set, so one is still in force after this.
    Cache.Unpin(pinned);
    for (int i = 61; i <= 110; ++i) Cache.GetMp3(paths[i]);
    EXPECT_EQ(Cache.Slot(49).FileName(), paths[0]) << "still pinned once";
    Cache.Unpin(pinned);
    EXPECT_EQ(Cache.PinnedCount(), 0u);
    // Unpinned, a hit compares it with the file again ...
    const tags::TMp3& fresh = Cache.GetMp3(paths[0]);
    EXPECT_EQ(fresh.Title(), "");
    EXPECT_EQ(fresh.FileSize(), static_cast<decltype(fresh.FileSize())>(30 * testing::kPlainFrameLength));
    // 61 loads up to the first check, 50 for paths[61] to paths[110], and this reload.
    EXPECT_EQ(Cache.LoadCount(), 112u);
    // ... and 50 misses push it out.
    for (int i = 111; i <= 160; ++i) Cache.GetMp3(paths[i]);
    const auto order = Order();
    EXPECT_EQ(std::count(order.begin(), order.end(), paths[0]), 0);
}

TEST_F(Mp3CacheTest, FortyNineRecordsMayBePinnedAndMissesGoOnThroughTheLastSlot) {
    const auto paths = MakeFiles(55);
    std::vector<const tags::TMp3*> pinned;
    for (int i = 0; i < 49; ++i) {
        pinned.push_back(&Cache.GetMp3(paths[i]));
        Cache.Pin(*pinned.back());
    }
    const tags::TMp3& fiftieth = Cache.GetMp3(paths[49]);
    // Refused so that a slot is left for misses; with all fifty pinned no further file could be
    // loaded.
    EXPECT_THROW(Cache.Pin(fiftieth), std::logic_error);
    Cache.Pin(*pinned[7]);  // a pinned one may be pinned again
    // Counts records, not pins: the second pin on pinned[7] does not raise it.
    EXPECT_EQ(Cache.PinnedCount(), 49u);

    // Five misses share the one slot that is not pinned, each pushing out the one before.
    for (int i = 50; i < 55; ++i) EXPECT_EQ(Cache.GetMp3(paths[i]).FileName(), paths[i]);
    testing::WriteBytes(Dir / "noaudio.mp3", std::string(4000, 'x'));
    const auto before = Order();
    EXPECT_THROW(Cache.GetMp3(Dir / "noaudio.mp3"), tags::EMp3Error);
    EXPECT_EQ(Order(), before);
    for (int i = 0; i < 49; ++i) EXPECT_EQ(&Cache.GetMp3(paths[i]), pinned[static_cast<std::size_t>(i)]);
    // 49 pinned, the fiftieth and five misses; the failed load is not counted.
    EXPECT_EQ(Cache.LoadCount(), 55u);
}

TEST_F(Mp3CacheTest, PinningARecordNotHeldOrUnpinningOneNotPinnedIsALogicError) {
    const auto paths = MakeFiles(1);
    // Read past the cache, so no slot holds this record, though its file exists.
    const tags::TMp3 own(paths[0]);
    EXPECT_THROW(Cache.Pin(own), std::logic_error);
    EXPECT_THROW(Cache.Unpin(own), std::logic_error);
    const tags::TMp3& held = Cache.GetMp3(paths[0]);
    EXPECT_THROW(Cache.Unpin(held), std::logic_error);
    Cache.Pin(held);
    Cache.Unpin(held);
    // The pin was already given back; one Unpin too many throws and does not count below zero.
    EXPECT_THROW(Cache.Unpin(held), std::logic_error);
}

}  // namespace
}  // namespace varnel::core
