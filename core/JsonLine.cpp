/*
 * Parses one line from left to right with a cursor that the reader's methods share. Object takes
 * the braces, colons and commas and hands keys and values to String and Word, which move the
 * cursor past what they accept. A failure at any point gives up the whole line, so a half-written
 * one yields nothing rather than some of its members. Numbers, null, arrays and nested objects are
 * refused, as no branch takes them.
 */
#include "core/JsonLine.h"

#include "tags/TextCodec.h"

namespace varnel::core {

namespace {

class TReader {
public:
    explicit TReader(std::string_view line) : Line_(line) {}

    std::optional<TJsonMembers> Object() {
        TJsonMembers members;
        if (!Take('{')) return std::nullopt;
        // The empty object needs its own exit, as the loop below demands at least one member; for
        // the same reason a comma before the closing brace is refused.
        if (Take('}')) return End() ? std::optional(std::move(members)) : std::nullopt;
        do {
            std::string key;
            std::string value;
            if (!String(key) || !Take(':')) return std::nullopt;
            // Word compares right at the cursor, unlike String, whose Take skips blanks first.
            Space();
            if (!Word("true", value) && !Word("false", value) && !String(value)) return std::nullopt;
            // When a key occurs twice, the later value wins.
            members[std::move(key)] = std::move(value);
        } while (Take(','));
        if (!Take('}') || !End()) return std::nullopt;
        return members;
    }

private:
    void Space() {
        while (Pos_ < Line_.size() && (Line_[Pos_] == ' ' || Line_[Pos_] == '\t' || Line_[Pos_] == '\r')) ++Pos_;
    }
    // On a mismatch only blanks have been passed, so the caller can go on to try another
    // character, as Object does with ',' and then '}'.
    bool Take(char c) {
        Space();
        if (Pos_ >= Line_.size() || Line_[Pos_] != c) return false;
        ++Pos_;
        return true;
    }
    bool End() {
        Space();
        return Pos_ == Line_.size();
    }
    bool Word(std::string_view word, std::string& out) {
        if (!Line_.substr(Pos_).starts_with(word)) return false;
        Pos_ += word.size();
        out = word;
        return true;
    }
    bool Hex4(unsigned& code) {
        if (Pos_ + 4 > Line_.size()) return false;
        code = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = Line_[Pos_ + i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            code = code * 16 + static_cast<unsigned>(digit);
        }
        Pos_ += 4;
        return true;
    }
    // Appends to `out` without clearing it, so callers pass an empty string. Reaching the end of
    // the line before the closing quote is a failure.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (Pos_ < Line_.size()) {
            const char c = Line_[Pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (Pos_ >= Line_.size()) return false;
            const char e = Line_[Pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/': out += e; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    unsigned code = 0;
                    if (!Hex4(code)) return false;
                    if (code >= 0xDC80 && code <= 0xDCFF) {
                        out += static_cast<char>(code & 0xFF);
                    } else if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low = 0;
                        if (!Line_.substr(Pos_).starts_with("\\u")) return false;
                        Pos_ += 2;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        tags::AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return false;
                    } else {
                        tags::AppendUtf8(out, code);
                    }
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    std::string_view Line_;
    std::size_t Pos_ = 0;
};

}  // namespace

std::optional<TJsonMembers> ReadJsonLine(std::string_view line) { return TReader(line).Object(); }

}  // namespace varnel::core
