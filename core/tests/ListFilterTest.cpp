/*
 * Checks that a text filter on a track list shows the right rows, and that checks, edits,
 * additions, removals and sorts keep working while rows are hidden. A table of typed texts is run
 * against a list filled from fixed songs, and the rows left visible are compared by path. The
 * conversions to pinyin, folded case and Simplified characters are also tested by themselves. The
 * last two tests drive one list through a chain of steps, so a later expectation rests on the
 * state the earlier steps left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ListFilter.h"
#include "core/Pinyin.h"
#include "core/TrackList.h"

namespace varnel::core {
namespace {

struct TSong {
    std::string Title, Artist, Album, Path;
};

// Titles are the rows' names in the expectations.
const std::vector<TSong> kSongs = {
    {"晴天", "周杰伦", "叶惠美", "/music/zhou/qingtian.mp3"},
    {"吻别", "张学友", "吻别", "/music/hk/wenbie.mp3"},
    {"Yesterday", "The Beatles", "Help!", "/music/rock/yesterday.mp3"},
    {"Ävä", "Ärsenik", "", "/music/misc/äva.mp3"},
    {"", "", "", "/music/未命名/十年.mp3"},
};
// Rows 5 and 6 of the filter's table: a Traditional name, and a character of
// two readings.
const std::vector<TSong> kMoreSongs = {
    {"月亮代表我的心", "鄧麗君", "", "/music/tw/deng.mp3"},
    {"重庆森林", "", "", "/music/film/cq.mp3"},
};

// Rows are added in the order of the table, so while the list is unsorted row i holds songs[i] and
// table indexes serve as row numbers.
void Fill(TTrackList& list, const std::vector<TSong>& songs = kSongs) {
    for (const TSong& song : songs) {
        tags::TMp3 record;
        record.SetFileName(song.Path);
        record.SetTitle(song.Title);
        record.SetArtist(song.Artist);
        record.SetAlbum(song.Album);
        list.AddMp3(record);
    }
}

// ShownRow turns a position among the visible rows into a row of the whole list, which is what
// Path takes. The songs' paths differ, so the result tells both which rows are visible and in what
// order.
std::vector<std::string> ShownPaths(const TTrackList& list) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < list.ShownCount(); ++i) paths.push_back(list.Path(list.ShownRow(i)));
    return paths;
}

struct TFilterCase {
    const char* Name;
    std::string Typed;
    // Indexes 5 and 6 go on into kMoreSongs, which the test appends to the five songs of kSongs.
    std::vector<std::size_t> Shown;  // indexes into kSongs
};

class ListFilterTest : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(ListFilterTest, ShowsTheMatchingRows) {
    const TFilterCase& c = GetParam();
    TTrackList list;
    std::vector<TSong> songs = kSongs;
    songs.insert(songs.end(), kMoreSongs.begin(), kMoreSongs.end());
    Fill(list, songs);
    list.SetFilter(c.Typed);
    std::vector<std::string> expected;
    for (const std::size_t song : c.Shown) expected.push_back(songs[song].Path);
    EXPECT_EQ(ShownPaths(list), expected);
    // Filtering hides rows and removes none, so the count stays at seven even when nothing is
    // shown.
    EXPECT_EQ(list.RowCount(), songs.size());
}

// Blanks split the typed text into words, and a row must match them all, each in whichever field
// holds it: "yehuimei  zhou" finds row 0 by album and artist. A single word must lie within one
// field, so "晴天周" finds nothing although row 0's title ends and its artist begins with those
// characters. Row 4 has no tags and is found by "sn", the initials of 十年 in its file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFilterTest,
    ::testing::Values(
        TFilterCase{"Hanzi", "杰伦", {0}}, TFilterCase{"FullPinyin", "zhoujielun", {0}},
        TFilterCase{"Initials", "zjl", {0}}, TFilterCase{"PinyinOfTitleAndAlbum", "wenbie", {1}},
        TFilterCase{"InitialsOfAFileName", "sn", {4}}, TFilterCase{"LatinAnyCase", "BEATLES", {2}},
        TFilterCase{"AccentedLetterCase", "äRS", {3}}, TFilterCase{"Path", "/music/hk/", {1}},
        TFilterCase{"HanziInAFolder", "未命名", {4}}, TFilterCase{"BlanksAroundIgnored", "  yesterday ", {2}},
        TFilterCase{"NoFieldSpanned", "晴天周", {}}, TFilterCase{"NoMatch", "xyz", {}},
        TFilterCase{"EveryWordMatches", "周杰伦 晴天", {0}},
        TFilterCase{"WordsInAnyOrderAndField", "yehuimei  zhou", {0}},
        TFilterCase{"OneWordMissing", "周杰伦 七里香", {}}, TFilterCase{"TraditionalFindsSimplified", "張學友", {1}},
        TFilterCase{"SimplifiedFindsTraditional", "邓丽君", {5}}, TFilterCase{"PinyinOfTraditional", "denglijun", {5}},
        TFilterCase{"EveryReadingFull", "chongqing", {6}}, TFilterCase{"EveryReadingInitials", "cq", {6}},
        TFilterCase{"TheCommonReadingStill", "zhongqing", {6}},
        TFilterCase{"EmptyShowsAll", "", {0, 1, 2, 3, 4, 5, 6}}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(Pinyin, GivesFullReadingAndInitials) {
    const TPinyin mixed = PinyinOf("周杰伦 Jay");
    EXPECT_EQ(mixed.Full, "zhoujielun jay");
    EXPECT_EQ(mixed.Initials, "zjl jay");
    // A text without Hanzi gets no reading at all, whereas in a mixed text the Latin part is kept
    // in lower case.
    EXPECT_TRUE(PinyinOf("Jay Chou").Full.empty());
    // Damaged UTF-8 is read as far as it goes.
    EXPECT_EQ(PinyinOf("\xff陈").Full,
              "\xEF\xBF\xBD"
              "chen");
    EXPECT_EQ(FoldCase("ÄBC\xff"), "äbc\xEF\xBF\xBD");
    // The other reading of 重, full and initials.
    EXPECT_EQ(PinyinOf("重庆").Others, (std::vector<std::string>{"chongqing", "cq"}));
    EXPECT_TRUE(PinyinOf("周杰伦").Others.empty());
    EXPECT_EQ(SimplifiedOf("鄧麗君 Teresa"), "邓丽君 Teresa");
    // Empty means that nothing had to be converted, not that the conversion failed.
    EXPECT_EQ(SimplifiedOf("邓丽君"), "");
}

TEST(ListFilter, CheckAllAndInvertActOnTheShownRowsNoneOnEveryRow) {
    TTrackList list;
    Fill(list);
    list.SetCheckValue(2, 1);
    list.SetFilter("music/");  // every row
    list.SetFilter("zhou");    // narrower: row 0 only
    ASSERT_EQ(list.ShownCount(), 1u);
    // Row 2 keeps its check while hidden; the check count below reaches 2 because CheckAll adds
    // row 0 to it.
    EXPECT_EQ(list.HiddenCheckedCount(), 1);
    list.CheckAll();
    EXPECT_EQ(list.CheckedCount(), 2);
    EXPECT_TRUE(list.IsChecked(0));
    list.CheckInvert();
    EXPECT_FALSE(list.IsChecked(0));
    EXPECT_TRUE(list.IsChecked(2));
    list.CheckAll();
    list.CheckCancel();  // the hidden row too
    EXPECT_EQ(list.CheckedCount(), 0);
    EXPECT_EQ(list.HiddenCheckedCount(), 0);
    EXPECT_FALSE(list.IsChecked(2));
    list.SetCheckValue(2, 1);
    list.SetCheckValue(0, 1);
    EXPECT_EQ(list.HiddenCheckedCount(), 1);
    list.SetFilter("");
    EXPECT_EQ(list.HiddenCheckedCount(), 0);
    EXPECT_EQ(list.CheckedCount(), 2);
}

TEST(ListFilter, FollowsChangedValuesAddedAndRemovedRows) {
    TTrackList list;
    Fill(list);
    list.SetFilter("ljj");
    EXPECT_EQ(list.ShownCount(), 0u);
    // A changed title matches at the next keystroke.
    list.SetCellText(1, colTitle, "林俊杰");
    list.SetFilter("lj");
    EXPECT_EQ(ShownPaths(list), std::vector<std::string>{kSongs[1].Path});
    list.SetFilter("ljj");
    EXPECT_EQ(ShownPaths(list), std::vector<std::string>{kSongs[1].Path});
    // Also when the next keystroke narrows the filter.
    list.SetCellText(2, colArtist, "林俊杰");
    list.SetFilter("ljj ");  // blanks at the end change nothing
    list.SetFilter("林俊杰");
    list.SetFilter("lj");
    list.SetCellText(3, colAlbum, "林俊杰");
    // Row 3 did not match "lj" before its album changed, so narrowing to "ljj" by looking at the
    // rows already shown would miss it.
    list.SetFilter("ljj");
    EXPECT_EQ(ShownPaths(list), (std::vector<std::string>{kSongs[1].Path, kSongs[2].Path, kSongs[3].Path}));
    list.SetCellText(2, colArtist, "The Beatles");
    list.SetCellText(3, colAlbum, "");
    list.SetFilter("");
    list.SetFilter("ljj");
    // A new row that matches is shown at once; a removed one goes.
    tags::TMp3 record;
    record.SetFileName("/music/ljj.mp3");
    list.AddMp3(record);
    EXPECT_EQ(ShownPaths(list), (std::vector<std::string>{kSongs[1].Path, "/music/ljj.mp3"}));
    EXPECT_EQ(list.ShownIndexOf(5), 1u);
    EXPECT_FALSE(list.ShownIndexOf(0));
    // Of rows 0 to 4 just row 1 is shown, at position 0; the new row 5 lies beyond them.
    EXPECT_EQ(list.ShownSpan(0, 4), (std::pair<std::size_t, std::size_t>{0, 1}));
    // The removed row is a hidden one. The visible rows stay the same but their numbers drop by
    // one, so the new song moves from row 5 to row 4.
    list.SetFocusedRow(0);
    list.RemoveFocused();
    EXPECT_EQ(ShownPaths(list), (std::vector<std::string>{kSongs[1].Path, "/music/ljj.mp3"}));
    EXPECT_EQ(list.ShownRow(1), 4u);
    // The shown rows follow a sort.
    list.Sort({colPath, TSortOrder::Ascending});
    EXPECT_EQ(ShownPaths(list), (std::vector<std::string>{kSongs[1].Path, "/music/ljj.mp3"}));
    // The ascending sort leaves the visible order as it was, so it takes the descending one to
    // show that the rows really follow.
    list.Sort({colPath, TSortOrder::Descending});
    EXPECT_EQ(ShownPaths(list), (std::vector<std::string>{"/music/ljj.mp3", kSongs[1].Path}));
    list.Clear();
    EXPECT_EQ(list.ShownCount(), 0u);
}

}  // namespace
}  // namespace varnel::core
