#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/Application.h"
#include "core/ListCommands.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using tags::TId3v1Field;
using testing::TTempDir;

class ApplicationTest : public ::testing::Test {
protected:
    // Files with an ID3v1 tag (title "T<i>"), added to the list and checked.
    void AddFiles(int count) {
        for (int i = 0; i < count; ++i) {
            testing::TMp3Recipe recipe;
            recipe.HasV1 = true;
            recipe.V1.Artist = "A";
            recipe.V1.Title = "T" + std::to_string(i);
            Paths.push_back(Dir / (std::to_string(i) + ".mp3"));
            testing::WriteMp3(Paths.back(), recipe);
        }
        ASSERT_TRUE(App.AddPaths(Paths).Empty());
        App.CheckAll();
    }
    static TBatchSettingsFn Artist(const std::string& artist) {
        return [artist] {
            TBatchSettings settings;
            settings.Field(TId3v1Field::Artist) = {true, artist};
            return settings;
        };
    }

    TTempDir Dir;
    std::vector<std::string> Paths;
    TApplication App;
};

// The window lets events run while a batch walks the rows: every command that
// would add, remove or write rows must then be refused, and check marks may
// still change.
TEST_F(ApplicationTest, WhileALongCommandRunsOnlyCheckMarksChange) {
    AddFiles(3);
    App.SetFocusedRow(0);
    ASSERT_TRUE(App.ShowFocused().Loaded);
    const std::string newFile = Dir / "new.mp3";
    testing::WriteMp3(newFile);
    const std::vector<std::string> more{newFile};
    TTagEditorState edited = App.ShowFocused().State;
    edited.Text(TId3v1Field::Title) = "edited";

    bool checked = false;
    const TReport report = App.Batch(Artist("batch"), [&](const TProgress& progress) {
        if (progress.Done != 0) return;
        EXPECT_TRUE(App.Busy());
        for (const TReport& refused :
             {App.AddFiles(more), App.AddPaths(more), App.AddFolder(Dir.Path()), App.ImportList(Dir / "none.m3u"),
              App.RemoveFocused(), App.Clear(), App.Update(edited).Report, App.Batch(Artist("nested"), nullptr),
              App.Rename([] { return TRenameSettings{}; }, nullptr)}) {
            EXPECT_EQ(refused.Info, Cause(TMessage::Busy));
        }
        EXPECT_EQ(App.List().RowCount(), 3u);
        App.CheckInvert();
        EXPECT_EQ(App.List().CheckedCount(), 0);
        App.CheckInvert();
        checked = true;
    });
    ASSERT_TRUE(checked);
    EXPECT_TRUE(report.Empty()) << report.Text();
    EXPECT_FALSE(App.Busy());
    for (const std::string& path : Paths) {
        const tags::TMp3 reread(path);
        EXPECT_EQ(reread.Artist(), "batch");
        EXPECT_EQ(reread.Title().substr(0, 1), "T");  // the refused Update wrote nothing
    }

    EXPECT_TRUE(App.AddFiles(more).Empty());
    EXPECT_EQ(App.List().RowCount(), 4u);
    App.CheckAll();
    EXPECT_TRUE(App.Batch(Artist("again"), nullptr).Empty());  // a second batch gets a queue of its own
    EXPECT_EQ(tags::TMp3(newFile).Artist(), "again");
}

// The single-file page, the batch and the rename share one list and one
// cache: each sees what the others did.
TEST_F(ApplicationTest, TheCommandsShareTheListAndTheCache) {
    AddFiles(2);
    App.SetFocusedRow(1);
    ASSERT_TRUE(App.Batch(Artist("Singer"), nullptr).Empty());
    TFocusView view = App.ShowFocused();
    ASSERT_TRUE(view.Loaded);
    EXPECT_EQ(view.State.Text(TId3v1Field::Artist), "Singer");

    view.State.Text(TId3v1Field::Title) = "Song";
    EXPECT_TRUE(App.Update(view.State).Report.Empty());
    EXPECT_EQ(App.List().CellText(1, colTitle), "Song");

    TRenameSettings rename;
    rename.Mask = "%1 - %2";
    ASSERT_TRUE(App.Rename([&rename] { return rename; }, nullptr).Empty());
    EXPECT_EQ(App.List().Path(0), Dir / "Singer - T0.mp3");
    EXPECT_EQ(App.List().Path(1), Dir / "Singer - Song.mp3");
    EXPECT_EQ(App.ShowFocused().State.Text(TId3v1Field::Title), "Song");

    const std::string playlist = Dir / "list.m3u";
    ASSERT_TRUE(App.ExportList(playlist).Empty());
    TApplication other;
    EXPECT_TRUE(other.ImportList(playlist).Empty());
    ASSERT_EQ(other.List().RowCount(), 2u);
    EXPECT_EQ(other.List().Path(1), Dir / "Singer - Song.mp3");
    EXPECT_EQ(other.List().CellText(1, colArtist), "Singer");

    EXPECT_TRUE(App.Clear().Empty());
    EXPECT_EQ(App.List().RowCount(), 0u);
    EXPECT_FALSE(App.ShowFocused().Loaded);
}

}  // namespace
}  // namespace varnel::core

