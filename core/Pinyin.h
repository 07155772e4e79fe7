#pragma once

// The pinyin of Chinese text, so that a user who types Latin letters finds
// Hanzi: "zhoujielun" (full) and "zjl" (initials) both stand for 周杰伦. Each
// Han character is read once through ICU's Han-Latin transliteration (its
// most common reading, without tone marks; a short table adds the other
// readings of common characters that have several) and remembered, so that
// a long list costs one map look-up per character.

#include <string>
#include <string_view>
#include <vector>

namespace varnel::core {

struct TPinyin {
    // Every Han character as its lowercase pinyin, the other characters case
    // folded, nothing in between: "周杰伦 Jay" gives "zhoujielun jay".
    std::string Full;
    // Every Han character as the first letter of its pinyin, the others as in
    // Full: "zjl jay".
    std::string Initials;
    // For a character of several readings (重: zhong, chong), the text once
    // more with each other reading in its place, full then initials; a few
    // at most, so that a long name of many such characters stays short.
    std::vector<std::string> Others;
};

// All empty when the text holds no Han character.
TPinyin PinyinOf(std::string_view text);

// The text with each Traditional Han character in its Simplified form (one
// character at a time, by OpenCC's table), so that either form finds the
// other; "" when no character changes.
std::string SimplifiedOf(std::string_view text);

// The text case folded (Unicode simple folding): what the filter compares.
std::string FoldCase(std::string_view text);

}  // namespace varnel::core
