/*
 * Builds the text a row is filtered by and brings the typed query into the same form, so that
 * matching is a plain substring search. Both sides go through FoldCase; if only one did, matches
 * would be lost.
 */
#include "core/ListFilter.h"

#include "core/Pinyin.h"

namespace varnel::core {
namespace {

// Below 0x20, so FilterQuery strips it from what is typed and no query can contain it.
constexpr char kSeparator = '\x1f';

void AppendField(std::string& haystack, std::string_view field, bool withPinyin) {
    haystack += FoldCase(field);
    haystack += kSeparator;
    if (!withPinyin) return;
    const TPinyin pinyin = PinyinOf(field);
    if (pinyin.Full.empty()) return;
    haystack += pinyin.Full;
    haystack += kSeparator;
    haystack += pinyin.Initials;
    haystack += kSeparator;
}

}  // namespace

std::string FilterHaystack(std::string_view title, std::string_view artist, std::string_view album,
                           std::string_view path) {
    std::string haystack;
    // The 4 covers one separator for each field; pinyin is not counted, so the string may grow and
    // is shrunk at the end.
    haystack.reserve(title.size() + artist.size() + album.size() + path.size() + 4);
    AppendField(haystack, title, true);
    AppendField(haystack, artist, true);
    AppendField(haystack, album, true);
    // The path's folders are matched as text; its file name (which often
    // names the song when the tags are empty) by its pinyin too.
    AppendField(haystack, path, false);
    const std::size_t slash = path.rfind('/');
    // A path without a slash is all file name; for "/music/a.mp3" this is "a.mp3".
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const TPinyin pinyin = PinyinOf(name);
    if (!pinyin.Full.empty()) {
        haystack += pinyin.Full;
        haystack += kSeparator;
        haystack += pinyin.Initials;
        haystack += kSeparator;
    }
    haystack.shrink_to_fit();
    return haystack;
}

std::string FilterQuery(std::string_view typed) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
    // A query of blanks alone is already empty here, which means no filter.
    std::string query = FoldCase(typed);
    // A control character would match the separators.
    std::erase_if(query, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return query;
}

}  // namespace varnel::core