namespace varnel::core {
namespace {

// A sort moves the rows under the single-file editor and the batch: the
// editor still saves the file it was filled from, the batch walks the sorted
// order, and files added later go to their sorted place.
TEST_F(ApplicationTest, SortedRowsKeepTheEditorAndTakeNewFilesInOrder) {
    AddFiles(3);  // titles T0, T1, T2
    App.SetFocusedRow(0);
    TTagEditorState edited = App.ShowFocused().State;
    edited.Text(TId3v1Field::Title) = "T9";
    App.Sort({colTitle, TSortOrder::Descending});
    ASSERT_EQ(App.List().CellText(0, colTitle), "T2");
    ASSERT_EQ(App.List().FocusedRow(), 2u);
    EXPECT_TRUE(App.Update(edited).Report.Empty());
    EXPECT_EQ(App.List().CellText(2, colTitle), "T9");
    EXPECT_EQ(App.List().Path(2), Paths[0]);

    std::vector<std::string> walked;
    App.Batch(Artist("B"), [&](const TProgress& progress) {
        if (progress.Done > 0)
            walked.push_back(App.List().CellText(static_cast<std::size_t>(progress.Done - 1), colTitle));
    });
    EXPECT_EQ(walked, (std::vector<std::string>{"T2", "T1", "T9"}));

    testing::TMp3Recipe recipe;
    recipe.HasV1 = true;
    recipe.V1.Title = "T5";
    const std::vector<std::string> more{Dir / "more.mp3"};
    testing::WriteMp3(more[0], recipe);
    EXPECT_TRUE(App.AddPaths(more).Empty());
    EXPECT_EQ(App.List().CellText(1, colTitle), "T5");
    EXPECT_EQ(App.List().SortState(), (TListSort{colTitle, TSortOrder::Descending}));
}

// Another program rewrites one listed file and deletes another: the reload
// shows the new value and marks the gone row, and moves no check, focus or
// row; the stamp check of one row then catches a later change at one stat.
TEST_F(ApplicationTest, ReloadAndTheStampCheckFollowOtherWriters) {
    AddFiles(3);
    App.List().ToggleCheck(1);
    App.SetFocusedRow(1);
    ASSERT_TRUE(App.ShowFocused().Loaded);
    testing::WriteTagged(Paths[0], "A", "outside");
    std::filesystem::remove(Paths[2]);

    const TReport report = App.Reload();
    ASSERT_EQ(report.Items().size(), 1u) << report.Text();
    EXPECT_EQ(report.Items()[0].Path, Paths[2]);
    const TTrackList& list = App.List();
    ASSERT_EQ(list.RowCount(), 3u);
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(list.Path(row), Paths[row]);
        EXPECT_EQ(list.IsChecked(row), row != 1) << row;
        EXPECT_EQ(list.Gone(row), row == 2) << row;
    }
    EXPECT_EQ(list.CellText(0, colTitle), "outside");
    EXPECT_EQ(list.FocusedRow(), std::optional<std::size_t>(1));
    EXPECT_FALSE(App.Busy());

