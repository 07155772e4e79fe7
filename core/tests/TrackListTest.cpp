/*
 * Exercises the track list through its public calls and reads the result back from cells, checks,
 * the focused row, the path lookup and recorded notifications. Records are made in memory under
 * invented paths such as /m/0.mp3, except where a case needs a real ID3v2 tag on disk. The fixture
 * holds a fresh list for each test, and its recorder hears nothing until a test attaches it. Event
 * tests compare the complete sequence, so the order of notifications is part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ShownValue.h"
#include "core/TrackList.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

// Records every notification as one line.
class TRecorder : public TTrackListListener {
public:
    // In order of arrival. Tests compare the complete vector, so an extra, missing or reordered
    // event fails them.
    std::vector<std::string> Events;
    // The question mark sets the announcement made before a change apart from the one made after
    // it, so an expected list can demand both in the right order.
    void RowsAboutToBeInserted(std::size_t a, std::size_t b) override { Add("insert?", a, b); }
    void RowsInserted(std::size_t a, std::size_t b) override { Add("inserted", a, b); }
    void RowsAboutToBeRemoved(std::size_t a, std::size_t b) override { Add("remove?", a, b); }
    void RowsRemoved(std::size_t a, std::size_t b) override { Add("removed", a, b); }
    // Add has just pushed the row part, so back() is that same line; the columns are appended to
    // give "cells 2..2 1-8".
    void CellsChanged(std::size_t a, std::size_t b, int c1, int c2) override {
        Add("cells", a, b);
        Events.back() += " " + std::to_string(c1) + "-" + std::to_string(c2);
    }
    void ChecksChanged(std::size_t a, std::size_t b) override { Add("checks", a, b); }
    // A missing row prints as "none": the first focus on row 3 reads "focus none>3", and emptying
    // the list reads "focus 2>none".
    void FocusChanged(std::optional<std::size_t> previous, std::optional<std::size_t> current) override {
        Events.push_back("focus " + Text(previous) + ">" + Text(current));
    }

private:
    static std::string Text(std::optional<std::size_t> row) { return row ? std::to_string(*row) : "none"; }
    // Both ends are inclusive, so three rows put into an empty list read 0..2.
    void Add(const char* what, std::size_t a, std::size_t b) {
        Events.push_back(std::string(what) + " " + std::to_string(a) + ".." + std::to_string(b));
    }
};

// Sets no duration, album, year or comment, and no ID3v2 value; tests rely on those staying empty.
tags::TMp3 Record(const std::string& path, const std::string& title = "T") {
    tags::TMp3 record;
    record.SetFileName(path);
    record.SetTitle(title);
    record.SetArtist("A");
    record.SetGenre("Pop");
    return record;
}

class TrackListTest : public ::testing::Test {
protected:
    // On an empty list, row i gets path /m/i.mp3, so tests can tell by path which rows survive a
    // removal. The result of AddMp3 is dropped, so a repeated path would go unnoticed here.
    void Fill(int rows) {
        for (int i = 0; i < rows; ++i) List.AddMp3(Record("/m/" + std::to_string(i) + ".mp3"));
    }
    std::vector<int> Checks() const {
        std::vector<int> checks;
        for (std::size_t i = 0; i < List.RowCount(); ++i) checks.push_back(List.CheckValue(i));
        return checks;
    }
    // Needs at least as many rows as there are values; rows beyond them keep their checks.
    void SetChecks(const std::vector<int>& checks) {
        for (std::size_t i = 0; i < checks.size(); ++i) List.SetCheckValue(i, checks[i]);
    }
    TTrackList List;
    TRecorder Recorder;
};

// Hours run on past 24 instead of wrapping into days: 90000 seconds is 25 * 3600, shown as
// 25:00:00, and 360000 needs three digits. 3725 is 3600 + 2 * 60 + 5, hence 01:02:05.
TEST(Duration, CountsHoursPastADay) {
    const std::pair<std::int64_t, const char*> cases[] = {{0, "00:00:00"},       {3725, "01:02:05"},
                                                          {86400, "24:00:00"},   {90000, "25:00:00"},
                                                          {360000, "100:00:00"}, {-5, "00:00:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(FormatDuration(seconds), text);
        // A negative duration is shown as zero, so its text parses to 0 and cannot give -5 back.
        if (seconds >= 0) {
            EXPECT_EQ(ParseDuration(text), seconds);
        }
    }
    // Text of another shape gives 0 instead of an error, so a result of 0 does not tell a zero
    // duration from unreadable text.
    EXPECT_EQ(ParseDuration("1:2"), 0);
    EXPECT_EQ(ParseDuration("x"), 0);
}

TEST_F(TrackListTest, AddMp3FillsTheNineCellsAndPassesOverDuplicates) {
    EXPECT_TRUE(List.AddMp3(Record("/m/a.mp3", "Song")));
    // The path alone decides: the other title does not make it a new row, nor does it replace
    // "Song" in the row already there.
    EXPECT_FALSE(List.AddMp3(Record("/m/a.mp3", "Other")));
    EXPECT_TRUE(List.AddMp3(Record("/m/A.mp3")));  // letter case makes another key
    ASSERT_EQ(List.RowCount(), 2u);
    EXPECT_EQ(List.CheckValue(0), 0);
    EXPECT_EQ(List.CellText(0, colTitle), "Song");
    EXPECT_EQ(List.CellText(0, colArtist), "A");
    EXPECT_EQ(List.CellText(0, colTime), "00:00:00");
    EXPECT_EQ(List.CellText(0, colPath), "/m/a.mp3");
    EXPECT_EQ(List.CellText(0, colGenre), "Pop");
    EXPECT_EQ(List.CellText(0, colSelected), "");
}

// The six shared cells take the ID3v2 value where the ID3v1 value is empty,
// each in its own column; a filled ID3v1 value stands as it is.
struct TShownCase {
    const char* Name;
    std::string V1;
    std::string V2;
    std::string Cell;
    // True just when V1 is empty and V2 is not; with both empty there is nothing to take over, so
    // the cell does not count as ID3v2.
    bool FromID3v2;
};

class TrackListShownTest : public TrackListTest, public ::testing::WithParamInterface<TShownCase> {};

TEST_P(TrackListShownTest, SharedCellsGiveWayToID3v2) {
    const TShownCase& c = GetParam();
    const std::pair<tags::TId3v1Field, int> columns[] = {
        {tags::TId3v1Field::Title, colTitle}, {tags::TId3v1Field::Artist, colArtist},
        {tags::TId3v1Field::Album, colAlbum}, {tags::TId3v1Field::Year, colYear},
        {tags::TId3v1Field::Genre, colGenre}, {tags::TId3v1Field::Comment, colComment}};
    // ID3v2 values stand in only while the file has an ID3v2 tag.
    testing::TTempDir dir;
    // The frame serves to make the tag exist; its "x" is replaced when the loop below sets the
    // title.
    testing::WriteMp3(dir / "a.mp3", {12, false, {}, {{"TIT2", "x"}}});
    tags::TMp3 record(dir / "a.mp3");
    record.SetFileName("/m/a.mp3");
    for (const auto& [field, column] : columns) {
        const std::string tagOf = "-" + std::to_string(column);  // which field a cell came from
        // The suffix is left off an empty value. With it, an empty ID3v1 value would become "-"
        // and a number, count as filled, and keep the ID3v2 value from standing in.
        record.SetText(field, c.V1.empty() ? "" : c.V1 + tagOf);
        record.SetText(Id3v2FieldOf(field), c.V2.empty() ? "" : c.V2 + tagOf);
    }
    ASSERT_TRUE(List.AddMp3(record));
    // A row without ID3v2 values, to show that the mark stays off there even in cells that are
    // empty, such as album and year.
    List.AddMp3(Record("/m/b.mp3"));
    // Attached after both rows are in, so the refresh in the second pass is the one thing
    // recorded.
    List.SetListener(&Recorder);
    // The same expectations hold for both ways of filling the cells: first as AddMp3 left them,
    // then after SetID3v1Cells.
    for (const bool refreshed : {false, true}) {
        if (refreshed) List.SetID3v1Cells(0, record);
        for (const auto& [field, column] : columns) {
            SCOPED_TRACE(std::to_string(column) + (refreshed ? " after SetID3v1Cells" : " after AddMp3"));
            EXPECT_EQ(List.CellText(0, column), c.Cell.empty() ? "" : c.Cell + "-" + std::to_string(column));
            EXPECT_EQ(List.FromID3v2(0, column), c.FromID3v2);
            EXPECT_FALSE(List.FromID3v2(1, column));
        }
    }
    EXPECT_FALSE(List.FromID3v2(0, colPath));
    // One event covers the entire refresh, as a single column span, instead of one for each cell.
    EXPECT_EQ(Recorder.Events, std::vector<std::string>{"cells 0..0 1-8"});

    // A text set by hand is no ID3v2 value any more.
    List.SetCellText(0, colArtist, "typed");
    EXPECT_FALSE(List.FromID3v2(0, colArtist));
    // The mark belongs to the cell and not to the row: typing over the artist leaves the title's
    // mark as it was.
    EXPECT_EQ(List.FromID3v2(0, colTitle), c.FromID3v2);
}

INSTANTIATE_TEST_SUITE_P(Cells, TrackListShownTest,
                         ::testing::Values(TShownCase{"OnlyV1", "one", "", "one", false},
                                           TShownCase{"OnlyV2", "", "two", "two", true},
                                           TShownCase{"Both", "one", "two", "one", false},
                                           TShownCase{"Neither", "", "", "", false}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(TrackListTest, PathIndexFollowsRemovalsAndPathChanges) {
    Fill(3);
    List.SetFocusedRow(1);
    // Leaves /m/0 and /m/2. The path added again below goes to the end, so row 0 is still /m/0
    // when it is renamed.
    List.RemoveFocused();
    EXPECT_FALSE(List.Contains("/m/1.mp3"));
    EXPECT_TRUE(List.AddMp3(Record("/m/1.mp3")));
    List.SetCellText(0, colPath, "/m/renamed.mp3");
    EXPECT_TRUE(List.Contains("/m/renamed.mp3"));
    // The rename gave up /m/0.mp3, so it can be added again, while the new name is now refused as
    // a duplicate.
    EXPECT_TRUE(List.AddMp3(Record("/m/0.mp3")));
    EXPECT_FALSE(List.AddMp3(Record("/m/renamed.mp3")));
    // Two rows bearing one path: the path stays listed until both leave it.
    List.SetCellText(0, colPath, "/m/2.mp3");
    EXPECT_FALSE(List.Contains("/m/renamed.mp3"));
    List.SetCellText(0, colPath, "/m/other.mp3");
    EXPECT_TRUE(List.Contains("/m/2.mp3"));
    EXPECT_TRUE(List.Contains("/m/other.mp3"));
    List.SetCellText(0, colPath, "/m/renamed.mp3");
    // Clear has to empty the path index along with the rows; an entry left behind would make the
    // add below fail.
    List.Clear();
    EXPECT_TRUE(List.AddMp3(Record("/m/renamed.mp3")));
}

TEST_F(TrackListTest, CheckCommands) {
    Fill(3);
    SetChecks({1, 0, 1});
    List.CheckInvert();
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0}));
    // The count is compared beside the checks themselves, so one that drifts from them shows up:
    // inverting 1, 0, 1 leaves one row checked.
    EXPECT_EQ(List.CheckedCount(), 1);
    List.CheckAll();
    EXPECT_EQ(Checks(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(List.CheckedCount(), 3);
    List.ToggleCheck(1);
    EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 1}));
    List.CheckCancel();
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(List.CheckedCount(), 0);
}

TEST_F(TrackListTest, RemoveFocusedAndClear) {
    Fill(4);
    List.RemoveFocused();  // no focused row: nothing
    EXPECT_EQ(List.RowCount(), 4u);
    // Checked before it is removed, so the checked count has to drop back to 0 together with the
    // row.
    List.SetCheckValue(1, 1);
    List.SetFocusedRow(1);
    List.RemoveFocused();
    ASSERT_EQ(List.RowCount(), 3u);
    EXPECT_EQ(List.Path(0), "/m/0.mp3");
    EXPECT_EQ(List.Path(1), "/m/2.mp3");
    EXPECT_EQ(List.Path(2), "/m/3.mp3");
    EXPECT_EQ(List.CheckedCount(), 0);
    EXPECT_EQ(List.FocusedRow(), 1u);  // the row that took its place
    List.SetFocusedRow(2);
    List.RemoveFocused();
    EXPECT_EQ(List.FocusedRow(), 1u);  // the new last row
    List.Clear();
    EXPECT_EQ(List.RowCount(), 0u);
    EXPECT_EQ(List.FocusedRow(), std::nullopt);
    List.SetFocusedRow(0);  // no such row
    EXPECT_EQ(List.FocusedRow(), std::nullopt);
}

TEST_F(TrackListTest, ListenerHearsRanges) {
    List.SetListener(&Recorder);
    {
        // Gathers the adds into one insertion, announced when the scope ends: "insert? 0..2" and
        // "inserted 0..2" instead of three pairs. The inner block ends it before the next add,
        // which is announced by itself.
        const TTrackList::TAppendScope batch(List);
        Fill(3);
        EXPECT_EQ(List.RowCount(), 0u);                 // not yet visible
        EXPECT_FALSE(List.AddMp3(Record("/m/1.mp3")));  // but already counted as listed
    }
    List.AddMp3(Record("/m/x.mp3"));
    List.CheckAll();
    List.SetCheckValue(1, 1);  // no change: no event
    List.SetID3v1Cells(2, Record("/m/2.mp3", "New"));
    List.SetFocusedRow(3);
    // Row 3 is the last one, so the focus falls back to row 2. That event follows "removed 3..3",
    // when the rows already have their new numbers.
    List.RemoveFocused();
    List.Clear();
    const std::vector<std::string> expected = {"insert? 0..2", "inserted 0..2",  "insert? 3..3", "inserted 3..3",
                                               "checks 0..3",  "cells 2..2 1-8", "focus none>3", "remove? 3..3",
                                               "removed 3..3", "focus 3>2",      "remove? 0..2", "removed 0..2",
                                               "focus 2>none"};
    EXPECT_EQ(Recorder.Events, expected);
}

TEST_F(TrackListTest, BusyListRefusesRowChangesButNotChecks) {
    Fill(2);
    List.SetFocusedRow(0);
    {
        const TTrackList::TBusyScope busy(List);
        EXPECT_TRUE(List.Busy());
        // An exception, not false, because false already means that the path is listed.
        EXPECT_THROW(List.AddMp3(Record("/m/new.mp3")), TTrackList::EBusy);
        EXPECT_THROW(List.RemoveFocused(), TTrackList::EBusy);
        EXPECT_THROW(List.Clear(), TTrackList::EBusy);
        // Checks and cell texts move no rows, so they stay allowed while the list is busy.
        List.CheckAll();
        List.SetCellText(0, colTitle, "edited");
    }
    EXPECT_FALSE(List.Busy());
    // The refused calls must have thrown before touching any row.
    EXPECT_EQ(List.RowCount(), 2u);
    EXPECT_EQ(List.CheckedCount(), 2);
    EXPECT_EQ(List.CellText(0, colTitle), "edited");
}

}  // namespace
}  // namespace varnel::core
