/*
 * Checks the recognition of text encodings: which code page a field's bytes are in, whether a
 * string is the product of an earlier wrong conversion, and whether encoding and cutting keep
 * characters whole. Three tables drive parameterised tests: bytes plus a setting to text, garbled
 * text to its repair, and text to bytes and back. Plain tests then cover characters a code page
 * lacks, cutting, setting names and plausibility scores, and a seeded random run feeds detection,
 * encoding, cutting and repair into one another. The cases share no state, so they can run in any
 * order. Expected texts are written as plain literals, so the source must be saved and compiled as
 * UTF-8 for the comparisons to hold.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "tags/CodePage.h"
#include "tags/TextCodec.h"
#include "tags/TextDetect.h"

// Bytes are written as runs of literals, one run per value; the formatter
// would split them at every boundary between two literals.
// clang-format off
namespace varnel::tags {
namespace {

// The second member is false for a fixed code page. Even then it is a preference rather than an
// order: the Utf8Under... cases expect UTF-8 to be recognised under such a setting.
constexpr TLegacyEncoding kGbk{TCodePage::Cp936, false};
constexpr TLegacyEncoding kGb18030{TCodePage::Gb18030, false};
constexpr TLegacyEncoding kBig5{TCodePage::Cp950, false};
constexpr TLegacyEncoding kShiftJis{TCodePage::Cp932, false};
constexpr TLegacyEncoding kCp949{TCodePage::Cp949, false};
constexpr TLegacyEncoding kCp1252{TCodePage::Cp1252, false};
// The automatic setting still names a code page. The Empty and AutoNothingFits cases expect Cp936
// as the source when the bytes decide nothing, and the random test below encodes with it.
constexpr TLegacyEncoding kAuto{TCodePage::Cp936, true};

// One row of the detection table. Setting is what the caller asked for and Source is what the
// bytes turned out to be, so the two differ in the UTF-8 rows and in many automatic ones.
struct TLegacyCase {
    const char* Name;
    std::string Bytes;
    TLegacyEncoding Setting;
    std::string Text;
    TCodePage Source;
    // False when some bytes had no mapping and stand in Text as U+FFFD, as for the lead byte D6
    // with nothing after it.
    bool Complete = true;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay in the
// same namespace as the type. With it, a failing case is shown by name.
void PrintTo(const TLegacyCase& c, std::ostream* os) { *os << c.Name; }

class LegacyDetection : public ::testing::TestWithParam<TLegacyCase> {};

TEST_P(LegacyDetection, GivesTextAndSource) {
    const TLegacyCase& c = GetParam();
    const TDetectedText got = DetectLegacy(c.Bytes, c.Setting);
    EXPECT_EQ(got.Text, c.Text);
    // Comparing names rather than enum values makes a failure say which code pages were confused.
    EXPECT_EQ(CodePageName(got.Source), CodePageName(c.Source));
    EXPECT_EQ(got.Complete, c.Complete);
}

// Case names become part of the test names, so GoogleTest needs them unique within the table and
// made of letters, digits and underscores. Some literals are split after a hex escape because the
// escape would take in the next letter: "\xFC" followed directly by e would be read as \xFCe.
// GbkThatIsValidUtf8 shows why validity alone can't decide: C9 BD and CB AE are well-formed
// two-byte UTF-8 sequences (U+027D, U+02EE), yet the expected reading is two Hanzi.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyDetection,
    ::testing::Values(
        // Each code page as the setting.
        TLegacyCase{"Gbk", "\xD6\xDC\xBD\xDC\xC2\xD7", kGbk, "周杰伦", TCodePage::Cp936},
        TLegacyCase{"GbkAsciiAndHanzi", "Jay \xD6\xDC\xBD\xDC\xC2\xD7", kGbk, "Jay 周杰伦", TCodePage::Cp936},
        TLegacyCase{"Gb18030FourBytes", "a\x95\x32\x82\x36" "b\x81\x30\x84\x36", kGb18030, "a𠀀b¥", TCodePage::Gb18030},
        TLegacyCase{"Gb18030TwoBytes", "\xD6\xDC\xA2\xE3", kGb18030, "周€", TCodePage::Gb18030},
        TLegacyCase{"Big5", "\xA4\x43\xA8\xBD\xAD\xBB", kBig5, "七里香", TCodePage::Cp950},
        TLegacyCase{"ShiftJisKanjiAndKana", "\x89\x46\x91\xBD\x93\x63\x83\x71\x83\x4A\x83\x8B", kShiftJis,
                    "宇多田ヒカル", TCodePage::Cp932},
        TLegacyCase{"ShiftJisHalfWidthKana", "\xB1\xB2", kShiftJis, "ｱｲ", TCodePage::Cp932},
        TLegacyCase{"Cp949Hangul", "\xBC\xD2\xB3\xE0\xBD\xC3\xB4\xEB", kCp949, "소녀시대", TCodePage::Cp949},
        TLegacyCase{"Cp1252Beyonce", "Beyonc\xE9", kCp1252, "Beyoncé", TCodePage::Cp1252},
        TLegacyCase{"Cp1252MotleyCrue", "M\xF6tley Cr\xFC" "e", kCp1252, "Mötley Crüe", TCodePage::Cp1252},
        TLegacyCase{"Cp1252Quotes", "\x93" "Hi\x94 \x80", kCp1252, "“Hi” €", TCodePage::Cp1252},
        TLegacyCase{"ShortAscii", "OK", kBig5, "OK", TCodePage::Cp950},
        TLegacyCase{"Empty", "", kAuto, "", TCodePage::Cp936},
        // Bytes that do not decode stay U+FFFD, as before.
        TLegacyCase{"GbkBrokenLead", "ab\xD6", kGbk, "ab\xEF\xBF\xBD", TCodePage::Cp936, false},
        TLegacyCase{"Big5BrokenLead", "\xA4", kBig5, "\xEF\xBF\xBD", TCodePage::Cp950, false},
        TLegacyCase{"ShiftJisUnmapped", "a\xA0z", kShiftJis, "a\xEF\xBF\xBDz", TCodePage::Cp932, false},
        // UTF-8 bytes in a legacy field, whatever the setting.
        TLegacyCase{"Utf8UnderGbk", "\xE5\x91\xA8\xE6\x9D\xB0\xE4\xBC\xA6", kGbk, "周杰伦", TCodePage::Utf8},
        TLegacyCase{"Utf8UnderBig5", "Jay \xE5\x91\xA8\xE6\x9D\xB0\xE4\xBC\xA6", kBig5, "Jay 周杰伦", TCodePage::Utf8},
        TLegacyCase{"Utf8KanaUnderShiftJis", "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89", kShiftJis, "さくら", TCodePage::Utf8},
        TLegacyCase{"Utf8LatinUnderCp1252", "Beyonc\xC3\xA9", kCp1252, "Beyoncé", TCodePage::Utf8},
        TLegacyCase{"Utf8LatinUnderGbk", "Beyonc\xC3\xA9", kGbk, "Beyoncé", TCodePage::Utf8},
        // Frequent Hanzi in GBK whose bytes happen to be valid UTF-8 stay GBK.
        TLegacyCase{"GbkThatIsValidUtf8", "\xC9\xBD\xCB\xAE", kGbk, "山水", TCodePage::Cp936},
        TLegacyCase{"GbkThatIsValidUtf8Auto", "\xC9\xBD\xCB\xAE", kAuto, "山水", TCodePage::Cp936},
        // The automatic setting: the likeliest candidate, ties to GBK.
        TLegacyCase{"AutoGbk", "\xD4\xC2\xC1\xC1\xB4\xFA\xB1\xED\xCE\xD2\xB5\xC4\xD0\xC4", kAuto, "月亮代表我的心",
                    TCodePage::Cp936},
        TLegacyCase{"AutoGbkName", "\xB5\xCB\xC0\xF6\xBE\xFD", kAuto, "邓丽君", TCodePage::Cp936},
        TLegacyCase{"AutoGbkTwoHanzi", "\xCD\xF5\xB7\xC6", kAuto, "王菲", TCodePage::Cp936},
        TLegacyCase{"AutoGbkOneHanzi", "\xBB\xA8", kAuto, "花", TCodePage::Cp936},
        TLegacyCase{"AutoBig5", "\xA4\xEB\xAB\x47\xA5\x4E\xAA\xED\xA7\xDA\xAA\xBA\xA4\xDF", kAuto, "月亮代表我的心",
                    TCodePage::Cp950},
        TLegacyCase{"AutoBig5Name", "\xA9\x50\xAA\x4E\xAD\xDB", kAuto, "周杰倫", TCodePage::Cp950},
        // Big5's trail bytes 0x40-0x7E make GBK's rare extension characters.
        TLegacyCase{"AutoBig5ReadAsRareGbk", "\xB2\xA2\xBB\x65\xBB\x65", kAuto, "甜蜜蜜", TCodePage::Cp950},
        TLegacyCase{"AutoBig5ShortName", "\xBB\xAF\xB9\x70", kAuto, "趙雷", TCodePage::Cp950},
        TLegacyCase{"AutoBig5MixedAscii", "Jay \xA4\x43\xA8\xBD\xAD\xBB", kAuto, "Jay 七里香", TCodePage::Cp950},
        TLegacyCase{"AutoShiftJis", "\x89\x46\x91\xBD\x93\x63\x83\x71\x83\x4A\x83\x8B", kAuto, "宇多田ヒカル",
                    TCodePage::Cp932},
        TLegacyCase{"AutoShiftJisKana", "\x82\xB3\x82\xAD\x82\xE7", kAuto, "さくら", TCodePage::Cp932},
        TLegacyCase{"AutoShiftJisKanjiAndKana", "\x88\xA4\x82\xB5\x82\xC4\x82\xE9", kAuto, "愛してる", TCodePage::Cp932},
        TLegacyCase{"AutoShiftJisKatakana", "\x8F\x89\x89\xB9\x83\x7E\x83\x4E", kAuto, "初音ミク", TCodePage::Cp932},
        // Two syllables of one word, whose GBK reading is two common Hanzi
        // that make no word (救崇, 航朝).
        TLegacyCase{"AutoCp949Word", "\xBE\xC8\xB3\xE7", kAuto, "안녕", TCodePage::Cp949},
        TLegacyCase{"AutoCp949WordOfCommonSyllables", "\xBA\xBD\xB3\xAF", kAuto, "봄날", TCodePage::Cp949},
        TLegacyCase{"AutoUtf8", "\xE5\x91\xA8\xE6\x9D\xB0\xE4\xBC\xA6", kAuto, "周杰伦", TCodePage::Utf8},
        TLegacyCase{"AutoUtf8Hangul", "\xEC\x95\x84\xEC\x9D\xB4\xEC\x9C\xA0", kAuto, "아이유", TCodePage::Utf8},
        TLegacyCase{"AutoNothingFits", "a\x81\xFF", kAuto, "a\xEF\xBF\xBD", TCodePage::Cp936, false}),
    [](const auto& param) { return std::string(param.param.Name); });

// One row of the repair table. Value is already UTF-8, but its characters may be the bytes of
// another encoding taken one by one. When Repaired is nullopt the remaining fields are not looked
// at.
struct TMojibakeCase {
    const char* Name;
    std::string Value;
    std::optional<std::string> Repaired;  // nullopt: not a wrong conversion
    // The code page the bytes were really in, while MisreadAs is the one they were wrongly decoded
    // with.
    TCodePage Source = TCodePage::Utf8;
    TCodePage MisreadAs = TCodePage::Cp1252;
    // False where a byte was lost in the wrong conversion and had to be guessed. Unlike in the
    // detection table, the text then holds a plausible character and no U+FFFD.
    bool Complete = true;
};

void PrintTo(const TMojibakeCase& c, std::ostream* os) { *os << c.Name; }

class Mojibake : public ::testing::TestWithParam<TMojibakeCase> {};

TEST_P(Mojibake, IsRecognisedAndRepaired) {
    const TMojibakeCase& c = GetParam();
    const std::optional<TMojibake> got = DetectMojibake(c.Value);
    // This has to be an ASSERT, because the lines below dereference both optionals. On an unwanted
    // repair the message shows the text that was produced.
    ASSERT_EQ(got.has_value(), c.Repaired.has_value()) << (got ? got->Repaired.Text : std::string());
    // Both are empty here, so a row of real text passes at this point.
    if (!got) return;
    EXPECT_EQ(got->Repaired.Text, *c.Repaired);
    EXPECT_EQ(CodePageName(got->Repaired.Source), CodePageName(c.Source));
    EXPECT_EQ(CodePageName(got->MisreadAs), CodePageName(c.MisreadAs));
    EXPECT_EQ(got->Repaired.Complete, c.Complete);
}

// In Utf8AsCp1252 the nine characters stand for the bytes E4 B8 83, E9 87 8C and E9 A6 99, which
// are the UTF-8 form of the three Hanzi. The character ƒ for 83 exists in Windows-1252 but not in
// Latin-1, which settles MisreadAs. In Utf8LatinAsLatin1 the bytes C3 A9 look the same in both,
// and Latin-1 is the expected answer. The rows with nullopt guard the other side: accented names
// must not be turned into Hanzi.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mojibake,
    ::testing::Values(
        // UTF-8 read as Windows-1252; 杰's 0x9D, which Windows-1252 lacks, was lost.
        // 0x81 makes 恰, commoner in text: the likeliest choice is a guess.
        TMojibakeCase{"Utf8AsCp1252LostByte", "å‘¨æ°ä¼¦", "周恰伦", TCodePage::Utf8, TCodePage::Cp1252, false},
        TMojibakeCase{"Utf8AsCp1252", "ä¸ƒé‡Œé¦™", "七里香"},
        // 菲 lost its 0x8F; 0x81 would make 聲, frequent too: the choice is a guess.
        TMojibakeCase{"Utf8AsCp1252LostByteGuessed", "çŽ‹è²", "王菲", TCodePage::Utf8, TCodePage::Cp1252, false},
        // 吻 lost its 0x90: the likeliest choice, not a frequent Hanzi, so a guess.
        TMojibakeCase{"Utf8AsCp1252LostByteOfAnInfrequentHanzi", "å¼\xC2\xA0å\xC2\xAD¦å‹ - å»åˆ«", "张学友 - 吻别",
                      TCodePage::Utf8, TCodePage::Cp1252, false},
        TMojibakeCase{"Utf8AsCp1252Mixed", "Jay - ä¸ƒé‡Œé¦™", "Jay - 七里香"},
        TMojibakeCase{"Utf8LatinAsLatin1", "BeyoncÃ©", "Beyoncé", TCodePage::Utf8, TCodePage::Latin1},
        TMojibakeCase{"Utf8AsLatin1", "\xC3\xA4\xC2\xB8\xC2\x83", "七", TCodePage::Utf8, TCodePage::Latin1},
        // GBK or Big5 read as Latin-1.
        TMojibakeCase{"GbkAsLatin1", "ÖÜ½ÜÂ×", "周杰伦", TCodePage::Cp936, TCodePage::Latin1},
        TMojibakeCase{"GbkAsLatin1Name", "µËÀö¾ý", "邓丽君", TCodePage::Cp936, TCodePage::Latin1},
        TMojibakeCase{"GbkAsLatin1Mixed", "01 ÔÂÁÁ´ú±íÎÒµÄÐÄ", "01 月亮代表我的心", TCodePage::Cp936, TCodePage::Latin1},
        TMojibakeCase{"GbkKanaAsLatin1", "¤µ¤¯¤é", "さくら", TCodePage::Cp936, TCodePage::Latin1},
        TMojibakeCase{"GbkKanaAndHanziAsLatin1", "³õÒô¥ß¥¯", "初音ミク", TCodePage::Cp936, TCodePage::Latin1},
        TMojibakeCase{"Big5AsLatin1", "¤C¨½\xC2\xAD»", "七里香", TCodePage::Cp950, TCodePage::Latin1},
        TMojibakeCase{"GbkAsLatin1LessFrequent", "´Þ½¡", "崔健", TCodePage::Cp936, TCodePage::Latin1},
        // Bytes that Windows-1252 lacks (0x89, 0x91 ... are its own; 0x81 is not) kept as C1 controls.
        TMojibakeCase{"ShiftJisAsLatin1", "\xC2\x89" "F\xC2\x91½\xC2\x93" "c\xC2\x83q\xC2\x83J\xC2\x83\xC2\x8B",
                      "宇多田ヒカル", TCodePage::Cp932, TCodePage::Latin1},
        TMojibakeCase{"Cp949AsLatin1", "¼Ò³à½Ã´ë", "소녀시대", TCodePage::Cp949, TCodePage::Latin1},
        // Real text stays as it is.
        TMojibakeCase{"Beyonce", "Beyoncé", std::nullopt},
        TMojibakeCase{"MotleyCrue", "Mötley Crüe", std::nullopt},
        TMojibakeCase{"Bjork", "Björk", std::nullopt},
        TMojibakeCase{"SigurRos", "Sigur Rós", std::nullopt},
        TMojibakeCase{"CaVa", "Ça va", std::nullopt},
        TMojibakeCase{"CaPlane", "Ça plane pour moi", std::nullopt},  // Big5 would read C7 61 as a katakana
        TMojibakeCase{"Aero", "Ærø", std::nullopt},
        TMojibakeCase{"Ascii", "Hello", std::nullopt},
        TMojibakeCase{"Hanzi", "周杰伦", std::nullopt},
        TMojibakeCase{"Kana", "さくら", std::nullopt},
        TMojibakeCase{"Empty", "", std::nullopt}),
    [](const auto& param) { return std::string(param.param.Name); });

// Text and Bytes must map onto each other exactly in both directions, so a row can only use
// characters that its code page has.
struct TRoundTrip {
    const char* Name;
    TCodePage CodePage;
    std::string Text;
    std::string Bytes;
};

void PrintTo(const TRoundTrip& c, std::ostream* os) { *os << c.Name; }

class CodePageRoundTrip : public ::testing::TestWithParam<TRoundTrip> {};

TEST_P(CodePageRoundTrip, EncodesAndDecodesBack) {
    const TRoundTrip& c = GetParam();
    // Starts false, as does complete below, so the test passes only if the call really sets the
    // flag.
    bool lossless = false;
    EXPECT_EQ(Encode(c.CodePage, c.Text, '?', &lossless), c.Bytes);
    EXPECT_TRUE(lossless);
    bool complete = false;
    EXPECT_EQ(Decode(c.CodePage, c.Bytes, &complete), c.Text);
    EXPECT_TRUE(complete);
}

// The same character can have different bytes in related code pages: € is the single byte 80 in
// Cp936 but the pair A2 E3 in Gb18030, while 周 is D6 DC in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageRoundTrip,
    ::testing::Values(
        TRoundTrip{"Gbk", TCodePage::Cp936, "a周杰伦€", "a\xD6\xDC\xBD\xDC\xC2\xD7\x80"},
        TRoundTrip{"Gb18030", TCodePage::Gb18030, "周€𠀀¥", "\xD6\xDC\xA2\xE3\x95\x32\x82\x36\x81\x30\x84\x36"},
        TRoundTrip{"Big5", TCodePage::Cp950, "周杰倫", "\xA9\x50\xAA\x4E\xAD\xDB"},
        TRoundTrip{"ShiftJis", TCodePage::Cp932, "愛してるｱ", "\x88\xA4\x82\xB5\x82\xC4\x82\xE9\xB1"},
        TRoundTrip{"Cp949", TCodePage::Cp949, "아이유", "\xBE\xC6\xC0\xCC\xC0\xAF"},
        TRoundTrip{"Cp1252", TCodePage::Cp1252, "Mötley “€”", "M\xF6tley \x93\x80\x94"},
        TRoundTrip{"Latin1", TCodePage::Latin1, "Björk\xC2\x80", "Bj\xF6rk\x80"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(CodePage, LacksSomeCharacters) {
    // Starts true, so the first call has to clear it.
    bool lossless = true;
    EXPECT_EQ(Encode(TCodePage::Cp950, "周杰伦", '?', &lossless), "\xA9\x50\xAA\x4E?");  // 伦 is simplified
    EXPECT_FALSE(lossless);
    EXPECT_EQ(Encode(TCodePage::Cp1252, "a中", '?', &lossless), "a?");
    EXPECT_FALSE(lossless);
    // The emoji is four bytes of UTF-8 but one character, so it gives a single replacement
    // character.
    EXPECT_EQ(Encode(TCodePage::Cp932, "a😀", '_', &lossless), "a_");
    EXPECT_FALSE(lossless);
}

TEST(CodePage, CutsOnCharacterBoundaries) {
    // The text takes 1 + 2 + 2 bytes. A limit of 4 would fall inside the last pair, so the result
    // drops back to 3 bytes. The trail bytes 50 and 4E are also the ASCII letters P and N, so a
    // byte's value alone doesn't tell where a character ends.
    EXPECT_EQ(CutEncoded(TCodePage::Cp950, "a\xA9\x50\xAA\x4E", 4), "a\xA9\x50");
    EXPECT_EQ(CutEncoded(TCodePage::Cp932, "\xB1\x88\xA4", 2), "\xB1");  // half-width kana are one byte
    // The four-byte character needs 5 bytes together with the a. With 4 it goes entirely, and the
    // next line shows that an exact fit is kept.
    EXPECT_EQ(CutEncoded(TCodePage::Gb18030, "a\x95\x32\x82\x36", 4), "a");
    EXPECT_EQ(CutEncoded(TCodePage::Gb18030, "a\x95\x32\x82\x36", 5), "a\x95\x32\x82\x36");
    EXPECT_EQ(CutEncoded(TCodePage::Cp1252, "\xE9\xE9\xE9", 2), "\xE9\xE9");
}

TEST(LegacyEncodingNames, ParseAndPrint) {
    // These are the names in the form that printing gives back, so each must survive parsing and
    // printing unchanged. The checks after the loop cover other spellings and upper case, which
    // are accepted when parsing.
    for (const std::string_view name : {"gbk", "gb18030", "big5", "shift_jis", "cp949", "cp1252", "auto"}) {
        const auto setting = ParseLegacyEncoding(name);
        ASSERT_TRUE(setting) << name;
        EXPECT_EQ(LegacyEncodingName(*setting), name);
    }
    EXPECT_EQ(ParseLegacyEncoding("BIG5"), kBig5);
    EXPECT_EQ(ParseLegacyEncoding("sjis"), kShiftJis);
    EXPECT_EQ(ParseLegacyEncoding("Windows-1252"), kCp1252);
    EXPECT_EQ(ParseLegacyEncoding("auto"), kAuto);
    // UTF-8 is not a legacy setting; detection finds it by itself under the others.
    EXPECT_FALSE(ParseLegacyEncoding("utf-8"));
    EXPECT_FALSE(ParseLegacyEncoding(""));
}

// Whatever the bytes, every setting gives valid UTF-8, and so does a repair;
// a text encoded and cut in any code page decodes whole.
// The right text of a field against what misread bytes make of it: the
// right one is ahead by the margin that a repair needs, either way round.
TEST(Plausibility, RightTextIsClearlyAheadOfItsMisreadings) {
    // Each pair holds the right text first, then the same bytes read in the wrong code page. In
    // Björk, GBK takes F6 and the following r (72) as one character, so the misreading is also a
    // letter shorter.
    const std::pair<const char*, const char*> pairs[] = {
        {"唐朝", "昄陳"},  // GBK read as Big5
        {"周杰伦", "ÖÜ½ÜÂ×"},
        {"Björk", "Bj顤k"},  // Windows-1252 read as GBK
        {"Mötley Crüe", "M鰐ley Cr黣"},
        {"Don’t", "Don稚"},
        {"Beyoncé", "BeyoncÃ©"},
        {"아이유", "酒捞蜡"},      // CP949 read as GBK
        {"宇多田ヒカル", "塅懡揷僸僇儖"},  // Shift-JIS read as GBK
    };
    for (const auto& [right, misread] : pairs) {
        // The message prints both scores, which is what you need when a change to the scoring
        // narrows the margin.
        EXPECT_TRUE(ClearlyMorePlausible(right, misread)) << right << " " << Plausibility(right) << " " << misread << " "
                                                          << Plausibility(misread);
        EXPECT_FALSE(ClearlyMorePlausible(misread, right)) << misread;
        // The right text must also pass on its own, with nothing to compare it to.
        EXPECT_TRUE(IsPlausible(right)) << right;
    }
}

TEST(LegacyDetection, AnyBytesGiveValidUtf8) {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const TLegacyEncoding settings[] = {kGbk, kGb18030, kBig5, kShiftJis, kCp949, kCp1252, kAuto};
    for (int round = 0; round < 4000; ++round) {
        // Lengths run from 0 to 39, so empty input is covered too.
        std::string bytes(random() % 40, '\0');
        // About one byte in three is ASCII and the rest are 80 to FF, which mixes lead bytes with
        // good, bad and missing trail bytes.
        for (char& b : bytes) b = static_cast<char>(random() % 3 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
        for (const TLegacyEncoding setting : settings) {
            const TDetectedText got = DetectLegacy(bytes, setting);
            ASSERT_TRUE(IsValidUtf8(got.Text)) << LegacyEncodingName(setting);
            // A width of 4 just holds one four-byte GB18030 character, so the cut often falls
            // inside one; 30 leaves room for a longer run.
            for (const std::size_t width : {std::size_t{4}, std::size_t{30}}) {
                // This is the setting's own page and not got.Source, so the page may lack some of
                // the detected characters. Their replacements don't matter here, since the check
                // is only that the cut bytes decode whole.
                const TCodePage page = setting.CodePage;
                // The result is copied into a string within this statement, while the encoded
                // temporary still exists.
                const std::string cut(CutEncoded(page, Encode(page, got.Text), width));
                bool complete = false;
                // Only the flag is wanted; the decoded text is dropped.
                Decode(page, cut, &complete);
                ASSERT_LE(cut.size(), width);
                ASSERT_TRUE(complete) << LegacyEncodingName(setting) << " " << got.Text;
            }
        }
        // Decoding the random bytes as a single-byte page makes the kind of text a wrong
        // conversion leaves behind. Finding nothing to repair is a valid outcome, but a repair
        // must be valid UTF-8.
        for (const TCodePage misread : {TCodePage::Latin1, TCodePage::Cp1252}) {
            const auto repaired = DetectMojibake(Decode(misread, bytes));
            ASSERT_TRUE(!repaired || IsValidUtf8(repaired->Repaired.Text));
        }
    }
}

}  // namespace
}  // namespace varnel::tags
