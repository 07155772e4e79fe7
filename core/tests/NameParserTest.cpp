/*
 * Goes the other way from building a name: a mask is laid over a path and the text under each
 * placeholder becomes a tag value. The first tests check the parsing alone. The later ones carry
 * the values on into a batch and through its save, to see that matching files are written, a file
 * that does not match is only reported, and a tag that was not chosen keeps its content.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/NameParser.h"
#include "core/TagFromName.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

struct TParseCase {
    const char* Name;
    std::string Mask;
    std::string Path;
    // By placeholder; empty: the name must not match.
    std::map<char, std::string> Values;
};

class NameParserTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(NameParserTest, ReadsTheValuesOrNothing) {
    const TParseCase& c = GetParam();
    const std::optional<TNameValues> values = ParseName(c.Mask, c.Path);
    // Whether there should be a match at all is settled first; the loop below then needs a result
    // to read.
    ASSERT_EQ(values.has_value(), !c.Values.empty());
    if (!values) return;
    // Goes through the known codes rather than the expected values, so a value for a placeholder
    // that the mask does not have fails too.
    for (const char code : kNameCodes) {
        const auto expected = c.Values.find(code);
        SCOPED_TRACE(std::string("%") + code);
        if (expected == c.Values.end())
            EXPECT_FALSE(values->Of(code));
        else
            EXPECT_EQ(values->Of(code).value_or("<none>"), expected->second);
    }
}

// A value ends at the first place where the next literal fits, so "A - B - C" splits into "A" and
// "B - C". Slashes in the mask match the last folders of the path, and folders further up are
// ignored: "/music" plays no part in the Folders case. A name fails as a whole if text is left
// over, as the "y" of "x.y" is after "%2.", if a value is empty, or if a repeated placeholder
// reads two different texts.
INSTANTIATE_TEST_SUITE_P(
    Names, NameParserTest,
    ::testing::Values(
        TParseCase{"ArtistTitle", "%1 - %2", "/m/Singer - Song.mp3", {{'1', "Singer"}, {'2', "Song"}}},
        TParseCase{"EveryPlaceholder",
                   "%7.%1.%2.%3.%4.%5.%6",
                   "/m/05.A.T.Al.1999.c.Pop.mp3",
                   {{'1', "A"}, {'2', "T"}, {'3', "Al"}, {'4', "1999"}, {'5', "c"}, {'6', "Pop"}, {'7', "05"}}},
        TParseCase{"ChineseWithTrackAndSkip",
                   "%7 %1 - %2 (%X)",
                   "/m/002 王菲 - 春天海洋 (live).mp3",
                   {{'1', "王菲"}, {'2', "春天海洋"}, {'7', "002"}}},
        TParseCase{"SkipInTheMiddle", "%1 [%X] %2", "/m/A [320k] B.mp3", {{'1', "A"}, {'2', "B"}}},
        TParseCase{"FirstSeparatorSplits", "%1 - %2", "/m/A - B - C.mp3", {{'1', "A"}, {'2', "B - C"}}},
        TParseCase{"BlanksAroundValuesDropped", "%1-%2", "/m/王菲 - 春天.mp3", {{'1', "王菲"}, {'2', "春天"}}},
        TParseCase{"Folders",
                   "%1/%3/%7 - %2",
                   "/music/王菲/唱游/01 - 春天.mp3",
                   {{'1', "王菲"}, {'3', "唱游"}, {'7', "01"}, {'2', "春天"}}},
        TParseCase{"FolderWithLiteral", "CD %X/%2", "/m/CD 1/x.mp3", {{'2', "x"}}},
        TParseCase{"SamePlaceholderTwiceAlike", "%1 - %2 (%1)", "/m/A - B (A).mp3", {{'1', "A"}, {'2', "B"}}},
        TParseCase{"LiteralMissing", "%1 - %2", "/m/Singer Song.mp3", {}},
        TParseCase{"LiteralAtTheStartMissing", "[%1] %2", "/m/A B.mp3", {}},
        TParseCase{"TextLeftOver", "%7 - %2.", "/m/01 - x.y.mp3", {}},
        TParseCase{"TrackNotDigits", "%7 %2", "/m/Intro song.mp3", {}},
        TParseCase{"EmptyValue", "%1 - %2", "/m/ - Song.mp3", {}},
        TParseCase{"SamePlaceholderTwiceDiffering", "%1 - %1", "/m/A - B.mp3", {}},
        TParseCase{"TooFewFolders", "%1/%3/%2", "m/x.mp3", {}},
        TParseCase{"UnreadablePlaceholder", "%1 - %8", "/m/A - 128.mp3", {}}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(NameParser, NamesThePlaceholdersAFileNameCannotGive) {
    EXPECT_EQ(UnreadablePlaceholder("%1 %F"), 'F');
    EXPECT_EQ(UnreadablePlaceholder("%T"), 'T');
    // %X and %7 can be read, and %f and %% are not placeholders, so there is nothing to name.
    EXPECT_EQ(UnreadablePlaceholder("%1/%X %7 %f%%"), std::nullopt);
}

// Matching files get their values in the tags chosen, through the batch's
// save; a file whose name does not match is reported and keeps every byte.
TEST(TagsFromNames, WriteMatchingFilesAndLeaveTheOthersAlone) {
    testing::TTempDir dir;
    const std::vector<std::string> paths = {dir / "01 王菲 - 春天海洋.mp3", dir / "odd.mp3",
                                            dir / "02 Singer - Blues.mp3"};
    for (const std::string& path : paths) testing::WriteMp3(path, {12, true, {}, {}});
    // Read before the batch runs, to compare the whole file afterwards.
    const std::string oddBefore = testing::ReadBytes(paths[1]);
    TTrackList list;
    TMp3Cache cache;
    AddPaths(list, cache, paths);
    list.CheckAll();
    const TReport report = TagsFromNamesChecked(list, cache, {"%7 %1 - %2", true, true}, nullptr);
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0], (TReportItem{paths[1], std::string(kNameDoesNotMatchReason)}));
    EXPECT_EQ(ReasonInChinese(report.Items()[0].Reason), "文件名与格式不符，标签未改动");
    EXPECT_EQ(testing::ReadBytes(paths[1]), oddBefore);
    // Loaded directly from disk, past the cache, so these values are the saved ones. The list cell
    // checked below must show the new artist as well.
    tags::TMp3 first(paths[0]);
    EXPECT_EQ(first.Artist(), "王菲");
    EXPECT_EQ(first.Title(), "春天海洋");
    EXPECT_EQ(first.Artist2(), "王菲");
    EXPECT_EQ(first.Track2(), "01");
    EXPECT_EQ(list.CellText(0, colArtist), "王菲");
    // Only an ID3v2 tag chosen: the ID3v1 block is left as it was.
    const std::string before = testing::ReadBytes(paths[2]);
    ASSERT_TRUE(TagsFromNamesChecked(list, cache, {"%7 %1 - %2", false, true}, nullptr).Items().size() == 1u);
    // An ID3v1 tag is the last 128 bytes of a file. Both offsets come from the old size, so the
    // check also fails if the file changed its length.
    EXPECT_EQ(testing::ReadBytes(paths[2]).substr(before.size() - 128), before.substr(before.size() - 128));
}

TEST(TagsFromNames, TheBatchTicksTheValuesReadOnly) {
    TNameValues values;
    // Index 0 belongs to %1 and index 6 to %7. Entries left unset, such as the title, must stay
    // unticked, or the batch would overwrite those tags.
    values.Values[0] = "A";       // artist
    values.Values[5] = "Polkas";  // genre, not an ID3v1 one
    values.Values[6] = "3/12";    // track
    TBatchSettings batch = TagFromNameBatch(values, true, true);
    EXPECT_EQ(batch.Field(tags::TId3v1Field::Artist), (TBatchField{true, "A"}));
    // ID3v1 stores a genre as a number from a fixed list, so this one goes to ID3v2 alone, which
    // takes free text.
    EXPECT_FALSE(batch.Field(tags::TId3v1Field::Genre).Ticked);
    EXPECT_FALSE(batch.Field(tags::TId3v1Field::Title).Ticked);
    EXPECT_EQ(batch.Field(tags::TId3v2Field::Genre2), (TBatchField{true, "Polkas"}));
    EXPECT_EQ(batch.Field(tags::TId3v2Field::Track2), (TBatchField{true, "3/12"}));
    EXPECT_EQ(TagFromNameBatch(values, false, true).ID3v1, TBatchTagAction::Keep);
}

}  // namespace
}  // namespace varnel::core
