/*
 * Follows track numbers from plain text to the bytes a batch leaves in a file. TrackNumbers turns
 * a list of paths and the options into texts such as "2/4"; a batch writes them as the ID3v2 track
 * of the checked rows and, for a file that has an ID3v1 tag, as its track byte where one fits. The
 * batch tests write files to a temporary folder, load them with AddPaths and set the checks before
 * calling BatchChecked, since the checks choose the rows. They then read the files back from disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BatchEditor.h"
#include "core/ListCommands.h"
#include "core/TrackNumbering.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

struct TNumberingCase {
    const char* Name;
    // In braces: the first number, whether the total is appended, and whether each folder is
    // counted separately. Left out, they mean 1, no total and one count for all paths.
    TTrackNumbering Numbering;
    std::vector<std::string> Expected;  // for /a/1, /b/1, /a/2, /a/3 in that order
};

class TrackNumberingTest : public ::testing::TestWithParam<TNumberingCase> {};

TEST_P(TrackNumberingTest, NumbersInTheOrderGiven) {
    // /b/1 stands between files of /a, so counting by folder has to resume /a at 2 after it
    // instead of starting over.
    const std::vector<std::string> paths = {"/a/1.mp3", "/b/1.mp3", "/a/2.mp3", "/a/3.mp3"};
    EXPECT_EQ(TrackNumbers(paths, GetParam().Numbering), GetParam().Expected);
}

// The total is the last number given, not the count of files: four files from 5 end at 5 + 4 - 1 =
// 8, hence "5/8" to "8/8". By folder, /a has three files and /b one, so the texts are 1/3, 1/1,
// 2/3 and 3/3.
INSTANTIATE_TEST_SUITE_P(
    Numberings, TrackNumberingTest,
    ::testing::Values(TNumberingCase{"InOrder", {}, {"1", "2", "3", "4"}},
                      TNumberingCase{"WithTotal", {1, true, false}, {"1/4", "2/4", "3/4", "4/4"}},
                      TNumberingCase{"PerFolder", {1, false, true}, {"1", "1", "2", "3"}},
                      TNumberingCase{"PerFolderWithTotal", {1, true, true}, {"1/3", "1/1", "2/3", "3/3"}},
                      TNumberingCase{"FromAnotherStart", {5, true, false}, {"5/8", "6/8", "7/8", "8/8"}}),
    [](const auto& p) { return std::string(p.param.Name); });

// The batch writes each checked row's number as its ID3v2 track, in list
// order, the unchecked rows not counted.
TEST(TrackNumberingBatch, WritesTheCheckedRowsNumbers) {
    testing::TTempDir dir;
    // Deliberately not in alphabetical order: a.mp3 comes second here and must get 2/3, which
    // sorting by name would turn into 1/3.
    const std::vector<std::string> paths = {dir / "c.mp3", dir / "a.mp3", dir / "skip.mp3", dir / "b.mp3"};
    for (const std::string& path : paths) testing::WriteMp3(path, {12, true, {}, {}});
    TTrackList list;
    TMp3Cache cache;
    AddPaths(list, cache, paths);
    list.CheckAll();
    // The unchecked row takes no number and does not raise the total, so b.mp3 after it gets 3/3
    // and not 4/4.
    list.SetCheckValue(2, 0);
    TBatchSettings settings;
    settings.ID3v1 = TBatchTagAction::Keep;
    settings.Field(tags::TId3v2Field::Track2) = {true, "99"};  // the numbers win
    settings.Numbering = TTrackNumbering{1, true, false};
    ASSERT_TRUE(BatchChecked(
                    list, cache, [&] { return settings; }, nullptr)
                    .Empty());
    EXPECT_EQ(tags::TMp3(paths[0]).Track2(), "1/3");
    EXPECT_EQ(tags::TMp3(paths[1]).Track2(), "2/3");
    EXPECT_EQ(tags::TMp3(paths[2]).Track2(), "");
    EXPECT_EQ(tags::TMp3(paths[3]).Track2(), "3/3");
}

// A numbered file that has an ID3v1 tag gets the number as its ID3v1.1
// track byte where the comment leaves room, whatever the batch does with the
// rest of that tag; a file without one gets no tag.
struct TId3v1TrackCase {
    const char* Name;
    bool HasV1;
    std::string Comment;
    TTrackNumbering Numbering;
    TBatchTagAction Id3v1;
    // 0 is not the same as -1: it expects a block whose track byte has been cleared, while -1
    // compares with the block read before the batch.
    int ExpectedTrack;  // -1: the block as it was (or none, without an ID3v1 tag)
    int OldTrack = -1;  // the block's track byte before, -1 for none
};

class Id3v1TrackByNumber : public ::testing::TestWithParam<TId3v1TrackCase> {};

TEST_P(Id3v1TrackByNumber, IsWrittenWhereTheCommentLeavesRoom) {
    const TId3v1TrackCase& c = GetParam();
    testing::TTempDir dir;
    const std::string path = dir / "a.mp3";
    // Title and comment are used again for the expected block, so a batch that alters more than
    // the track byte fails.
    testing::TMp3Recipe recipe{12, c.HasV1, {.Title = "T", .Comment = c.Comment, .Track = c.OldTrack}, {}};
    testing::WriteMp3(path, recipe);
    const testing::Bytes before = testing::ReadBytes(path);
    TTrackList list;
    TMp3Cache cache;
    AddPaths(list, cache, {&path, 1});
    list.CheckAll();
    TBatchSettings settings;
    settings.ID3v1 = c.Id3v1;
    settings.Numbering = c.Numbering;
    ASSERT_TRUE(BatchChecked(
                    list, cache, [&] { return settings; }, nullptr)
                    .Empty());
    const testing::Bytes after = testing::ReadBytes(path);
    const testing::Bytes audio = testing::Frames(testing::kPlainFrame, 12);
    // A new ID3v1 block would follow the audio and push it away from the end. The start of the
    // file is not compared, because the number is written to an ID3v2 tag there.
    if (!c.HasV1) {
        EXPECT_EQ(after.substr(after.size() - audio.size()), audio) << "no ID3v1 tag added";
        return;
    }
    // An ID3v1 tag is the last 128 bytes of a file.
    const testing::Bytes expected =
        c.ExpectedTrack < 0 ? before.substr(before.size() - 128)
                            : testing::Id3v1({.Title = "T", .Comment = c.Comment, .Track = c.ExpectedTrack});
    EXPECT_EQ(after.substr(after.size() - 128), expected);
    EXPECT_EQ(tags::TMp3(path).Comment(), c.Comment);
}

// ID3v1.1 takes the last two of the 30 comment bytes, a zero and then the number, so 28 characters
// is the longest comment that leaves room. A number the byte cannot hold leaves a block without a
// track alone, but clears an old 7 to 0, which would otherwise contradict the new ID3v2 number.
INSTANTIATE_TEST_SUITE_P(
    Cases, Id3v1TrackByNumber,
    ::testing::Values(
        TId3v1TrackCase{"ShortCommentGetsTheByte", true, "short", {3, false, false}, TBatchTagAction::Keep, 3},
        TId3v1TrackCase{"CommentOf28GetsTheByte", true, std::string(28, 'c'), {7}, TBatchTagAction::Keep, 7},
        TId3v1TrackCase{"CommentOf29KeepsItsText", true, std::string(29, 'c'), {7}, TBatchTagAction::Keep, -1},
        TId3v1TrackCase{"CommentOf30KeepsItsText", true, std::string(30, 'c'), {7}, TBatchTagAction::Keep, -1},
        TId3v1TrackCase{"NoId3v1NoneCreated", false, "", {}, TBatchTagAction::Keep, -1},
        TId3v1TrackCase{"TotalGivesTheNumber", true, "", {3, true, false}, TBatchTagAction::Keep, 3},
        TId3v1TrackCase{"SavedTagGetsItToo", true, "short", {5}, TBatchTagAction::Save, 5},
        TId3v1TrackCase{"AboveTheByteNone", true, "short", {256}, TBatchTagAction::Keep, -1},
        TId3v1TrackCase{"ZeroNone", true, "short", {0}, TBatchTagAction::Keep, -1},
        TId3v1TrackCase{"NewNumberReplacesTheOld", true, "short", {9}, TBatchTagAction::Keep, 9, 7},
        TId3v1TrackCase{"AboveTheByteClearsTheOld", true, "short", {256}, TBatchTagAction::Keep, 0, 7},
        TId3v1TrackCase{"AboveTheByteClearsTheOldInASavedTag", true, "short", {300}, TBatchTagAction::Save, 0, 7}),
    [](const auto& p) { return std::string(p.param.Name); });

// Reads the part before the slash, so "3/12" gives 3. Zero stands for no usable number, and the
// part has to be digits throughout: "3a" and " 3" are rejected instead of being read as 3.
TEST(Id3v1TrackByte, IsTheNumberFrom1To255) {
    EXPECT_EQ(Id3v1TrackByte("3/12"), 3);
    EXPECT_EQ(Id3v1TrackByte("255"), 255);
    for (const char* none : {"", "0", "256", "-1", "3a", "/3", " 3"}) EXPECT_EQ(Id3v1TrackByte(none), 0) << none;
}

}  // namespace
}  // namespace varnel::core
