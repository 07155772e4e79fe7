#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tags/CodePage.h"
#include "tags/TextCodec.h"

// Expected bytes are written as runs of literals, one run per frame or field;
// the formatter would split them at every boundary between two literals.
// clang-format off
namespace varnel::tags {
namespace {

using namespace std::string_view_literals;

struct TCp936Case {
    const char* Name;
    std::string Bytes;
    std::string Utf8;
};

void PrintTo(const TCp936Case& c, std::ostream* os) { *os << c.Name; }

class Cp936Decode : public ::testing::TestWithParam<TCp936Case> {};

TEST_P(Cp936Decode, GivesUtf8) {
    EXPECT_EQ(DecodeCp936(GetParam().Bytes), GetParam().Utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cp936Decode,
    ::testing::Values(
        TCp936Case{"Ascii", "Hello 1", "Hello 1"},
        TCp936Case{"Hanzi", "\xD6\xD0\xCE\xC4", "中文"},
        TCp936Case{"GbkExtension", "\x81\x40", "丂"},
        TCp936Case{"EuroSingleByte", "\x80", "€"},
        TCp936Case{"FullWidthSpace", "\xA1\xA1", "\xE3\x80\x80"},
        TCp936Case{"LoneLeadAtEnd", "ab\xD6", "ab\xEF\xBF\xBD"},
        TCp936Case{"ByteFF", "a\xFFz", "a\xEF\xBF\xBDz"},
        // A bad trail byte that is ASCII stays a character of its own.
        TCp936Case{"LeadThenAscii", "\xD6" "1", "\xEF\xBF\xBD" "1"},
        // The user-defined area has no mapping: one U+FFFD for the pair.
        TCp936Case{"UserDefinedArea", "\xAA\xA1x", "\xEF\xBF\xBDx"},
        TCp936Case{"Empty", "", ""}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(Cp936Encode, RoundTripsEveryMappedCharacterAndReplacesTheRest) {
    EXPECT_EQ(EncodeCp936("中文 abc"), "\xD6\xD0\xCE\xC4 abc");
    EXPECT_EQ(EncodeCp936("€"), "\x80");
    EXPECT_EQ(EncodeCp936("日本語かな"), "\xC8\xD5\xB1\xBE\xD5\x5A\xA4\xAB\xA4\xCA");
    EXPECT_EQ(EncodeCp936("a\xF0\x9F\x8E\xB5z"), "a?z");   // emoji: no CP936 form
    EXPECT_EQ(EncodeCp936("\xE0\xB8\x81", '_'), "_");      // Thai
    EXPECT_EQ(EncodeCp936("x\xC3", '?'), "x?");            // broken UTF-8
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string text = DecodeCp936(bytes);
            if (text == "\xEF\xBF\xBD" || (trail < 0x80 && text.size() != 3)) continue;
            ASSERT_EQ(EncodeCp936(text), bytes) << std::hex << lead << " " << trail;
        }
    }
}

TEST(Utf16, DecodesByBomOrDefaultOrder) {
    EXPECT_EQ(DecodeUtf16("\xFF\xFE" "A\0" "-N"sv, false), "A中");
    EXPECT_EQ(DecodeUtf16("\xFE\xFF" "\0A" "N-"sv, false), "A中");
    EXPECT_EQ(DecodeUtf16(std::string("\0A", 2), true), "A");
    EXPECT_EQ(DecodeUtf16(std::string("A\0", 2), false), "A");
    // Surrogate pair, then a lone high surrogate, then an odd last byte.
    EXPECT_EQ(DecodeUtf16(std::string("\x3C\xD8\xB5\xDF" "\x3C\xD8" "B\0" "C", 9), false),
              "\xF0\x9F\x8E\xB5\xEF\xBF\xBD" "B\xEF\xBF\xBD");
    EXPECT_EQ(DecodeUtf16("", false), "");
}

TEST(Utf16, EncodesWithBomAndRoundTrips) {
    EXPECT_EQ(EncodeUtf16WithBom("A中"), std::string("\xFF\xFE" "A\0" "-N", 6));
    EXPECT_EQ(EncodeUtf16WithBom(""), "\xFF\xFE");
    const std::string text = "中文 \xF0\x9F\x8E\xB5 end";
    EXPECT_EQ(DecodeUtf16(EncodeUtf16WithBom(text), true), text);
}

TEST(Utf8, SanitizeReplacesEachBrokenSequenceOnce) {
    EXPECT_EQ(SanitizeUtf8("ok 中"), "ok 中");
    EXPECT_EQ(SanitizeUtf8("a\x80z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(SanitizeUtf8("a\xE4\xB8z"), "a\xEF\xBF\xBDz");          // cut short
    EXPECT_EQ(SanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
    EXPECT_EQ(SanitizeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_EQ(SanitizeUtf8("\xEF\xBF\xBD"), "\xEF\xBF\xBD");
    EXPECT_TRUE(IsAscii("plain text"));
    EXPECT_FALSE(IsAscii("中"));
}

}  // namespace
}  // namespace varnel::tags
// clang-format on
