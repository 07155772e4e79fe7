#include "core/NameParser.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "core/Messages.h"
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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

constexpr std::size_t kNone = std::string_view::npos;

// The ends, from Low to High, that a placeholder may take by its own text.
struct TSpan {
    std::size_t Low = 0;
    std::size_t High = 0;
};

// For one token of a part: at each place in the name, whether the tokens
// from it on can match the rest of the name; NextCan[p] is the first
// character start at or after p where they can (kNone when there is none).
struct TRow {
    std::vector<char> Can;
    std::vector<std::size_t> NextCan;
};

// One part of the name read by the tokens of one part of the mask, with the
// split that trying the ends from the left would find first: each
// placeholder in turn takes the shortest text that lets the rest match. Rather than search, a table
// says for every token and every place whether the rest can match from
// there, built from the end; the split is then read off it from the left
// without a step back. The time is the name's length times the number of
// tokens. Only a placeholder that occurs again later in the same part while
// it has no value yet costs more: every text its first occurrence could
// take is tried against the table of the rest.
class TPartMatcher {
public:
    TPartMatcher(const std::vector<TToken>& tokens, std::string_view text) : Tokens_(tokens), Text_(text) {
        const std::size_t size = text.size();
        Starts_.assign(size + 1, 0);
        for (std::size_t pos = 0; pos < size; pos += util::Utf8CharLength(text, pos)) Starts_[pos] = 1;
        Starts_[size] = 1;
        NextStart_.assign(size + 1, size);
        NonBlank_.assign(size + 1, size);
        DigitEnd_.assign(size + 1, size);
        for (std::size_t pos = size; pos-- > 0;) {
            NextStart_[pos] = Starts_[pos + 1] ? pos + 1 : NextStart_[pos + 1];
            NonBlank_[pos] = IsBlank(text[pos]) ? NonBlank_[pos + 1] : pos;
            DigitEnd_[pos] = text[pos] >= '0' && text[pos] <= '9' ? DigitEnd_[pos + 1] : pos;
        }
    }

    // Gives the placeholders their values; false, `values` left alone, when
    // the part does not match.
    bool Match(TNameValues& values) const { return Solve(0, 0, values); }

private:
    std::size_t Size() const { return Text_.size(); }

    std::optional<std::string>* Slot(TNameValues& values, char code) const {
        const std::optional<std::size_t> index = IndexOf(code);
        return index ? &values.Values[*index] : nullptr;
    }

    // The ends a placeholder starting at `pos` allows: a value that is not
    // blank, digits (or digits "/" digits) for the track, and the same
    // value again when it has one; blanks around it in each case.
    std::size_t Spans(const TToken& token, const TNameValues& values, std::size_t pos, TSpan (&spans)[2]) const {
        const std::size_t first = NonBlank_[pos];
        if (first == Size()) return 0;
        const std::optional<std::size_t> index = IndexOf(token.Code);
        if (index && values.Values[*index]) {
            const std::string& value = *values.Values[*index];
            if (Text_.substr(first, value.size()) != value) return 0;
            spans[0] = {first + value.size(), NonBlank_[first + value.size()]};
            return 1;
        }
        if (token.Code != '7') {
            spans[0] = {first + 1, Size()};
            return 1;
        }
        const std::size_t digits = DigitEnd_[first];
        if (digits == first) return 0;
        spans[0] = {first + 1, NonBlank_[digits]};
        if (digits == Size() || Text_[digits] != '/' || DigitEnd_[digits + 1] == digits + 1) return 1;
        spans[1] = {digits + 2, NonBlank_[DigitEnd_[digits + 1]]};
        return 2;
    }

    // The first end after `pos`, read character by character from there,
    // within `span` where `next` can match.
    std::optional<std::size_t> FirstEnd(std::size_t pos, TSpan span, const TRow& next) const {
        std::size_t end = std::max(span.Low, pos + 1);
        // Inside a character (after a literal that ends in its middle) the
        // reading goes byte by byte to the next character start.
        if (!Starts_[pos])
            for (; end < NextStart_[pos] && end <= span.High; ++end)
                if (next.Can[end]) return end;
        if (end > Size()) return std::nullopt;
        const std::size_t found = next.NextCan[end];
        if (found == kNone || found > span.High) return std::nullopt;
        return found;
    }

    std::optional<std::size_t> FirstEnd(std::size_t token, std::size_t pos, const TNameValues& values,
                                        const TRow& next) const {
        TSpan spans[2];
        const std::size_t count = Spans(Tokens_[token], values, pos, spans);
        for (std::size_t i = 0; i < count; ++i)
            if (const auto end = FirstEnd(pos, spans[i], next)) return end;
        return std::nullopt;
    }

