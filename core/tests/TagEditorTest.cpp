#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/BatchEditor.h"
#include "core/ListCommands.h"
#include "core/TagEditor.h"
#include "core/tests/TestFiles.h"

namespace varnel::core {
namespace {

using tags::TId3v1Field;
using tags::TId3v2Field;
using testing::TTempDir;

testing::TMp3Recipe BothTags() {
    testing::TMp3Recipe recipe;
    recipe.Frames = 200;
    recipe.HasV1 = true;
    recipe.V1 = {"Title", "Artist", "Album", "1999", "Comment", 13};
    recipe.V2 = {{"TIT2", "Title2"}, {"TPE1", "歌手2"}, {"TRCK", "3/9"}, {"TPUB", "Publisher"}};
    return recipe;
}

class TagEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Path = Dir / "song.mp3";
        testing::WriteMp3(Path, BothTags());
        AddPaths(List, Cache, {&Path, 1});
        List.SetFocusedRow(0);
    }
    TTempDir Dir;
    std::string Path;
    TTrackList List;
    TMp3Cache Cache;
};

TEST_F(TagEditorTest, InformationText) {
    const tags::TMp3& record = Cache.GetMp3(Path);
    const std::string expected = "文件大小: " + std::to_string(record.FileSize()) + " 字节\r时长: " +
                                 std::to_string(record.Duration()) + " 秒\rMPEG 1.0  Layer III\r" +
                                 std::to_string(record.BitRate()) + " kbit\r" + std::to_string(record.Frames()) +
                                 " 帧\r44100 Hz 联合立体声\r\rCRC: 否\r版权: 否\r原创: 是\r重点: 无\r";
    EXPECT_EQ(FormatMp3Info(record), expected);
    EXPECT_EQ(record.FileSize(), 200 * 417 + 128 + static_cast<std::int64_t>(testing::Id3v23Tag(BothTags().V2).size()));

    const TFocusView view = FocusedRowView(List, Cache);
    EXPECT_EQ(view.Info, expected);
    EXPECT_TRUE(view.Report.Empty());
}

TEST_F(TagEditorTest, FillingFollowsTheRecord) {
    const TTagEditorState state = FillTagEditors(Cache.GetMp3(Path));
    EXPECT_TRUE(state.ID3v1);
    EXPECT_TRUE(state.ID3v2);
    EXPECT_EQ(state.V1, (std::array<std::string, 6>{"Title", "Artist", "Album", "1999", "Pop", "Comment"}));
    EXPECT_EQ(state.V2[0], "3/9");  // track first
    EXPECT_EQ(state.V2[1], "Title2");
    EXPECT_EQ(state.V2[2], "歌手2");
    EXPECT_EQ(state.V2[14], "Publisher");

    List.SetFocusedRow(std::nullopt);
    const TFocusView none = FocusedRowView(List, Cache);
    EXPECT_EQ(none.Info, "");
    EXPECT_EQ(none.State, TTagEditorState{});
    TReport report;
    EXPECT_EQ(FillFromFocused(List, Cache, report), TTagEditorState{});
}

TEST(TagEditorCopy, CopiesTheSixSharedFieldsWhole) {
    TTagEditorState state;
    state.V1 = {std::string(40, 't'), "a", "al", "y", "Pop", "c\r\nd"};
    state.Text(TId3v2Field::Track2) = "5";
    state.Text(TId3v2Field::Lyric2) = "lyric";
    TTagEditorState copied = state;
    CopyFromID3v1(copied);
    EXPECT_EQ(copied.Text(TId3v2Field::Title2), std::string(40, 't'));
    EXPECT_EQ(copied.Text(TId3v2Field::Genre2), "Pop");
    EXPECT_EQ(copied.Text(TId3v2Field::Comment2), "c\r\nd");
    EXPECT_EQ(copied.Text(TId3v2Field::Track2), "5");
    EXPECT_EQ(copied.Text(TId3v2Field::Lyric2), "lyric");
    EXPECT_EQ(copied.V1, state.V1);

    copied.Text(TId3v2Field::Artist2) = "歌手";
    copied.Text(TId3v1Field::Artist) = "old";
    CopyToID3v1(copied);
    EXPECT_EQ(copied.Text(TId3v1Field::Artist), "歌手");
    EXPECT_THROW(copied.Text(TId3v2Field::FileOwner2), std::out_of_range);
}

struct TBoxCase {
    const char* Name;
    bool V1;
    bool V2;
};

class TagEditorUpdateTest : public TagEditorTest, public ::testing::WithParamInterface<TBoxCase> {};

