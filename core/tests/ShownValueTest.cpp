/*
 * Checks which tag a shown field is read from: ID3v1 where it is filled, else the ID3v2 tag if the
 * file has one. Each case writes a file from a recipe, loads it as a record, may remove its ID3v2
 * tag, and compares both the text and the flag that names its source. A separate test pins the
 * pairing of fields that the cases rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ShownValue.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using tags::TId3v1Field;
using tags::TId3v2Field;
using testing::TTempDir;

struct TShownCase {
    const char* Name;
    bool HasV1;
    bool HasV2;
    bool RemoveV2;  // the record keeps its ID3v2 texts after the tag is removed
    bool ExpectFromID3v2;
};

class ShownValueTest : public ::testing::TestWithParam<TShownCase> {};

TEST_P(ShownValueTest, FilledId3v1WinsElseTheFilesId3v2StandsIn) {
    const TShownCase& c = GetParam();
    TTempDir dir;
    testing::TMp3Recipe recipe;
    recipe.HasV1 = c.HasV1;
    recipe.V1 = {"t1", "a1", "al1", "1999", "", 13};
    if (c.HasV2)
        recipe.V2 = {{"TIT2", "晴天"}, {"TPE1", "周杰伦"}, {"TALB", "叶惠美"}, {"TYER", "2003"}, {"TCON", "Pop"}};
    testing::WriteMp3(dir / "a.mp3", recipe);
    tags::TMp3 record(dir / "a.mp3");
    if (c.RemoveV2) record.RemoveID3v2();

    // The comment field is left out: the recipe has no ID3v2 comment, so there would be no text to
    // stand in.
    const std::vector<TId3v1Field> fields = {TId3v1Field::Title, TId3v1Field::Artist, TId3v1Field::Album,
                                             TId3v1Field::Year, TId3v1Field::Genre};
    for (const TId3v1Field field : fields) {
        const TShownValue shown = ShownValue(record, field);
        const std::string& expected = c.ExpectFromID3v2 ? record.Text(Id3v2FieldOf(field)) : record.Text(field);
        EXPECT_EQ(shown.Text, expected) << tags::FieldName(field);
        EXPECT_EQ(shown.FromID3v2, c.ExpectFromID3v2) << tags::FieldName(field);
        if (c.ExpectFromID3v2) {
            EXPECT_FALSE(shown.Text.empty()) << tags::FieldName(field);
        }
    }
}

// The last case has no ID3v1 tag and loses its ID3v2 tag: the texts left in the record must not be
// shown as if the file still had them.
INSTANTIATE_TEST_SUITE_P(Cases, ShownValueTest,
                         ::testing::Values(TShownCase{"BothTags", true, true, false, false},
                                           TShownCase{"OnlyId3v2", false, true, false, true},
                                           TShownCase{"OnlyId3v1", true, false, false, false},
                                           TShownCase{"Id3v2Removed", false, true, true, false}),
                         [](const auto& p) { return std::string(p.param.Name); });

// The cases above find their expected text through Id3v2FieldOf as well, so a wrong pair could go
// unnoticed there. Here each pair is spelled out.
TEST(ShownValue, PairsEachSharedFieldWithItsFrame) {
    EXPECT_EQ(Id3v2FieldOf(TId3v1Field::Title), TId3v2Field::Title2);
    EXPECT_EQ(Id3v2FieldOf(TId3v1Field::Artist), TId3v2Field::Artist2);
    EXPECT_EQ(Id3v2FieldOf(TId3v1Field::Album), TId3v2Field::Album2);
    EXPECT_EQ(Id3v2FieldOf(TId3v1Field::Year), TId3v2Field::Year2);
    EXPECT_EQ(Id3v2FieldOf(TId3v1Field::Genre), TId3v2Field::Genre2);
    EXPECT_EQ(Id3v2FieldOf(TId3v1Field::Comment), TId3v2Field::Comment2);
}

}  // namespace
}  // namespace varnel::core
