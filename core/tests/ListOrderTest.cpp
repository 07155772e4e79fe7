#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ListOrder.h"
#include "core/TrackList.h"

namespace varnel::core {
namespace {

// Rows whose cell `column` holds the given texts, added in that order; every
// row's artist tells its place in the order of adding.
void Fill(TTrackList& list, int column, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        tags::TMp3 record;
        record.SetFileName("/m/" + std::to_string(i) + ".mp3");
        list.AddMp3(record);
        // The number is stored in the row itself, so it moves along with the row and identifies it
        // after a sort.
        list.SetCellText(i, colArtist, std::to_string(i));
        // Written last so that the given text replaces what the steps above stored: PathsNaturally
        // overwrites the path this way.
        list.SetCellText(i, column, texts[i]);
    }
}

// Reads the rows from top to bottom as they stand now, so the result shows the current order.
std::vector<std::string> Column(const TTrackList& list, int column) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.RowCount(); ++i) texts.push_back(list.CellText(i, column));
    return texts;
}

// Added and Sorted hold the same texts in two orders; Added is also what the list must return to.
struct TSortCase {
    const char* Name;
    int Column;
    TSortOrder Order;
    std::vector<std::string> Added;
    std::vector<std::string> Sorted;
};

class ListSortTest : public ::testing::TestWithParam<TSortCase> {};

// Sorting by a default TListSort must restore the original order, so the list has to remember it
// through a sort.
TEST_P(ListSortTest, OrdersTheRowsOfTheList) {
    const TSortCase& c = GetParam();
    TTrackList list;
    Fill(list, c.Column, c.Added);
    list.Sort({c.Column, c.Order});
    EXPECT_EQ(Column(list, c.Column), c.Sorted);
    EXPECT_EQ(list.SortState(), (TListSort{c.Column, c.Order}));
    // Back to the order of adding.
    list.Sort({});
    EXPECT_EQ(Column(list, c.Column), c.Added);
}

// Used for both directions. Ascending, the five Hanzi names come before the three Latin ones, and
// descending is the exact reverse.
const std::vector<std::string> kSingers = {"周杰伦", "Beyond", "张学友", "阿杜", "蔡依林", "adele", "陈奕迅", "Zard"};

// Times compare as durations: 00:09:59 is 599 seconds and comes just before 00:10:00 with 600. In
// paths a run of digits counts as a number, so track2 precedes track10. Years do too: as texts,
// 999 would lead the descending list, but it follows 1999, and the empty year ranks lowest.
INSTANTIATE_TEST_SUITE_P(Cases, ListSortTest,
                         ::testing::Values(
                             // Pinyin order for Hanzi (a du, cai, chen, zhang, zhou), Latin names
                             // before them, letter case a lesser difference.
                             TSortCase{"ChineseNamesAscending",
                                       colTitle,
                                       TSortOrder::Ascending,
                                       kSingers,
                                       {"阿杜", "蔡依林", "陈奕迅", "张学友", "周杰伦", "adele", "Beyond", "Zard"}},
                             TSortCase{"ChineseNamesDescending",
                                       colAlbum,
                                       TSortOrder::Descending,
                                       kSingers,
                                       {"Zard", "Beyond", "adele", "周杰伦", "张学友", "陈奕迅", "蔡依林", "阿杜"}},
                             TSortCase{"TimeBySeconds",
                                       colTime,
                                       TSortOrder::Ascending,
                                       {"00:10:00", "00:09:59", "100:00:00", "02:00:00", "00:00:00"},
                                       {"00:00:00", "00:09:59", "00:10:00", "02:00:00", "100:00:00"}},
                             TSortCase{"PathsNaturally",
                                       colPath,
                                       TSortOrder::Ascending,
                                       {"/m/track10.mp3", "/m/track2.mp3", "/m/Track1.mp3", "/a/z.mp3", "/m/歌/1.mp3"},
                                       {"/a/z.mp3", "/m/歌/1.mp3", "/m/Track1.mp3", "/m/track2.mp3", "/m/track10.mp3"}},
                             TSortCase{"YearsAsNumbers",
                                       colYear,
                                       TSortOrder::Descending,
                                       {"999", "", "2001", "1999"},
                                       {"2001", "1999", "999", ""}},
                             TSortCase{
                                 "EmptyTextsFirst", colComment, TSortOrder::Ascending, {"b", "", "a"}, {"", "a", "b"}}),
                         [](const auto& p) { return std::string(p.param.Name); });

