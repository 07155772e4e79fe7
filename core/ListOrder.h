#pragma once

// How the list can be ordered: by one column, ascending or descending, or in
// the order the rows were added. Each row's key for the sorted column is made
// once (kept with the row until its text changes), so that a sort compares
// bytes only. Texts compare by ICU's collation for Chinese ("zh": Hanzi in
// pinyin order and before Latin letters, as Chinese lists put them; letter
// case and accents lesser differences); paths and years compare their digits
// as numbers ("2" before "10"); the time column compares its seconds.

#include <string>
#include <string_view>

namespace varnel::core {

enum class TSortOrder : int {
    Added = 0,  // the order of adding
    Ascending = 1,
    Descending = 2,
};

struct TListSort {
    int Column = -1;  // a text column (colTitle ... colComment); -1 with Added
    TSortOrder Order = TSortOrder::Added;
    bool operator==(const TListSort&) const = default;
};

// The key of a cell's text for sorting by `column`: two keys compare as
// byte strings (std::string's operator<) in the column's order.
std::string SortKeyOf(int column, std::string_view text);

// The next order of a click on a column's header: a new column ascending,
// then descending, then back to the order of adding.
TListSort NextSortOnClick(const TListSort& current, int column);

}  // namespace varnel::core
