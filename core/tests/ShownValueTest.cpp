#include <gtest/gtest.h>

#include <string>

#include "core/ShownValue.h"

namespace varnel::core {
namespace {

using tags::TId3v1Field;
using tags::TId3v2Field;

struct TShownCase {
    const char* Name;
    std::string V1;
    std::string V2;
    std::string Shown;
    bool FromID3v2;
};

class ShownValueTest : public ::testing::TestWithParam<TShownCase> {};

TEST_P(ShownValueTest, FilledId3v1WinsElseId3v2StandsIn) {
    const TShownCase& c = GetParam();
    for (std::size_t i = 0; i < tags::kId3v1FieldCount; ++i) {
        const auto field = static_cast<TId3v1Field>(i);
        tags::TMp3 record;
        record.SetText(field, c.V1);
        record.SetText(Id3v2FieldOf(field), c.V2);
        const TShownValue shown = ShownValue(record, field);
        EXPECT_EQ(shown.Text, c.Shown) << tags::FieldName(field);
        EXPECT_EQ(shown.FromID3v2, c.FromID3v2) << tags::FieldName(field);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShownValueTest,
                         ::testing::Values(TShownCase{"BothFilled", "v1", "v2", "v1", false},
                                           TShownCase{"OnlyId3v2", "", "周杰伦", "周杰伦", true},
                                           TShownCase{"OnlyId3v1", "v1", "", "v1", false},
                                           TShownCase{"BothEmpty", "", "", "", false}),
                         [](const auto& p) { return std::string(p.param.Name); });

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
