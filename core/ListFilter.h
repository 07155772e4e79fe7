#pragma once

// What the list's filter compares: a row's title, artist, album and path,
// case folded, in their Simplified forms too, with the pinyin of those that
// hold Hanzi (every reading of a character that has several; see Pinyin.h),
// made once per row and kept with it until its values change. A row is
// shown when each blank-separated word of the folded query is a part of
// that text.

#include <string>
#include <string_view>

namespace varnel::core {

// The text a row is matched against. The fields are separated by a control
// character, so that a query never matches across two of them.
std::string FilterHaystack(std::string_view title, std::string_view artist, std::string_view album,
                           std::string_view path);

// The typed text as it is compared: case folded, in Simplified form, blanks
// at either end dropped. Empty means no filter.
std::string FilterQuery(std::string_view typed);

// Every word of the query (FilterQuery) is found in the haystack. A query
// that holds another can only match fewer rows.
bool FilterMatches(const std::string& haystack, const std::string& query);

}  // namespace varnel::core