TEST_P(TagEditorUpdateTest, BoxesDecideWhatTheFileKeeps) {
    TTagEditorState state = FillTagEditors(Cache.GetMp3(Path));
    state.ID3v1 = GetParam().V1;
    state.ID3v2 = GetParam().V2;
    const std::string longTitle = "A title of forty Latin letters, yes sir!";
    state.Text(TId3v1Field::Title) = longTitle;
    state.Text(TId3v2Field::Title2) = "新歌名";
    ASSERT_TRUE(UpdateFocused(List, Cache, state).Empty());

    const tags::TMp3 reread(Path);
    EXPECT_EQ(reread.HasID3v1(), GetParam().V1);
    EXPECT_EQ(reread.HasID3v2(), GetParam().V2);
    EXPECT_EQ(reread.Title(), GetParam().V1 ? longTitle.substr(0, 30) : "");
    EXPECT_EQ(reread.Title2(), GetParam().V2 ? "新歌名" : "");
    if (GetParam().V2) {
        EXPECT_EQ(reread.Track2(), "3/9");
    }
    EXPECT_EQ(List.CellText(0, colTitle), GetParam().V1 ? longTitle : "Title");

    // Reset shows the record as the cache holds it after the update: the
    // program's own writes do not count as a change on disk.
    const std::size_t loads = Cache.LoadCount();
    TReport report;
    const auto reset = FillFromFocused(List, Cache, report);
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->ID3v1, GetParam().V1);
    EXPECT_EQ(reset->ID3v2, GetParam().V2);
    EXPECT_EQ(Cache.LoadCount(), loads);
}

INSTANTIATE_TEST_SUITE_P(Boxes, TagEditorUpdateTest,
                         ::testing::Values(TBoxCase{"Both", true, true}, TBoxCase{"OnlyV1", true, false},
                                           TBoxCase{"OnlyV2", false, true}, TBoxCase{"Neither", false, false}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(TagEditorTest, FailuresAreReportedNotDropped) {
    List.SetFocusedRow(std::nullopt);
    EXPECT_TRUE(UpdateFocused(List, Cache, TTagEditorState{}).Empty());  // no focused row: nothing

    // A record whose file turned into a folder: the write fails, the row
    // cells are not touched.
    tags::TMp3 record(Path);
    std::filesystem::remove(Path);
    std::filesystem::create_directory(Path);
    bool cellsWritten = false;
    TTagEditorState state;
    state.ID3v1 = true;
    EXPECT_THROW(UpdateRecord(record, state, [&] { cellsWritten = true; }), tags::EMp3Error);
    EXPECT_FALSE(cellsWritten);

    List.SetFocusedRow(0);
    const TReport report = UpdateFocused(List, Cache, state);
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Path, Path);
    EXPECT_EQ(List.CellText(0, colTitle), "Title");
    const TFocusView view = FocusedRowView(List, Cache);
    EXPECT_FALSE(view.Info);
    EXPECT_FALSE(view.State);
    EXPECT_EQ(view.Report.Items().size(), 1u);
}

// Update pressed while a batch runs: the batch may still have this file's
// rename pending, which would undo the save.
TEST_F(TagEditorTest, UpdateIsRefusedWhileTheListIsBusy) {
    const std::string before = testing::ReadBytes(Path);
    TTagEditorState state = FillTagEditors(Cache.GetMp3(Path));
    state.Text(TId3v1Field::Title) = "edited";
    state.Text(TId3v2Field::Title2) = "edited";
    {
        const TTrackList::TBusyScope busy(List);
        const TReport refused = UpdateFocused(List, Cache, state);
        EXPECT_EQ(refused.Info, kBusyText);
        EXPECT_TRUE(refused.Items().empty());
    }
    EXPECT_TRUE(testing::ReadBytes(Path) == before);
    EXPECT_EQ(Cache.GetMp3(Path).Title(), "Title") << "the record took the edit";
    EXPECT_EQ(List.CellText(0, colTitle), "Title");

    List.CheckAll();
    TBatchSettings batch;
    batch.Field(TId3v2Field::Title2) = {true, "from the batch"};
    std::vector<std::string> refusals;
    BatchChecked(List, Cache, [&] { return batch; },
                 [&](const TProgress&) { refusals.push_back(UpdateFocused(List, Cache, state).Info); });
    EXPECT_EQ(refusals, std::vector<std::string>(2, std::string(kBusyText)));
    EXPECT_EQ(tags::TMp3(Path).Title2(), "from the batch");
}

}  // namespace
}  // namespace varnel::core