    bool LiteralAt(const TToken& token, std::size_t pos) const {
        return Text_.substr(pos, token.Literal.size()) == token.Literal;
    }

    void Finish(TRow& row) const {
        row.NextCan.assign(Size() + 2, kNone);
        for (std::size_t pos = Size() + 1; pos-- > 0;)
            row.NextCan[pos] = row.Can[pos] && Starts_[pos] ? pos : row.NextCan[pos + 1];
    }

    // The rows of tokens [first, last), the last one `target`.
    std::vector<TRow> Table(std::size_t first, std::size_t last, TRow target, const TNameValues& values) const {
        std::vector<TRow> rows(last - first + 1);
        rows.back() = std::move(target);
        for (std::size_t token = last; token-- > first;) {
            TRow& row = rows[token - first];
            const TRow& next = rows[token - first + 1];
            row.Can.assign(Size() + 1, 0);
            Spend(Size() + 1);
            const TToken& current = Tokens_[token];
            for (std::size_t pos = 0; pos <= Size(); ++pos) {
                if (current.Code == 0)
                    row.Can[pos] = LiteralAt(current, pos) && next.Can[pos + current.Literal.size()];
                else
                    row.Can[pos] = FirstEnd(token, pos, values, next).has_value();
            }
            Finish(row);
        }
        return rows;
    }

    // Reads the split of tokens [first, last) off `rows` from `pos`, giving
    // the placeholders their values; returns where it ends.
    std::size_t Walk(std::size_t first, std::size_t last, std::size_t pos, const std::vector<TRow>& rows,
                     TNameValues& values) const {
        for (std::size_t token = first; token < last; ++token) {
            const TToken& current = Tokens_[token];
            if (current.Code == 0) {
                pos += current.Literal.size();
                continue;
            }
            const std::size_t end = FirstEnd(token, pos, values, rows[token - first + 1]).value();
            if (std::optional<std::string>* slot = Slot(values, current.Code); slot && !*slot)
                *slot = Trimmed(Text_.substr(pos, end - pos));
            pos = end;
        }
        return pos;
    }

    // The first token from `first` on whose placeholder has no value and
    // occurs again after it, or kNone.
    std::size_t FirstRepeated(std::size_t first, const TNameValues& values) const {
        for (std::size_t token = first; token < Tokens_.size(); ++token) {
            const std::optional<std::size_t> index = IndexOf(Tokens_[token].Code);
            if (!index || values.Values[*index]) continue;
            for (std::size_t later = token + 1; later < Tokens_.size(); ++later)
                if (Tokens_[later].Code == Tokens_[token].Code) return token;
        }
        return kNone;
    }

    // What matching the tokens from `first` on depends on: the place and
    // the values their placeholders have already.
    std::string Key(std::size_t first, std::size_t pos, const TNameValues& values) const {
        std::string key = std::to_string(first) + ' ' + std::to_string(pos);
        for (std::size_t token = first; token < Tokens_.size(); ++token) {
            const std::optional<std::size_t> index = IndexOf(Tokens_[token].Code);
            if (!index) continue;
            key += '\0';
            key += Tokens_[token].Code;
            key += values.Values[*index] ? "=" + *values.Values[*index] : "-";
        }
        return key;
    }

    bool Solve(std::size_t first, std::size_t pos, TNameValues& values) const {
        const auto [known, fresh] = Solved_.try_emplace(Key(first, pos, values));
        if (fresh) {
            TNameValues result = values;
            if (SolveAnew(first, pos, result)) known->second = std::move(result);
        }
        if (!known->second) return false;
        for (std::size_t token = first; token < Tokens_.size(); ++token)
            if (const std::optional<std::size_t> index = IndexOf(Tokens_[token].Code))
                values.Values[*index] = known->second->Values[*index];
        return true;
    }

    void Spend(std::size_t steps) const {
        Spent_ += steps;
        if (Spent_ > kStepLimit) throw Failure("", Cause(TMessage::MaskTooCostly));
    }

