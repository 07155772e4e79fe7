/*
 * Checks that ReadFlatJsonObject gets back the exact text AppendJsonString wrote, and that it
 * refuses input other than a single flat object.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/JsonObject.h"
#include "util/JsonText.h"

namespace varnel::util {
namespace {

struct TTextCase {
    const char* Name;
    std::string Text;
};

class JsonObjectRoundTrip : public ::testing::TestWithParam<TTextCase> {};

TEST_P(JsonObjectRoundTrip, ReadsBackWhatAppendJsonStringWrote) {
    // For the case "Plain" the line is {"key": "/music/a.mp3", "flag": true}.
    std::string line = "{";
    AppendJsonString(line, "key");
    line += ": ";
    AppendJsonString(line, GetParam().Text);
    line += ", \"flag\": true}";
    const auto members = ReadFlatJsonObject(line);
    ASSERT_TRUE(members) << line;
    EXPECT_EQ(members->at("key"), GetParam().Text);
    // A bare true comes back as the text "true", like a string's value.
    EXPECT_EQ(members->at("flag"), "true");
}

// Bytes that are not valid UTF-8 must also survive the round trip unchanged.
INSTANTIATE_TEST_SUITE_P(Texts, JsonObjectRoundTrip,
                         ::testing::Values(TTextCase{"Plain", "/music/a.mp3"}, TTextCase{"Empty", ""},
                                           TTextCase{"QuotesAndControls", "a\"b\\c\n\t\x01\x7f"},
                                           TTextCase{"Chinese", "周杰伦/晴天.mp3"},
                                           TTextCase{"Emoji", "\xF0\x9F\x8E\xB5"},
                                           TTextCase{"NotUtf8", "\xD6\xDC\xBD\xDC.mp3"},
                                           TTextCase{"C1Control", "\xC2\x85"}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(JsonObject, RefusesWhatIsNotOneFlatObject) {
    // Among the refused are a number as a value, a nested object, text after the closing brace,
    // half a surrogate pair and an unknown escape.
    for (const char* line : {"", "[]", "{\"a\": 1}", "{\"a\": \"b\"", "{\"a\": \"b\"} x", "{\"a\": {\"b\": \"c\"}}",
                             "{\"a\": \"\\udc00\"}", "{\"a\": \"\\q\"}", "{a: \"b\"}"})
        EXPECT_FALSE(ReadFlatJsonObject(line)) << line;
    // An empty object is a valid result without members, distinct from a refusal.
    EXPECT_TRUE(ReadFlatJsonObject(" { } "));
}

}  // namespace
}  // namespace varnel::util
