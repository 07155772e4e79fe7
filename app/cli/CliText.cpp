/*
 * Prepares file names, tag texts and word lists for the terminal. TerminalText walks its input
 * once, copies what may be shown and hands the rest to AppendEscaped. Join and PrintWrapped lay
 * out lists of words, and the remaining functions build such lists from the engine's field and
 * frame tables. Nothing is kept between calls.
 */
#include "app/cli/CliText.h"

#include <algorithm>
#include <cstdio>

#include "util/TextUtils.h"

namespace varnel::cli {

namespace {

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        char escaped[8];
        // The inner cast stops a negative char from being sign-extended: byte 0x9B must give \x9b,
        // not \xffffff9b.
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += escaped;
    }
}

}  // namespace

std::string TerminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // Tested before the UTF-8 branch because a C1 control is valid UTF-8 (U+009B is C2 9B) and
        // would be copied there.
        if (const std::size_t control = util::ControlCharLength(text, pos); control > 0) {
            AppendEscaped(out, text.substr(pos, control));
            pos += control;
            continue;
        }
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            out += text[pos++];
            continue;
        }
        const std::size_t length = util::ValidUtf8Length(text, pos);
        if (length > 0) {
            out.append(text, pos, length);
        } else {
            // Only one byte is escaped, so the walk resumes at the very next one and a valid
            // character after a stray byte is kept.
            AppendEscaped(out, text.substr(pos, 1));
        }
        pos += std::max<std::size_t>(length, 1);
    }
    return out;
}

std::string Join(std::span<const std::string_view> words, std::string_view separator, std::string_view lastSeparator) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // With ", " and " or ", three words give "a, b or c", two give "a or b", and a single word
        // gets no separator.
        if (i > 0) text += i + 1 == words.size() ? lastSeparator : separator;
        text += words[i];
    }
    return text;
}

void PrintWrapped(std::ostream& out, const std::vector<std::string>& words, std::string_view separator,
                  std::string_view indent) {
    constexpr std::size_t kWidth = 79;
    // A broken line ends in the separator without its trailing spaces: ", " leaves ",".
    std::string_view lineEnd = separator;
    while (!lineEnd.empty() && lineEnd.back() == ' ') lineEnd.remove_suffix(1);
    std::size_t column = 0;
    for (const std::string& word : words) {
        // Column 0 means that no line is begun, so a word wider than the limit gets a line of its
        // own without an empty one before it.
        if (column > 0 && column + separator.size() + word.size() > kWidth) {
            out << lineEnd << '\n';
            column = 0;
        } else if (column > 0) {
            out << separator;
            column += separator.size();
        }
        if (column == 0) {
            out << indent;
            column = indent.size();
        }
        out << word;
        column += word.size();
    }
    // An empty list prints nothing, not even a line break.
    if (column > 0) out << '\n';
}

std::vector<std::string> Id3v1MemberNames() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < core::kId3v1FieldCount; ++i)
        names.emplace_back(core::FieldName(static_cast<core::TId3v1Field>(i)));
    return names;
}

std::vector<std::string> Id3v2MemberNames(std::span<const core::TId3v2Field> fields) {
    std::vector<std::string> names;
    for (const core::TId3v2Field field : fields) {
        const core::TId3v2FrameInfo& frame = core::FrameInfo(field);
        names.push_back(std::string(frame.Name) + " (" + frame.Id + ")");
    }
    return names;
}

std::vector<core::TId3v2Field> AllId3v2Fields() {
    std::vector<core::TId3v2Field> fields;
    for (const core::TId3v2FrameInfo& frame : core::Id3v2KnownFrames) fields.push_back(frame.Field);
    return fields;
}

}  // namespace varnel::cli
