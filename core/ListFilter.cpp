#include "core/ListFilter.h"

#include "core/Pinyin.h"

namespace varnel::core {
namespace {

// Below 0x20, so FilterQuery strips it from what is typed and no query can contain it.
constexpr char kSeparator = '\x1f';

void AppendForm(std::string& haystack, std::string_view form) {
    haystack += form;
    haystack += kSeparator;
}

void AppendPinyin(std::string& haystack, std::string_view text) {
    const TPinyin pinyin = PinyinOf(text);
    if (pinyin.Full.empty()) return;
    AppendForm(haystack, pinyin.Full);
    AppendForm(haystack, pinyin.Initials);
    for (const std::string& other : pinyin.Others) AppendForm(haystack, other);
}

void AppendField(std::string& haystack, std::string_view field, bool withPinyin) {
    AppendForm(haystack, FoldCase(field));
    // The query is compared in Simplified forms too (FilterQuery).
    if (const std::string simplified = SimplifiedOf(field); !simplified.empty())
        AppendForm(haystack, FoldCase(simplified));
    if (withPinyin) AppendPinyin(haystack, field);
}

}  // namespace

std::string FilterHaystack(std::string_view title, std::string_view artist, std::string_view album,
                           std::string_view path) {
    std::string haystack;
    haystack.reserve(title.size() + artist.size() + album.size() + path.size() + 4);
    AppendField(haystack, title, true);
    AppendField(haystack, artist, true);
    AppendField(haystack, album, true);
    // The path's folders are matched as text; its file name (which often
    // names the song when the tags are empty) by its pinyin too.
    AppendField(haystack, path, false);
    const std::size_t slash = path.rfind('/');
    AppendPinyin(haystack, slash == std::string_view::npos ? path : path.substr(slash + 1));
    haystack.shrink_to_fit();
    return haystack;
}

std::string FilterQuery(std::string_view typed) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
    std::string query = FoldCase(typed);
    // Traditional characters are looked for in their Simplified form, which
    // every row with Han characters also holds (FilterHaystack).
    if (std::string simplified = SimplifiedOf(query); !simplified.empty()) query = FoldCase(simplified);
    // A control character would match the separators; tabs and line breaks
    // part words as blanks do.
    for (char& c : query)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    std::erase_if(query, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return query;
}

bool FilterMatches(const std::string& haystack, const std::string& query) {
    const std::string_view text(query);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start && haystack.find(text.substr(start, end - start)) == std::string::npos) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace varnel::core
