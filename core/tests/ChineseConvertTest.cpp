// Simplified <-> Traditional by OpenCC's tables (phrases before characters),
// and the names of the fields the change commands take.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ChineseConvert.h"
#include "core/ListCommands.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

// One conversion: In is converted for Target and must give exactly Out, in UTF-8.
struct TConvertCase {
    const char* Name;
    TChineseTarget Target;
    std::string In;
    std::string Out;
};

class ChineseConvertCaseTest : public ::testing::TestWithParam<TConvertCase> {};

TEST_P(ChineseConvertCaseTest, ConvertsByPhrase) {
    const TConvertCase& c = GetParam();
    EXPECT_EQ(ChineseConverter(c.Target).Convert(c.In), c.Out);
}

// The same input goes to two targets: Taiwan swaps the words themselves (软件 to 軟體), while
// Traditional changes just the characters (软件 to 軟件). Text without Chinese must come back
// unchanged, accents included.
INSTANTIATE_TEST_SUITE_P(
    Phrases, ChineseConvertCaseTest,
    ::testing::Values(
        // 发 is 髮 in 头发 but 發 in 发展: a character table alone gets one wrong.
        TConvertCase{"HairAndGrowth", TChineseTarget::Traditional, "头发 发展", "頭髮 發展"},
        TConvertCase{"TaiwanWords", TChineseTarget::Taiwan, "鼠标 软件", "滑鼠 軟體"},
        TConvertCase{"TraditionalKeepsMainlandWords", TChineseTarget::Traditional, "鼠标 软件", "鼠標 軟件"},
        TConvertCase{"HongKong", TChineseTarget::HongKong, "后面的干燥", "後面的乾燥"},
        TConvertCase{"ToSimplified", TChineseTarget::Simplified, "頭髮 發展 後面", "头发 发展 后面"},
        TConvertCase{"LatinUntouched", TChineseTarget::Simplified, "Beyoncé & Jay-Z", "Beyoncé & Jay-Z"}),
    [](const auto& p) { return std::string(p.param.Name); });

// The rule's proposal for one file made by `recipe`, in a list of its own.
TChangeProposal ProposalFor(const testing::TMp3Recipe& recipe, const TFieldSelection& fields, TChineseTarget target) {
    testing::TTempDir dir;
    const std::string path = dir / "a.mp3";
    testing::WriteMp3(path, recipe);
    TTrackList list;
    TMp3Cache cache;
    EXPECT_TRUE(AddPaths(list, cache, std::vector<std::string>{path}).Empty());
    list.SetFocusedRow(0);
    return ProposeFocused(list, cache, fields, ChineseConversionRule(target));
}

TEST(ChineseConvertTest, ProposesTheChosenFieldsThatChange) {
    testing::TMp3Recipe recipe;
    recipe.HasV1 = true;
    recipe.V1 = {"头发", "歌手", "专辑", "", "", 255, -1};
    recipe.V2 = {{"TIT2", "头发"}, {"TPE1", "鼠标"}, {"TALB", "发展"}, {"TCOM", "Composer"}};
    const TChangeProposal proposal =
        ProposalFor(recipe, *TFieldSelection::Parse("title,Artist2,ALBUM"), TChineseTarget::Taiwan);
    std::vector<std::string> got;
    for (const TFieldChange& change : proposal.Changes)
        got.push_back(std::string(change.Field.Name()) + ":" + change.Old + ">" + change.New + ":" + change.From);
    // The ID3v1 artist was not chosen; 歌手 reads the same in both scripts.
    EXPECT_TRUE(proposal.Report.Empty());
    EXPECT_EQ(got, (std::vector<std::string>{"Title:头发>頭髮:s2twp", "Album:专辑>專輯:s2twp", "Title2:头发>頭髮:s2twp",
                                             "Artist2:鼠标>滑鼠:s2twp", "Album2:发展>發展:s2twp"}));
}

TEST(ChineseConvertTest, JapaneseKoreanAndTextReadWrongAreNotConverted) {
    testing::TMp3Recipe recipe;
    recipe.V2 = {{"TIT2", "中島みゆき"}, {"TPE1", "ÖÜ½ÜÂ×"}, {"TALB", "頭髮"}, {"TCOM", "소녀시대 少女時代"}};
    const TChangeProposal proposal = ProposalFor(recipe, TFieldSelection::All(), TChineseTarget::Simplified);
    ASSERT_EQ(proposal.Changes.size(), 1u);
    EXPECT_EQ(proposal.Changes[0].New, "头发");
    // 周杰伦 of GBK read as Latin-1 would become other garbage: the repair comes first.
    ASSERT_EQ(proposal.Report.Items().size(), 1u);
    EXPECT_EQ(English(proposal.Report.Items()[0].Reason),
              "the text of Artist2 is read wrong, repair it first (fix-text), not converted");
}

TEST(ChineseConvertTest, FieldNames) {
    const TFieldSelection both = *TFieldSelection::Parse("comment");
    EXPECT_TRUE(both.Has(TFieldRef::Of(tags::TId3v1Field::Comment)));
    EXPECT_TRUE(both.Has(TFieldRef::Of(tags::TId3v2Field::Comment2)));
    EXPECT_FALSE(both.Has(TFieldRef::Of(tags::TId3v2Field::Title2)));
    // Comment matched both tags above; a name ending in 2 must leave the ID3v1 field out, and the
    // lyric, chosen here without the 2, is found as Lyric2.
    const TFieldSelection v2 = *TFieldSelection::Parse("Title2,lyric");
    EXPECT_FALSE(v2.Has(TFieldRef::Of(tags::TId3v1Field::Title)));
    EXPECT_TRUE(v2.Has(TFieldRef::Of(tags::TId3v2Field::Lyric2)));
    std::string wrong;
    // Web addresses are Latin-1 by their frames' rule: never converted.
    for (const char* names : {"title,bogus", "FileWebpage2", "", "title,"}) {
        EXPECT_FALSE(TFieldSelection::Parse(names, &wrong)) << names;
    }
    EXPECT_FALSE(TFieldSelection::Parse("title,bogus", &wrong));
    // The second argument receives just the name that was not understood, not the whole list.
    EXPECT_EQ(wrong, "bogus");
}

}  // namespace
}  // namespace varnel::core
