/*
 * Reads tag values out of a path by matching it against a mask. ParseName splits the mask at "/",
 * collects as many names from the path, and lets a TMatcher match each mask part, turned into
 * tokens, against its name. The matcher backtracks: it tries the shortest text for a placeholder
 * first and lengthens it until the rest fits. All parts write to one TNameValues, so a placeholder
 * used in two parts must read the same value in both.
 */
#include "core/NameParser.h"

#include <algorithm>
#include <vector>

#include "core/NameMask.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {

namespace {

struct TToken {
    char Code = 0;        // 0 for literal text
    std::string Literal;  // the text of a literal
};

std::optional<std::size_t> IndexOf(char code) {
    const auto found = std::find(kNameCodes.begin(), kNameCodes.end(), code);
    if (found == kNameCodes.end()) return std::nullopt;
    return static_cast<std::size_t>(found - kNameCodes.begin());
}

bool IsReadable(char code) { return code == kSkipCode || IndexOf(code).has_value(); }

// One part of the mask (between "/") as literals and placeholders; a "%" not
// followed by a placeholder character is literal text.
std::vector<TToken> Tokens(std::string_view part) {
    std::vector<TToken> tokens;
    const auto literal = [&](std::string_view text) {
        // Neighbouring literal bytes are joined into one token. Match relies on this: the token
        // after a placeholder then holds the whole literal that must follow, and no literal token
        // is empty.
        if (tokens.empty() || tokens.back().Code != 0) tokens.push_back({});
        tokens.back().Literal += text;
    };
    for (std::size_t pos = 0; pos < part.size();) {
        if (part[pos] == '%' && pos + 1 < part.size() && IsReadable(part[pos + 1])) {
            tokens.push_back({part[pos + 1], {}});
            pos += 2;
        } else {
            literal(part.substr(pos, 1));
            ++pos;
        }
    }
    return tokens;
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsTrack(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return IsDigits(text);
    return IsDigits(text.substr(0, slash)) && IsDigits(text.substr(slash + 1));
}

// Holds references to the tokens and the values and a view of the text, so all three must outlive
// it. After a failed match, values set by earlier parts are still there.
class TMatcher {
public:
    TMatcher(const std::vector<TToken>& tokens, std::string_view text, TNameValues& values)
        : Tokens_(tokens), Text_(text), Values_(values) {}

    // True when the tokens from `token` on use up the text from `pos` exactly to its end. For "%1
    // - %2" and "A - B - C", %1 tries "A", the literal " - " fits, and %2 as the last token takes
    // "B - C".
    bool Match(std::size_t token, std::size_t pos) {
        if (token == Tokens_.size()) return pos == Text_.size();
        const TToken& current = Tokens_[token];
        if (current.Code == 0) {
            if (Text_.substr(pos).substr(0, current.Literal.size()) != current.Literal) return false;
            return Match(token + 1, pos + current.Literal.size());
        }
        const bool last = token + 1 == Tokens_.size();
        const std::string* next = !last && Tokens_[token + 1].Code == 0 ? &Tokens_[token + 1].Literal : nullptr;
        // A placeholder takes at least one character, so one that starts at the end of the text
        // fails. Growing by whole UTF-8 characters keeps a value from ending inside one.
        for (std::size_t end = pos; end < Text_.size();) {
            end += util::Utf8CharLength(Text_, end);
            // Nothing follows the last placeholder, so only the end that reaches the end of the
            // text is worth trying.
            if (last && end < Text_.size()) continue;
            // Looks ahead for the following literal, which spares trimming and recursion at ends
            // that cannot fit.
            if (next != nullptr && Text_.substr(end).substr(0, next->size()) != *next) continue;
            if (Take(current.Code, Text_.substr(pos, end - pos), token, end)) return true;
        }
        return false;
    }

private:
    // Gives the placeholder the value and matches the rest; undone when the
    // rest does not match.
    bool Take(char code, std::string_view text, std::size_t token, std::size_t end) {
        const std::string value = Trimmed(text);
        // Holds for %X too: skipped text must have something other than blanks in it.
        if (value.empty()) return false;
        const std::optional<std::size_t> index = IndexOf(code);
        // Only kSkipCode has no index here, as Tokens lets no other unknown code through; its text
        // is matched but not stored.
        if (!index) return Match(token + 1, end);
        if (code == '7' && !IsTrack(value)) return false;
        std::optional<std::string>& slot = Values_.Values[*index];
        // A repeated placeholder only compares. The slot belongs to the earlier occurrence, which
        // clears it itself if the rest fails.
        if (slot) return *slot == value && Match(token + 1, end);
        slot = value;
        if (Match(token + 1, end)) return true;
        // Without this the next, longer try would be compared with the value of the failed one and
        // refused.
        slot.reset();
        return false;
    }

    const std::vector<TToken>& Tokens_;
    std::string_view Text_;
    TNameValues& Values_;
};

// Gives at least one part, and empty parts are kept: "a//b" gives "a", "" and "b". The parts are
// views into `text`.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

// Throws std::bad_optional_access for a code outside kNameCodes, which includes kSkipCode.
const std::optional<std::string>& TNameValues::Of(char code) const { return Values.at(IndexOf(code).value()); }

std::optional<char> UnreadablePlaceholder(std::string_view mask) {
    for (std::size_t pos = 0; pos + 1 < mask.size(); ++pos) {
        if (mask[pos] != '%') continue;
        const char code = mask[pos + 1];
        const bool placeholder = std::any_of(std::begin(kPlaceholders), std::end(kPlaceholders),
                                             [code](const TPlaceholder& known) { return known.Code == code; });
        if (placeholder && !IsReadable(code)) return code;
        // Together with the loop's own step this passes over the pair, so its second character
        // cannot start another placeholder.
        ++pos;
    }
    return std::nullopt;
}

std::optional<TNameValues> ParseName(std::string_view mask, std::string_view path) {
    if (UnreadablePlaceholder(mask)) return std::nullopt;
    const std::vector<std::string_view> maskParts = Split(mask, '/');
    // The file's name without its extension, then the folders above it.
    std::vector<std::string> names;
    std::string rest(path);
    const std::string fileName = util::ExtractFileName(rest);
    const std::string extension = util::ExtractFileExt(fileName);
    names.push_back(fileName.substr(0, fileName.size() - extension.size()));
    rest = util::ExtractFilePath(rest);
    while (names.size() < maskParts.size()) {
        while (!rest.empty() && rest.back() == util::kPathSeparator) rest.pop_back();
        // The mask asks for more folder levels than the path has.
        if (rest.empty()) return std::nullopt;
        names.push_back(util::ExtractFileName(rest));
        rest = util::ExtractFilePath(rest);
    }
    TNameValues values;
    for (std::size_t i = 0; i < maskParts.size(); ++i) {
        // The names run from the file upwards and the mask parts downwards, hence the reversed
        // index: for "%1/%3/%7 - %2" the first round matches "%7 - %2" against the file's name.
        const std::vector<TToken> tokens = Tokens(maskParts[maskParts.size() - 1 - i]);
        if (!TMatcher(tokens, names[i], values).Match(0, 0)) return std::nullopt;
    }
    return values;
}

}  // namespace varnel::core