// The titles b, a, b, a, c belong to artists 0 to 4. Ascending gives 1, 3, 0, 2, 4. Descending
// gives 4, 0, 2, 1, 3: the groups swap places, but rows with equal titles are not reversed. The
// check set on artist 2 and the focus set on artist 4 must follow those rows to their new numbers.
TEST(ListSort, IsStableAndCarriesChecksAndFocusAlong) {
    TTrackList list;
    Fill(list, colTitle, {"b", "a", "b", "a", "c"});
    list.SetCheckValue(2, 1);
    list.SetFocusedRow(4);
    list.Sort({colTitle, TSortOrder::Ascending});
    // Equal titles keep the order they were added in (the artist cells).
    EXPECT_EQ(Column(list, colArtist), (std::vector<std::string>{"1", "3", "0", "2", "4"}));
    list.Sort({colTitle, TSortOrder::Descending});
    EXPECT_EQ(Column(list, colArtist), (std::vector<std::string>{"4", "0", "2", "1", "3"}));
    EXPECT_EQ(list.CheckedCount(), 1);
    EXPECT_TRUE(list.IsChecked(2));
    EXPECT_EQ(list.FocusedRow(), 0u);
    // A changed text is sorted by its new key; the others keep theirs.
    list.SetCellText(0, colTitle, "a");
    list.Sort({colTitle, TSortOrder::Ascending});
    EXPECT_EQ(Column(list, colArtist), (std::vector<std::string>{"4", "1", "3", "0", "2"}));
    EXPECT_EQ(list.FocusedRow(), 0u);
    list.Sort({});
    EXPECT_EQ(Column(list, colArtist), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_TRUE(list.IsChecked(2));
    EXPECT_EQ(list.FocusedRow(), 4u);
}

// The vector that Sort() returns and the listener receives is indexed by old row and holds the new
// row. For c, a, b it is {2, 0, 1}: c goes from 0 to 2, a from 1 to 0 and b from 2 to 1.
TEST(ListSort, IsRefusedWhileBusyAndMovesTheListenerOnce) {
    struct TLayouts : TTrackListListener {
        std::vector<std::vector<std::size_t>> Moves;
        int Before = 0;
        void LayoutAboutToChange() override { ++Before; }
        void LayoutChanged(std::span<const std::size_t> moved) override {
            // A span doesn't own its elements, so they are copied for the comparison after the
            // sort.
            Moves.emplace_back(moved.begin(), moved.end());
        }
    } layouts;
    TTrackList list;
    Fill(list, colTitle, {"c", "a", "b"});
    list.SetListener(&layouts);
    {
        // The inner block ends the busy scope before the next Sort(), which has to succeed.
        const TTrackList::TBusyScope busy(list);
        EXPECT_THROW(list.Sort({colTitle, TSortOrder::Ascending}), TTrackList::EBusy);
    }
    EXPECT_EQ(list.Sort({colTitle, TSortOrder::Ascending}), (std::vector<std::size_t>{2, 0, 1}));
    EXPECT_TRUE(list.Sort({colTitle, TSortOrder::Ascending}).empty());  // nothing moved: no notification
    // One announcement in all: neither the refused sort nor the one that moved nothing may reach
    // the listener.
    EXPECT_EQ(layouts.Before, 1);
    EXPECT_EQ(layouts.Moves, (std::vector<std::vector<std::size_t>>{{2, 0, 1}}));
    list.SetListener(nullptr);
}

// Rows added to a sorted list are inserted where a sort of the whole list
// would put them, in one notification per place.
struct TInsertCase {
    const char* Name;
    TSortOrder Order;
    std::vector<std::string> Listed;
    std::vector<std::string> Added;
    std::vector<std::string> Inserted;  // the ranges notified, in turn
};

class ListInsertTest : public ::testing::TestWithParam<TInsertCase> {};

tags::TMp3 Song(const std::string& title, const std::string& artist) {
    tags::TMp3 record;
    record.SetFileName("/m/" + artist + ".mp3");
    record.SetTitle(title);
    record.SetArtist(artist);
    return record;
}

TEST_P(ListInsertTest, PutsNewRowsWhereASortWould) {
    const TInsertCase& c = GetParam();
    struct TInsertions : TTrackListListener {
        std::vector<std::string> Ranges;
        int Layouts = 0;
        void RowsInserted(std::size_t first, std::size_t last) override {
            Ranges.push_back(std::to_string(first) + ".." + std::to_string(last));
        }
        void LayoutAboutToChange() override { ++Layouts; }
    } insertions;
    TTrackList list;
    TTrackList sorted;  // every row added first, then sorted
    for (std::size_t i = 0; i < c.Listed.size(); ++i) {
        list.AddMp3(Song(c.Listed[i], "old" + std::to_string(i)));
        sorted.AddMp3(Song(c.Listed[i], "old" + std::to_string(i)));
    }
    list.Sort({colTitle, c.Order});
    list.SetListener(&insertions);
    {
        const TTrackList::TAppendScope scope(list);
        for (std::size_t i = 0; i < c.Added.size(); ++i) {
            list.AddMp3(Song(c.Added[i], "new" + std::to_string(i)));
            sorted.AddMp3(Song(c.Added[i], "new" + std::to_string(i)));
        }
    }
    sorted.Sort({colTitle, c.Order});
    EXPECT_EQ(Column(list, colArtist), Column(sorted, colArtist));
    EXPECT_EQ(insertions.Ranges, c.Inserted);
    EXPECT_EQ(insertions.Layouts, 0);
    EXPECT_TRUE(list.InOrder());
    list.SetListener(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListInsertTest,
    ::testing::Values(
        // The places are filled from the last, so that the ones before stay true.
        TInsertCase{
            "SpreadOverTheList", TSortOrder::Ascending, {"a", "c", "e"}, {"d", "b", "f"}, {"3..3", "2..2", "1..1"}},
        // After the listed rows of an equal key, the new ones in the order of adding.
        TInsertCase{
            "EqualKeysAfterTheListed", TSortOrder::Ascending, {"b", "a", "b"}, {"b", "a", "b"}, {"3..4", "1..1"}},
        TInsertCase{"Descending", TSortOrder::Descending, {"a", "b", "c"}, {"b", "d"}, {"2..2", "0..0"}},
        TInsertCase{"OnePlaceIsOneInsertion", TSortOrder::Ascending, {"a", "z"}, {"m", "c", "x"}, {"1..3"}},
        TInsertCase{"IntoAnEmptyList", TSortOrder::Ascending, {}, {"b", "a"}, {"0..1"}},
        TInsertCase{"ChineseNames",
                    TSortOrder::Ascending,
                    {"阿杜", "张学友", "Beyond"},
                    {"周杰伦", "蔡依林"},
                    {"2..2", "1..1"}}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(ListInsert, CarriesFocusChecksFilterAndTheEditorsRowAlong) {
    TTrackList list;
    for (const char* title : {"b", "d", "f", "h"}) list.AddMp3(Song(title, std::string("x") + title));
    list.Sort({colTitle, TSortOrder::Ascending});
    list.SetCheckValue(3, 1);  // h
    list.SetFocusedRow(2);     // f
    list.SetFilter("xf");      // f only
    {
        const TTrackList::TAppendScope scope(list);
        for (const char* title : {"g", "a", "e", "f"}) list.AddMp3(Song(title, std::string("x") + title + "2"));
    }
    // a b d e f f2 g h
    EXPECT_EQ(Column(list, colArtist), (std::vector<std::string>{"xa2", "xb", "xd", "xe2", "xf", "xf2", "xg2", "xh"}));
    EXPECT_EQ(list.FocusedRow(), 4u);
    EXPECT_TRUE(list.IsChecked(7));
    EXPECT_EQ(list.CheckedCount(), 1);
    EXPECT_EQ(list.HiddenCheckedCount(), 1);
    ASSERT_EQ(list.ShownCount(), 2u);
    EXPECT_EQ(list.ShownRow(0), 4u);
    EXPECT_EQ(list.ShownRow(1), 5u);
    // Where the rows listed before stand now.
    EXPECT_EQ(list.RowsAfterInsertions(4), (std::vector<std::size_t>{1, 2, 4, 7}));
    list.ForgetInsertions();
    EXPECT_EQ(list.RowsAfterInsertions(2), (std::vector<std::size_t>{0, 1}));
}

TEST(ListInsert, AListOutOfOrderTakesNewRowsAtTheEnd) {
    TTrackList list;
    for (const char* title : {"b", "d"}) list.AddMp3(Song(title, title));
    list.Sort({colTitle, TSortOrder::Ascending});
    {
        // A long add appends its slices, to be sorted once at its end.
        const TTrackList::TAppendScope scope(list, TTrackList::TPlace::End);
        list.AddMp3(Song("a", "a"));
    }
    EXPECT_FALSE(list.InOrder());
    EXPECT_EQ(Column(list, colTitle), (std::vector<std::string>{"b", "d", "a"}));
    list.Sort(list.SortState());
    EXPECT_TRUE(list.InOrder());
    // Another column, or the same title written again, leaves the order as it is.
    list.SetCellText(1, colArtist, "any");
    list.SetCellText(0, colTitle, "a");
    EXPECT_TRUE(list.InOrder());
    // A changed title may stand out of its place: the next row goes to the end.
    list.SetCellText(0, colTitle, "z");
    EXPECT_FALSE(list.InOrder());
    list.AddMp3(Song("c", "c"));
    EXPECT_EQ(Column(list, colTitle), (std::vector<std::string>{"z", "b", "d", "c"}));
    list.Sort(list.SortState());
    EXPECT_EQ(Column(list, colTitle), (std::vector<std::string>{"b", "c", "d", "z"}));
    // The order of adding takes every row at the end.
    list.Sort({});
    list.AddMp3(Song("0", "0"));
    EXPECT_TRUE(list.InOrder());
    EXPECT_EQ(list.CellText(list.RowCount() - 1, colTitle), "0");
}

// A third click on the same column returns to the order of adding, and a click on another column
// starts with ascending whatever the direction was. The result for colPath is not assigned, so the
// third title click still starts from descending.
TEST(ListSort, HeaderClicksGoAscendingDescendingThenBack) {
    TListSort sort;
    sort = NextSortOnClick(sort, colTitle);
    EXPECT_EQ(sort, (TListSort{colTitle, TSortOrder::Ascending}));
    sort = NextSortOnClick(sort, colTitle);
    EXPECT_EQ(sort, (TListSort{colTitle, TSortOrder::Descending}));
    EXPECT_EQ(NextSortOnClick(sort, colPath), (TListSort{colPath, TSortOrder::Ascending}));
    sort = NextSortOnClick(sort, colTitle);
    EXPECT_EQ(sort, TListSort{});
    EXPECT_EQ(NextSortOnClick(sort, colSelected), TListSort{});  // the check strip sorts nothing
}

}  // namespace
}  // namespace varnel::core
