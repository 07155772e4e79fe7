/*
 * Checks what four edited texts become in a GBK ID3v1 block, and which of them are reported as
 * losses.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Id3v1Stored.h"
#include "core/LegacyText.h"

namespace varnel::core {
namespace {

using tags::TId3v1Field;

TEST(Id3v1Stored, ChangedValuesAsTheBlockWillHoldThem) {
    ASSERT_TRUE(SetLegacyEncodingByName("gbk"));
    tags::TMp3 record;
    record.SetTitle("Song \xEF\xBF\xBD");  // read badly: goes back as it is
    std::array<std::string, tags::kId3v1FieldCount> texts;
    texts[0] = record.Title();
    texts[1] = "Hello 사랑😀";
    texts[2] = std::string(31, 'a');
    texts[3] = "2024";
    // Title equals the record's own text and the year fits, so neither counts as a loss. Artist
    // loses three characters, the two Hangul and the emoji, for one question mark each. Album's 31
    // bytes are cut to 30, which is not Lossy.
    const std::vector<TId3v1Loss> losses = Id3v1Losses(record, texts);
    ASSERT_EQ(losses.size(), 2u);
    EXPECT_EQ(losses[0].Field, TId3v1Field::Artist);
    EXPECT_EQ(losses[0].Stored, "Hello ???");
    EXPECT_TRUE(losses[0].Lossy);
    EXPECT_EQ(losses[1].Field, TId3v1Field::Album);
    EXPECT_EQ(losses[1].Stored, std::string(30, 'a'));
    EXPECT_FALSE(losses[1].Lossy);
    EXPECT_EQ(Id3v1StoredText(record, TId3v1Field::Title, texts[0]), texts[0]);
    EXPECT_EQ(Id3v1StoredText(record, TId3v1Field::Artist, texts[1]), "Hello ???");
}

}  // namespace
}  // namespace varnel::core
