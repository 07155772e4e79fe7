#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tags/CodePage.h"

// Bytes are written as runs of literals, one run per value; the formatter
// would split them at every boundary between two literals.
// clang-format off
namespace varnel::tags {
namespace {

constexpr const char* kBad = "\xEF\xBF\xBD";  // U+FFFD

// Bytes at the edges of each code page's tables: the Windows variant's own
// mappings, the areas left unmapped (user-defined, private use, C1), and
// how a broken character is replaced.
struct TTableCase {
    const char* Name;
    TCodePage CodePage;
    std::string Bytes;
    std::string Utf8;
    bool Complete;
};

void PrintTo(const TTableCase& c, std::ostream* os) { *os << c.Name; }

std::string Repeated(std::string_view text, std::size_t times) {
    std::string out;
    while (times-- > 0) out += text;
    return out;
}

class CodePageTable : public ::testing::TestWithParam<TTableCase> {};

TEST_P(CodePageTable, DecodesKnownBytes) {
    const TTableCase& c = GetParam();
    bool complete = !c.Complete;
    EXPECT_EQ(Decode(c.CodePage, c.Bytes, &complete), c.Utf8);
    EXPECT_EQ(complete, c.Complete);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageTable,
    ::testing::Values(
        TTableCase{"GbkTrail7FIsNoTrail", TCodePage::Cp936, "\xA1\x7F", std::string(kBad) + "\x7F", false},
        TTableCase{"GbkLastLead", TCodePage::Cp936, "\xFE\x4F", "\xEF\xA8\xA9", true},
        TTableCase{"Gb18030Highest", TCodePage::Gb18030, "\xE3\x32\x9A\x35", "\xF4\x8F\xBF\xBF", true},
        TTableCase{"Gb18030BeyondUnicode", TCodePage::Gb18030, "\xE3\x32\x9A\x36", kBad, false},
        TTableCase{"Gb18030C1LeftOut", TCodePage::Gb18030, "\x81\x30\x81\x30", kBad, false},
        TTableCase{"Gb18030BmpRun", TCodePage::Gb18030, "\x81\x30\x84\x36", "¥", true},
        TTableCase{"Big5IdeographicSpace", TCodePage::Cp950, "\xA1\x40", "\xE3\x80\x80", true},
        TTableCase{"Big5WindowsBlock", TCodePage::Cp950, "\xF9\xFE", "▓", true},
        TTableCase{"Big5Kana", TCodePage::Cp950, "\xC6\xA1", "ヾ", true},
        TTableCase{"Big5Byte80", TCodePage::Cp950, "\x80" "a", std::string(kBad) + "a", false},
        TTableCase{"ShiftJisWindowsWaveDash", TCodePage::Cp932, "\x81\x60", "～", true},
        TTableCase{"ShiftJisNecCircled", TCodePage::Cp932, "\x87\x40", "①", true},
        TTableCase{"ShiftJisIbmExtension", TCodePage::Cp932, "\xFA\x5C", "纊", true},
        TTableCase{"ShiftJisHalfWidthKana", TCodePage::Cp932, "\xB1", "ｱ", true},
        // A lead byte of user-defined characters only is no lead byte.
        TTableCase{"ShiftJisUserDefinedLeftOut", TCodePage::Cp932, "\xF0\x40", std::string(kBad) + "@", false},
        TTableCase{"ShiftJisA0LeftOut", TCodePage::Cp932, "\xA0", kBad, false},
        TTableCase{"Cp949UnifiedHangul", TCodePage::Cp949, "\x81\x41", "갂", true},
        TTableCase{"Cp949UserDefinedLeftOut", TCodePage::Cp949, "\xC9\xA1", std::string(kBad) + kBad, false},
        TTableCase{"Cp1252Unassigned", TCodePage::Cp1252, "\x81", kBad, false},
        TTableCase{"Cp1252YDiaeresis", TCodePage::Cp1252, "\x9F\xA0", "Ÿ\xC2\xA0", true},
        // Text much longer in UTF-8 than in its bytes, ASCII after it.
        TTableCase{"Cp1252EurosThenAscii", TCodePage::Cp1252, Repeated("\x80", 64) + Repeated("a", 64),
                   Repeated("€", 64) + Repeated("a", 64), true},
        TTableCase{"GbkBadBytesThenAscii", TCodePage::Cp936, Repeated("\xFF", 64) + Repeated("a", 64),
                   Repeated(kBad, 64) + Repeated("a", 64), false}),
    [](const auto& param) { return std::string(param.param.Name); });

// Every row's tables agree with themselves: each one- and two-byte character
// a code page decodes encodes back to bytes that decode to it again, and its
// lead bytes are the ones its text is cut after. A new row is held to it too.
TEST(CodePageRows, EveryCharacterEncodesBackAndEveryRowIsNamed) {
    for (const TLegacyChoice& row : LegacyChoices()) {
        EXPECT_EQ(ParseLegacyEncoding(row.Name), row.Setting) << row.Name;
        if (row.Setting.Automatic) continue;
        const TCodePage codePage = row.Setting.CodePage;
        EXPECT_EQ(CodePageRow(codePage), &row) << row.Name;
        EXPECT_EQ(CodePageName(codePage), row.Name);
        for (unsigned first = 0x80; first <= 0xFF; ++first) {
            for (unsigned trail = 0; trail <= 0x100; ++trail) {
                std::string bytes(1, static_cast<char>(first));
                if (trail < 0x100) bytes += static_cast<char>(trail);
                bool complete = false;
                const std::string text = Decode(codePage, bytes, &complete);
                if (!complete) continue;
                bool lossless = false;
                const std::string again = Encode(codePage, text, '?', &lossless);
                ASSERT_TRUE(lossless) << row.Name << " " << std::hex << first << " " << trail;
                ASSERT_EQ(Decode(codePage, again), text) << row.Name << " " << std::hex << first << " " << trail;
                // A character of two bytes is cut whole or not at all.
                const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
                if (characters == 1 && again.size() == 2) {
                    ASSERT_EQ(CutEncoded(codePage, again, 1), "") << row.Name << " " << std::hex << first;
                }
            }
        }
    }
    EXPECT_EQ(CodePageRow(TCodePage::Utf8), nullptr);
    EXPECT_EQ(CodePageRow(TCodePage::Latin1), nullptr);
}

}  // namespace
}  // namespace varnel::tags
