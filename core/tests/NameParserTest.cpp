#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>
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
        TParseCase{"UnreadablePlaceholder", "%1 - %8", "/m/A - 128.mp3", {}},
        TParseCase{
            "FolderValueReadAgainInTheName", "%1/%1 - %2", "/m/王菲/王菲 - 春天.mp3", {{'1', "王菲"}, {'2', "春天"}}},
        TParseCase{"FolderValueDiffersFromTheName", "%1/%1 - %2", "/m/王菲/那英 - 春天.mp3", {}},
        TParseCase{"RepeatedValueWithBlanksAround", "%1-%2-%1", "/m/A B - x - A B .mp3", {{'1', "A B"}, {'2', "x"}}},
        TParseCase{
            "BytesThatAreNotUtf8", "%1 - %2", "/m/\xC4\xE3 - \xBA\xC3.mp3", {{'1', "\xC4\xE3"}, {'2', "\xBA\xC3"}}}),
    [](const auto& p) { return std::string(p.param.Name); });

// A long name is read in a time that grows with its length times the
// placeholders, whether it matches or not: a split found by trying every
// text for every placeholder takes minutes here.
TEST(NameParser, ReadsALongNameInBoundedTime) {
    std::string words;
    while (words.size() < 251) words += "ab ";
    // With ".mp3", the longest name a file system takes.
    const std::string path = "/m/" + words.substr(0, 251) + ".mp3";
    struct TTimedCase {
        const char* Mask;
        bool Matches;
    };
    const TTimedCase cases[] = {{"%1 %2 %3 %4 %5 %6 -", false},
                                {"%1 %2 %3 %4 %5 %6 %7 %X %X %X -", false},
                                {"%1 %2 %3 %4 %5 %6 %X %X %X %X", true},
                                {"%1 %2 %1 %3 %4 %5 %6 %X %X %X -", false}};
#if defined(__SANITIZE_ADDRESS__)
    const auto bound = std::chrono::milliseconds(50);
#else
    const auto bound = std::chrono::milliseconds(10);
#endif
    for (const TTimedCase& c : cases) {
        SCOPED_TRACE(c.Mask);
        // The best of a few runs, so that a busy machine does not count.
        auto best = std::chrono::steady_clock::duration::max();
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(ParseName(c.Mask, path).has_value(), c.Matches);
            best = std::min(best, std::chrono::steady_clock::now() - start);
        }
        EXPECT_LT(best, bound);
    }
}

// A mask that repeats placeholders within one part can be made costly by a
// name that nearly fits it; it is given up with a clear reason, soon.
TEST(NameParser, GivesUpACostlyRepeatedMaskWithAReason) {
    std::string name;
    while (name.size() < 248) name += "a b ";
    const std::string path = "/m/" + name + "c.mp3";
    try {
        (void)ParseName("%1 %1 %2 %2 %3 %3 %4 %4 %5 %5", path);
        FAIL() << "no reason given";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(failure.what(), MessageEnglish(TMessage::MaskTooCostly));
    }
}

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
    const std::string oddBefore = testing::ReadBytes(paths[1]);
    TTrackList list;
    TMp3Cache cache;
    AddPaths(list, cache, paths);
    list.CheckAll();
    const TReport report = TagsFromNamesChecked(list, cache, {"%7 %1 - %2", true, true}, nullptr);
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0], (TReportItem{paths[1], Cause(TMessage::NameDoesNotMatch)}));
    EXPECT_EQ(Worded(report.Items()[0].Reason, TLanguage::Chinese), "文件名与格式不符，标签未改动");
    EXPECT_EQ(testing::ReadBytes(paths[1]), oddBefore);
    tags::TMp3 first(paths[0]);
    EXPECT_EQ(first.Artist(), "王菲");
    EXPECT_EQ(first.Title(), "春天海洋");
    EXPECT_EQ(first.Artist2(), "王菲");
    EXPECT_EQ(first.Track2(), "01");
    EXPECT_EQ(list.CellText(0, colArtist), "王菲");
    // Only an ID3v2 tag chosen: the ID3v1 block is left as it was.
    const std::string before = testing::ReadBytes(paths[2]);
    ASSERT_TRUE(TagsFromNamesChecked(list, cache, {"%7 %1 - %2", false, true}, nullptr).Items().size() == 1u);
    EXPECT_EQ(testing::ReadBytes(paths[2]).substr(before.size() - 128), before.substr(before.size() - 128));
}

// A value the ID3v1 tag cannot hold whole (too long, or a character its
// code page lacks) is listed as the batch lists it, not passed as written.
TEST(TagsFromNames, ListTheFilesWhoseId3v1ValuesWereCutOrLost) {
    testing::TTempDir dir;
    const std::vector<std::string> paths = {dir / "A - 这首歌的名字太长了放不进旧式标签的三十个字节.mp3",
                                            dir / "A - 笑😀.mp3", dir / "A - 春天.mp3"};
    for (const std::string& path : paths) testing::WriteMp3(path, {12, true, {}, {}});
    TTrackList list;
    TMp3Cache cache;
    AddPaths(list, cache, paths);
    list.CheckAll();
    const TReport report = TagsFromNamesChecked(list, cache, {"%1 - %2", true, false}, nullptr);
    EXPECT_TRUE(report.Items().empty());
    EXPECT_EQ(report.Id3v1Cut(), (std::vector<std::string>{paths[0], paths[1]}));
    EXPECT_EQ(tags::TMp3(paths[1]).Title(), "笑?");
    EXPECT_EQ(tags::TMp3(paths[2]).Title(), "春天");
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