    bool SolveAnew(std::size_t first, std::size_t pos, TNameValues& values) const {
        TRow whole;
        whole.Can.assign(Size() + 1, 0);
        whole.Can[Size()] = 1;
        Finish(whole);
        // Without the rule that a repeated placeholder takes the same value
        // again; where even this cannot match, nothing can.
        const std::vector<TRow> loose = Table(first, Tokens_.size(), whole, values);
        if (!loose.front().Can[pos]) return false;
        const std::size_t repeated = FirstRepeated(first, values);
        const std::size_t last = repeated == kNone ? Tokens_.size() : repeated;
        TRow target = std::move(whole);
        std::vector<std::size_t> repeatedEnd(Size() + 1, kNone);
        if (repeated != kNone) {
            // Where the tokens before the repeated one can bring the reading,
            // and from each such place the first text of the repeated one
            // with which the rest matches.
            target.Can.assign(Size() + 1, 0);
            std::vector<char> reach(Size() + 1, 0);
            reach[pos] = 1;
            for (std::size_t token = first; token < repeated; ++token) reach = Reach(token, reach, values);
            const TRow& after = loose[repeated + 1 - first];
            for (std::size_t start = 0; start <= Size(); ++start) {
                if (!reach[start] || !loose[repeated - first].Can[start]) continue;
                TSpan spans[2];
                const std::size_t count = Spans(Tokens_[repeated], values, start, spans);
                for (std::size_t end = start; end < Size() && repeatedEnd[start] == kNone;) {
                    end += util::Utf8CharLength(Text_, end);
                    if (!after.Can[end] ||
                        !std::any_of(spans, spans + count, [end](TSpan s) { return end >= s.Low && end <= s.High; }))
                        continue;
                    TNameValues tried = values;
                    *Slot(tried, Tokens_[repeated].Code) = Trimmed(Text_.substr(start, end - start));
                    if (Solve(repeated + 1, end, tried)) repeatedEnd[start] = end;
                }
                target.Can[start] = repeatedEnd[start] != kNone;
            }
        }
        Finish(target);
        const std::vector<TRow> rows = repeated == kNone ? loose : Table(first, last, std::move(target), values);
        if (!rows.front().Can[pos]) return false;
        TNameValues result = values;
        const std::size_t at = Walk(first, last, pos, rows, result);
        if (repeated != kNone) {
            const std::size_t end = repeatedEnd[at];
            *Slot(result, Tokens_[repeated].Code) = Trimmed(Text_.substr(at, end - at));
            if (!Solve(repeated + 1, end, result)) return false;
        }
        values = std::move(result);
        return true;
    }

    // The places `token` can end at from the places in `from`.
    std::vector<char> Reach(std::size_t token, const std::vector<char>& from, const TNameValues& values) const {
        std::vector<char> to(Size() + 1, 0);
        const TToken& current = Tokens_[token];
        for (std::size_t pos = 0; pos <= Size(); ++pos) {
            if (!from[pos]) continue;
            if (current.Code == 0) {
                if (LiteralAt(current, pos)) to[pos + current.Literal.size()] = 1;
                continue;
            }
            TSpan spans[2];
            const std::size_t count = Spans(current, values, pos, spans);
            Spend(Size() - pos);
            for (std::size_t end = pos; end < Size();) {
                end += util::Utf8CharLength(Text_, end);
                if (std::any_of(spans, spans + count, [end](TSpan s) { return end >= s.Low && end <= s.High; }))
                    to[end] = 1;
            }
        }
        return to;
    }

    // Past this many steps (some 40 ms) the part is given up: only a mask
    // that repeats placeholders within one part can take that many, on a
    // long name that nearly fits it; a 255-byte name read by ten distinct
    // placeholders takes some three thousand.
    static constexpr std::size_t kStepLimit = std::size_t{1} << 22;

    const std::vector<TToken>& Tokens_;
    std::string_view Text_;
    mutable std::map<std::string, std::optional<TNameValues>> Solved_;  // by Key
    mutable std::size_t Spent_ = 0;
    std::vector<char> Starts_;            // the places the reading from the start lands on
    std::vector<std::size_t> NextStart_;  // the first of them after each place
    std::vector<std::size_t> NonBlank_;   // the first place at or after each that is not a blank
    std::vector<std::size_t> DigitEnd_;   // the end of the digits from each place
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
        if (rest.empty()) return std::nullopt;
        names.push_back(util::ExtractFileName(rest));
        rest = util::ExtractFilePath(rest);
    }
    TNameValues values;
    for (std::size_t i = 0; i < maskParts.size(); ++i) {
        const std::vector<TToken> tokens = Tokens(maskParts[maskParts.size() - 1 - i]);
        if (!TPartMatcher(tokens, names[i]).Match(values)) return std::nullopt;
    }
    return values;
}

}  // namespace varnel::core
