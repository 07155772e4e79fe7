/*
 * Tests how a file name is built from a mask, where "%" and one character stand for a tag value or
 * a fact about the file. One table expands masks for a filled record and for the preview; a second
 * checks which tag supplies a value and whether the result says anything about its file. The
 * remaining tests cover track numbers, base names and forbidden characters. Most records are
 * filled in memory, and a file is written where it matters which tags were read from disk.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/NameMask.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

// No file is read, so bit rate and duration stay 0, which is what %8 and %T give below. The path
// need not exist; it supplies %F, %D and %P.
tags::TMp3 Record() {
    tags::TMp3 record;
    record.SetFileName("/music/老歌 Old Song.mp3");
    record.SetArtist("Singer");
    record.SetTitle("Song");
    record.SetAlbum("专辑");
    record.SetYear("1999");
    record.SetComment("c");
    record.SetGenre("Pop");
    record.SetTrack2("7");
    return record;
}

struct TMaskCase {
    const char* Name;
    std::string Mask;
    std::string ForRecord;
    std::string Preview;  // for the empty record, with ".mp3"
};

class NameMaskTest : public ::testing::TestWithParam<TMaskCase> {};

TEST_P(NameMaskTest, Expands) {
    // The 2 is the track width, which turns track "7" into "07". No extension is added here,
    // whereas the preview ends in ".mp3".
    EXPECT_EQ(ExpandNameMask(GetParam().Mask, Record(), 2), GetParam().ForRecord);
    EXPECT_EQ(PreviewFileName(GetParam().Mask), GetParam().Preview);
}

// What is not a known placeholder stays as written: "%%" is no escape, a last "%" is kept, and %f
// and %t differ from %F and %T. In "%歌%1" the first "%" is left alone and the scan still finds %1.
// %P is empty for /music because no folder lies above it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameMaskTest,
    ::testing::Values(TMaskCase{"ArtistTitle", "%1 - %2", "Singer - Song", "<歌手> - <歌名>.mp3"},
                      TMaskCase{"TitleArtist", "%2 - %1", "Song - Singer", "<歌名> - <歌手>.mp3"},
                      TMaskCase{"EveryPlaceholder", "%1|%2|%3|%4|%5|%6|%7|%8|%F|%T",
                                "Singer|Song|专辑|1999|c|Pop|07|0|老歌 Old Song|0",
                                "<歌手>|<歌名>|<专辑>|<年代>|<备注>|<流派>|<音轨>|<比特率>|<原文件名>|<时长>.mp3"},
                      TMaskCase{"Folders", "%D-%P", "music-", "<文件夹>-<上级文件夹>.mp3"},
                      TMaskCase{"Empty", "", "", ".mp3"}, TMaskCase{"TwoPercents", "%%", "%%", "%%.mp3"},
                      TMaskCase{"TrailingPercent", "abc%", "abc%", "abc%.mp3"},
                      TMaskCase{"NotPlaceholders", "%f%t%9%0", "%f%t%9%0", "%f%t%9%0.mp3"},
                      TMaskCase{"PercentBeforeMultiByte", "%歌%1", "%歌Singer", "%歌<歌手>.mp3"},
                      TMaskCase{"Utf8Literal", "【%2】", "【Song】", "【<歌名>】.mp3"}),
    [](const auto& p) { return std::string(p.param.Name); });

// Which tag each of %1-%6 takes, and when a built name says nothing of its
// file: each placeholder of the mask came out empty.
enum class TTags { V1AndV2, V2Only, Mixed, None };

// Builds a record with the chosen mix of tags. All kinds end with the same path, so %F gives "old"
// for each.
tags::TMp3 RecordWith(TTags kind) {
    tags::TMp3 record;
    if (kind != TTags::None) {
        // ID3v2 values stand in only while the file has an ID3v2 tag.
        testing::TTempDir dir;
        testing::WriteMp3(dir / "old.mp3", {12, false, {}, {{"TIT2", "x"}}});
        // The record is loaded while the folder exists and outlives it. Emptying the title leaves
        // a record whose file had an ID3v2 tag but which holds no value yet.
        record = tags::TMp3(dir / "old.mp3");
        record.SetTitle2("");
    }
    record.SetFileName("/music/old.mp3");
    if (kind == TTags::V1AndV2) {
        const tags::TMp3 filled = Record();
        // Copies the ID3v1 fields by index; the track set by Record() is an ID3v2 value and stays
        // behind.
        for (std::size_t i = 0; i < tags::kId3v1FieldCount; ++i) {
            const auto field = static_cast<tags::TId3v1Field>(i);
            record.SetText(field, filled.Text(field));
        }
    }
    if (kind == TTags::V2Only || kind == TTags::V1AndV2) {
        // These values differ from the ID3v1 ones in every field, so a name shows which tag each
        // value came from.
        record.SetArtist2("Artist2");
        record.SetTitle2("Title2");
        record.SetAlbum2("Album2");
        record.SetYear2("2001");
        record.SetComment2("Comment2");
        record.SetGenre2("Genre2");
    }
    if (kind == TTags::Mixed) {
        // The artist is in both tags and the title in ID3v2 alone, so the choice has to be made
        // field by field.
        record.SetArtist("v1 artist");
        record.SetArtist2("v2 artist");
        record.SetTitle2("v2 title");
    }
    return record;
}

struct TBuildCase {
    const char* Name;
    TTags Tags;
    std::string Mask;
    std::string Track2;
    std::string Built;
    bool OnlyEmptyValues;
};

class BuildNameTest : public ::testing::TestWithParam<TBuildCase> {};

TEST_P(BuildNameTest, Builds) {
    tags::TMp3 record = RecordWith(GetParam().Tags);
    // Set for all kinds, also for None: TrackAlone shows %7 using it in a record that was never
    // loaded from a file.
    record.SetTrack2(GetParam().Track2);
    const TBuiltName built = BuildName(GetParam().Mask, record, 2);
    EXPECT_EQ(built.Name, GetParam().Built);
    EXPECT_EQ(built.OnlyEmptyValues, GetParam().OnlyEmptyValues);
}

// OnlyEmptyValues needs at least one placeholder, all of them without a value. The "00" of a
// missing track is padding and does not count as one, nor does a total alone as in "/12". %F, %8
// and %T count as values even when they give "0". A mask without placeholders gives false, and so
// does an empty one.
INSTANTIATE_TEST_SUITE_P(Cases, BuildNameTest,
                         ::testing::Values(TBuildCase{"V1ValuesStandAsTheyAre", TTags::V1AndV2, "%1|%2|%3|%4|%5|%6", "",
                                                      "Singer|Song|专辑|1999|c|Pop", false},
                                           TBuildCase{"EmptyV1ValuesGiveWayToV2", TTags::V2Only, "%1|%2|%3|%4|%5|%6",
                                                      "", "Artist2|Title2|Album2|2001|Comment2|Genre2", false},
                                           TBuildCase{"EachFieldOnItsOwn", TTags::Mixed, "%1 - %2", "",
                                                      "v1 artist - v2 title", false},
                                           TBuildCase{"NoTags", TTags::None, "%1 - %2", "", " - ", true},
                                           TBuildCase{"NoTagsAndNoTrack", TTags::None, "%7 %2", "", "00 ", true},
                                           TBuildCase{"NoTagsAndOnlyATotal", TTags::None, "%7 %2", "/12", "00 ", true},
                                           TBuildCase{"TrackAlone", TTags::None, "%7 %2", "5/12", "05 ", false},
                                           TBuildCase{"OldNameIsNeverEmpty", TTags::None, "%1 %F", "", " old", false},
                                           TBuildCase{"BitRateIsNeverEmpty", TTags::None, "%2%8", "", "0", false},
                                           TBuildCase{"DurationIsNeverEmpty", TTags::None, "%2%T", "", "0", false},
                                           TBuildCase{"NoPlaceholder", TTags::None, "name", "", "name", false},
                                           TBuildCase{"NotAPlaceholder", TTags::None, "%x", "", "%x", false},
                                           TBuildCase{"EmptyMask", TTags::None, "", "", "", false}),
                         [](const auto& p) { return std::string(p.param.Name); });

// %7 of a file with an ID3v1.1 tag alone takes the block's track byte; an
// ID3v2 track comes first.
TEST(NameMask, TrackFallsBackToTheId3v1Track) {
    const testing::TTempDir dir;
    testing::TMp3Recipe recipe;
    recipe.HasV1 = true;
    recipe.V1.Title = "Song";
    recipe.V1.Track = 6;
    testing::WriteMp3(dir / "v1.mp3", recipe);
    EXPECT_EQ(BuildName("%7 %2", tags::TMp3(dir / "v1.mp3"), 2).Name, "06 Song");
    recipe.V2 = {{"TRCK", "3/9"}};
    testing::WriteMp3(dir / "both.mp3", recipe);
    EXPECT_EQ(BuildName("%7 %2", tags::TMp3(dir / "both.mp3"), 2).Name, "03 Song");
    // With -1 the ID3v1 tag has no track, and the TRCK frame goes too, so neither tag has a number
    // and padding alone is left.
    recipe.V1.Track = -1;
    recipe.V2 = {};
    testing::WriteMp3(dir / "none.mp3", recipe);
    EXPECT_EQ(BuildName("%7 %2", tags::TMp3(dir / "none.mp3"), 2).Name, "00 Song");
}

TEST(NameMask, TrackFormatsTable) {
    struct TCase {
        std::string Track;
        std::string X, XX, XXX;
    };
    // The part before the first "/" is filled with zeros on the left and then cut to its last
    // characters: "5/12" gives "05" at width 2, while "123" gives "23". Width counts characters,
    // not bytes, so "第3" fills two places and becomes "0第3" at three.
    const TCase cases[] = {{"7", "7", "07", "007"},   {"12", "2", "12", "012"},    {"123", "3", "23", "123"},
                           {"", "0", "00", "000"},    {"5/12", "5", "05", "005"},  {"12/12", "2", "12", "012"},
                           {"/12", "0", "00", "000"}, {"1/2/3", "1", "01", "001"}, {"第3", "3", "第3", "0第3"}};
    for (const TCase& c : cases) {
        EXPECT_EQ(FormatTrack(c.Track, TrackWidth("X")), c.X) << c.Track;
        EXPECT_EQ(FormatTrack(c.Track, TrackWidth("XX")), c.XX) << c.Track;
        EXPECT_EQ(FormatTrack(c.Track, TrackWidth("XXX")), c.XXX) << c.Track;
    }
    // The width is the length of the X pattern; an empty pattern gives 0 and so no track text.
    EXPECT_EQ(FormatTrack("7", 0), "");
    EXPECT_EQ(TrackWidth(""), 0);
}

// Cuts the last four characters whatever they are, without looking for a dot: "a.mp" is used up
// whole. Characters are counted, not bytes, so five Chinese characters leave one. A dot in a
// folder name plays no part.
TEST(NameMask, BaseFileNameDropsFourCharacters) {
    EXPECT_EQ(BaseFileName("/music/Old Song.mp3"), "Old Song");
    EXPECT_EQ(BaseFileName("/a.mp3"), "a");
    EXPECT_EQ(BaseFileName("/a.mp"), "");
    EXPECT_EQ(BaseFileName("/歌曲名称.mp3"), "歌曲名称");
    EXPECT_EQ(BaseFileName("/歌曲名称"), "");
    EXPECT_EQ(BaseFileName("/dir.x/歌曲五个字"), "歌");
}

TEST(NameMask, ReplaceInvalidChars) {
    // With an empty replacement the forbidden characters vanish; otherwise each gives one
    // replacement, as the nine dashes for nine characters below show.
    EXPECT_EQ(ReplaceInvalidChars("AC/DC: Live?", ""), "ACDC Live");
    EXPECT_EQ(ReplaceInvalidChars("AC/DC: Live?", "_"), "AC_DC_ Live_");
    EXPECT_EQ(ReplaceInvalidChars("a/b", "?"), "a?b");  // the replacement is not checked
    EXPECT_EQ(ReplaceInvalidChars(R"(\:*?<>"|/)", "-"), "---------");
    EXPECT_EQ(ReplaceInvalidChars("歌|曲", ""), "歌曲");
    EXPECT_EQ(ReplaceInvalidChars("徐\xE5\xBE\x90", "x"), "徐\xE5\xBE\x90");  // bytes ≥ 0x80 never match
    // A code that stands for nothing comes back with its "%", so it appears in a preview as it was
    // typed.
    EXPECT_EQ(PlaceholderWord('x'), "%x");
}

}  // namespace
}  // namespace varnel::core