    TReport refreshed;
    EXPECT_FALSE(App.RefreshIfChanged(1, refreshed));
    testing::WriteTagged(Paths[1], "A", "later and longer");
    EXPECT_TRUE(App.RefreshIfChanged(1, refreshed));
    EXPECT_EQ(list.CellText(1, colTitle), "later and longer");
    EXPECT_FALSE(App.RefreshIfChanged(1, refreshed));
    testing::WriteMp3(Paths[2]);
    EXPECT_TRUE(App.RefreshIfChanged(2, refreshed));
    EXPECT_FALSE(list.Gone(2));
    EXPECT_TRUE(refreshed.Empty()) << refreshed.Text();
}

// What happens while the reload runs, once its first row is shown: the
// workers have read every file ahead by then, yet each row shows its file as
// it is when the row is reached, and a stop leaves the rows after as they were.
enum class TMeanwhile { LastRewritten, LastRemoved, StopRequested };
struct TReloadCase {
    const char* Name;
    TMeanwhile Meanwhile;
    bool AllReached;
    const char* LastTitle;
    bool LastGone;
};

void PrintTo(const TReloadCase& c, std::ostream* os) { *os << c.Name; }

class ReloadMeanwhileTest : public ApplicationTest, public ::testing::WithParamInterface<TReloadCase> {};

TEST_P(ReloadMeanwhileTest, RowsShowTheirFilesAsTheyAreWhenReached) {
    const TReloadCase& c = GetParam();
    constexpr int kRows = 40;  // several workers' claims
    AddFiles(kRows);
    for (int i = 0; i < kRows; ++i) testing::WriteTagged(Paths[std::size_t(i)], "A", "new " + std::to_string(i));
    const std::string last = Paths.back();

    int calls = 0;
    const TReport report = App.Reload([&](const TProgress& progress) {
        ++calls;
        if (progress.Done != 1) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the workers read on meanwhile
        switch (c.Meanwhile) {
            case TMeanwhile::LastRewritten: testing::WriteTagged(last, "A", "rewritten meanwhile"); break;
            case TMeanwhile::LastRemoved: std::filesystem::remove(last); break;
            case TMeanwhile::StopRequested: App.StopRequest().Request(); break;
        }
    });

    const TTrackList& list = App.List();
    const int reached = c.AllReached ? kRows : 1;
    EXPECT_EQ(report.Walked, reached);
    EXPECT_EQ(calls, reached + 1);
    EXPECT_EQ(list.CellText(0, colTitle), "new 0");
    EXPECT_EQ(list.CellText(1, colTitle), c.AllReached ? "new 1" : "T1");
    EXPECT_EQ(list.CellText(kRows - 1, colTitle), c.LastTitle);
    EXPECT_EQ(list.Gone(kRows - 1), c.LastGone);
    if (c.LastGone) {
        ASSERT_EQ(report.Items().size(), 1u) << report.Text();
        EXPECT_EQ(report.Items()[0].Path, last);
    } else {
        EXPECT_TRUE(report.Empty()) << report.Text();
    }
    EXPECT_EQ(list.CheckedCount(), kRows);
    EXPECT_FALSE(App.Busy());
    // The stop was for that reload alone.
    EXPECT_FALSE(App.StopRequest().Requested());
    EXPECT_EQ(App.Reload().Walked, kRows);
}

INSTANTIATE_TEST_SUITE_P(Reload, ReloadMeanwhileTest,
                         ::testing::Values(TReloadCase{"FileRewritten", TMeanwhile::LastRewritten, true,
                                                       "rewritten meanwhile", false},
                                           TReloadCase{"FileRemoved", TMeanwhile::LastRemoved, true, "T39", true},
                                           TReloadCase{"Stopped", TMeanwhile::StopRequested, false, "T39", false}),
                         [](const auto& p) { return std::string(p.param.Name); });

// The row the user turns to is read again when the cache pushed its record
// out, and is called changed only when its file was.
TEST_F(ApplicationTest, TheStampCheckOfARowPushedOutOfTheCacheFollowsItsFile) {
    AddFiles(static_cast<int>(TMp3Cache::kSlotCount) + 1);  // row 0's record is pushed out
    TReport refreshed;
    EXPECT_FALSE(App.RefreshIfChanged(0, refreshed));  // and row 1's with it
    testing::WriteTagged(Paths[1], "A", "changed while out");
    EXPECT_TRUE(App.RefreshIfChanged(1, refreshed));
    EXPECT_EQ(App.List().CellText(1, colTitle), "changed while out");
    EXPECT_TRUE(refreshed.Empty()) << refreshed.Text();
}

}  // namespace
}  // namespace varnel::core
