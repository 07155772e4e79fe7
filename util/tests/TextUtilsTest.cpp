/*
 * Pins down the text helpers with literal inputs: blank detection, ASCII-only case handling,
 * natural ordering, cuts in UTF-8 text, replacement and trimming. The tests share no state, so
 * they can run in any order. The EXPECT macros do not stop a test, so the loops report each
 * failing value or pair.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "util/TextUtils.h"

namespace varnel::util {
namespace {

TEST(TextUtils, IsBlankCharIsExactlyTabLfCrSpace) {
    // The counter is an int because a char cannot reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c) {
        const bool expected = c == 9 || c == 10 || c == 13 || c == 32;
        EXPECT_EQ(IsBlankChar(static_cast<char>(c)), expected) << c;
    }
}

TEST(TextUtils, CaseRulesTouchOnlyAsciiLetters) {
    EXPECT_EQ(UpperAscii(".mP3 é"), ".MP3 é");
    EXPECT_TRUE(SameTextIgnoreAsciiCase("/A - b.MP3", "/a - B.mp3"));
    EXPECT_FALSE(SameTextIgnoreAsciiCase("a", "ab"));
    // In UTF-8 these differ only in the second byte, 0x89 against 0xA9, so folding by setting bit
    // 0x20 without a letter check would wrongly match them.
    EXPECT_FALSE(SameTextIgnoreAsciiCase("É", "é"));
    // Plain byte order would put "B" (66) before "a" (97).
    EXPECT_TRUE(LessIgnoreAsciiCase("a.mp3", "B.mp3"));
    EXPECT_TRUE(LessIgnoreAsciiCase("B.mp3", "c.mp3"));
    EXPECT_TRUE(LessIgnoreAsciiCase("A.mp3", "a.mp3"));  // ties broken by bytes
    EXPECT_FALSE(LessIgnoreAsciiCase("a.mp3", "A.mp3"));
    const std::unordered_set<std::string, TAsciiCaseHash, TAsciiCaseEqual> names{"/A - b.MP3", "É"};
    // Lookup by string_view needs both functors to be transparent, and names that compare equal
    // must hash alike.
    EXPECT_TRUE(names.contains(std::string_view("/a - B.mp3")));
    EXPECT_FALSE(names.contains(std::string_view("é")));
}

// Every name before every later one and never after it: a strict total
// order, as std::sort needs. Digit runs longer than any integer type compare
// by value too.
TEST(TextUtils, NaturalLessOrdersDigitRunsByValue) {
    // Position is the expectation, so insert new entries where they sort. "01" and "1" tie by
    // value and fall back to bytes.
    const std::vector<std::string> sorted = {"",
                                             "01",
                                             "1",
                                             "2",
                                             "10",
                                             "a",
                                             "A1",
                                             "a01",
                                             "a2",
                                             "B",
                                             "b",
                                             "b10x",
                                             "track9.mp3",
                                             "Track10.mp3",
                                             "x99999999999999999999",
                                             "x100000000000000000000"};
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_FALSE(NaturalLess(sorted[i], sorted[i])) << sorted[i];
        for (std::size_t j = i + 1; j < sorted.size(); ++j) {
            EXPECT_TRUE(NaturalLess(sorted[i], sorted[j])) << sorted[i] << " < " << sorted[j];
            EXPECT_FALSE(NaturalLess(sorted[j], sorted[i])) << sorted[j] << " < " << sorted[i];
        }
    }
}

TEST(TextUtils, Utf8CutsOnCharacterBoundaries) {
    const std::string name = "歌曲名称.mp3";  // 4 three-byte characters + 4 ASCII
    EXPECT_EQ(Utf8Length(name), 8u);
    EXPECT_EQ(Utf8DropLast(name, 4), "歌曲名称");
    EXPECT_EQ(Utf8DropLast("a.mp3", 4), "a");
    EXPECT_EQ(Utf8DropLast("歌.mp", 4), "");
    // The limit is in bytes: two characters take 6, and a third would need 9.
    EXPECT_EQ(Utf8Truncate(name, 7), "歌曲");
    EXPECT_EQ(Utf8Truncate(name, 9), "歌曲名");
    EXPECT_EQ(Utf8Truncate("abc", 30), "abc");
    EXPECT_EQ(Utf8Length("\xFF\xFE"), 2u);  // invalid bytes count one each
}

TEST(TextUtils, ReplaceAllIsOnePassLeftToRight) {
    // The replacement contains the search text, so rescanning the output would never finish.
    EXPECT_EQ(ReplaceAll("a/b/c", "/", "//"), "a//b//c");
    // The first match consumes two letters, leaving one: "ba", not "ab".
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(TrimControl("\x01 x y\t\x1f"), "x y");
}

}  // namespace
}  // namespace varnel::util
