/*
 * Feeds strings written by util::AppendJsonString to ReadJsonLine and expects them back byte for
 * byte, then gives the reader malformed lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/JsonLine.h"
#include "util/JsonText.h"

namespace varnel::core {
namespace {

struct TTextCase {
    const char* Name;
    std::string Text;
};

class JsonLineRoundTrip : public ::testing::TestWithParam<TTextCase> {};

TEST_P(JsonLineRoundTrip, ReadsBackWhatAppendJsonStringWrote) {
    std::string line = "{";
    util::AppendJsonString(line, "key");
    line += ": ";
    util::AppendJsonString(line, GetParam().Text);
    // The bare true has no quotes and is expected back as the string "true".
    line += ", \"flag\": true}";
    const auto members = ReadJsonLine(line);
    ASSERT_TRUE(members) << line;
    EXPECT_EQ(members->at("key"), GetParam().Text);
    EXPECT_EQ(members->at("flag"), "true");
}

// The names returned by the lambda become part of the test names, so they must be unique and hold
// only ASCII letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Texts, JsonLineRoundTrip,
                         ::testing::Values(TTextCase{"Plain", "/music/a.mp3"}, TTextCase{"Empty", ""},
                                           TTextCase{"QuotesAndControls", "a\"b\\c\n\t\x01\x7f"},
                                           TTextCase{"Chinese", "周杰伦/晴天.mp3"},
                                           TTextCase{"Emoji", "\xF0\x9F\x8E\xB5"},
                                           TTextCase{"NotUtf8", "\xD6\xDC\xBD\xDC.mp3"},
                                           TTextCase{"C1Control", "\xC2\x85"}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(JsonLine, RefusesWhatIsNotOneFlatObject) {
    // Refused here are, among others, a number as value, a missing brace, trailing text, nesting,
    // a lone low surrogate, an unknown escape and an unquoted key.
    for (const char* line : {"", "[]", "{\"a\": 1}", "{\"a\": \"b\"", "{\"a\": \"b\"} x", "{\"a\": {\"b\": \"c\"}}",
                             "{\"a\": \"\\udc00\"}", "{\"a\": \"\\q\"}", "{a: \"b\"}"})
        EXPECT_FALSE(ReadJsonLine(line)) << line;
    // An object without members is a success, so a result must exist even though it is empty.
    EXPECT_TRUE(ReadJsonLine(" { } "));
}

}  // namespace
}  // namespace varnel::core
