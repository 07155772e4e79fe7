/*
 * Checks the exact bytes that AppendJsonString adds for plain text, control characters, valid
 * UTF-8 and broken sequences, by running one parameterized test body over a table of inputs and
 * expected output.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/JsonText.h"

namespace varnel::util {
namespace {

struct TJsonCase {
    // Becomes the test's name suffix through the lambda at the end, so it must be unique and hold
    // only letters and digits.
    const char* Name;
    // A std::string so that input may contain NUL: OtherControls passes length 3, since its
    // literal would otherwise end at the leading \0 and test nothing.
    std::string Text;
    std::string Json;
};

class JsonStringTest : public ::testing::TestWithParam<TJsonCase> {};

TEST_P(JsonStringTest, Escapes) {
    // Starts non-empty so that overwriting instead of appending fails; the Empty case must give
    // ["".
    std::string out = "[";
    AppendJsonString(out, GetParam().Text);
    EXPECT_EQ(out, "[" + GetParam().Json);
}

// The bytes that are not UTF-8 come out as Python's surrogateescape decoder
// reads them: one \udcXX per byte that starts no valid sequence.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringTest,
    ::testing::Values(TJsonCase{"Plain", "a b/c.mp3", R"("a b/c.mp3")"},
                      TJsonCase{"QuoteAndBackslash", "say \"x\\y\"", R"("say \"x\\y\"")"},
                      TJsonCase{"ShortEscapes", "\n\r\t\b\f", R"("\n\r\t\b\f")"},
                      TJsonCase{"OtherControls", std::string("\0\x1b\x7f", 3), R"("\u0000\u001b\u007f")"},
                      TJsonCase{"C1Controls", "\xC2\x85\xC2\x9B", R"("\u0085\u009b")"},
                      TJsonCase{"Utf8Kept", "歌 é 😀 \xC2\xA0", "\"歌 é 😀 \xC2\xA0\""},
                      TJsonCase{"GbkName", "/m/\xB8\xE8.mp3", R"("/m/\udcb8\udce8.mp3")"},
                      TJsonCase{"LoneBytes", "\x80\xFF", R"("\udc80\udcff")"},
                      TJsonCase{"CutShort", "\xE6\xAD", R"("\udce6\udcad")"},
                      TJsonCase{"CutShortBeforeAscii", "\xE6\xADx", R"("\udce6\udcadx")"},
                      TJsonCase{"Overlong", "\xC0\xAF\xE0\x80\xAF", R"("\udcc0\udcaf\udce0\udc80\udcaf")"},
                      TJsonCase{"EncodedSurrogate", "\xED\xA0\x80", R"("\udced\udca0\udc80")"},
                      TJsonCase{"BeyondUnicode", "\xF4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")"},
                      TJsonCase{"Empty", "", R"("")"}),
    [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace varnel::util
