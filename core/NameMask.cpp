/*
 * Turns a renamer mask into a file name: the mask is scanned left to right, literal bytes are
 * copied, and each "%" plus code is looked up in kPlaceholders and replaced by the record's value.
 * A record without a FileName switches the same scan to preview words, which is how the preview
 * name is made. Alongside the text it tracks whether the values held anything, so a caller can
 * tell a name made of empty values from a useful one. A separate scan of the mask tells beforehand
 * how much of the file must be loaded.
 */
#include "core/NameMask.h"

#include "core/ShownValue.h"
#include "core/ShownWords.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {

using tags::TMp3;

namespace {

const TPlaceholder* FindPlaceholder(char c) {
    for (const TPlaceholder& placeholder : kPlaceholders)
        if (placeholder.Code == c) return &placeholder;
    return nullptr;
}

// Filled is kept apart from Text because padding can hide a missing value: an absent track at
// width 2 gives the text "00" yet is not filled.
struct TValue {
    std::string Text;
    bool Filled;
};

// The name of the folder `up` levels above the file ("" above the root).
std::string FolderName(std::string_view path, int up) {
    std::string folder(path);
    for (int level = 0; level < up; ++level) {
        // Trailing separators must go before the next step, or the last path component would be
        // empty: for "/music/Abba/x.mp3", one level up gives "Abba", two give "music".
        folder = util::ExtractFilePath(folder);
        while (!folder.empty() && folder.back() == util::kPathSeparator) folder.pop_back();
    }
    return util::ExtractFileName(folder);
}

TValue PlaceholderValue(const TPlaceholder& placeholder, const TMp3& record, int trackWidth) {
    if (placeholder.Field) {
        std::string text = ShownValue(record, *placeholder.Field).Text;
        // Read before the return, whose first initializer moves the text away.
        const bool filled = !text.empty();
        return {std::move(text), filled};
    }
    switch (placeholder.Code) {
        case '7': {
            const std::string track = ShownTrack(record);
            return {FormatTrack(track, trackWidth), trackWidth > 0 && !TrackNumber(track).empty()};
        }
        case '8': return {std::to_string(record.BitRate()), true};
        case 'F': return {BaseFileName(record.FileName()), true};
        case 'T': return {std::to_string(record.Duration()), true};
        case 'D':
        case 'P': {
            std::string text = FolderName(record.FileName(), placeholder.Code == 'D' ? 1 : 2);
            const bool filled = !text.empty();
            return {std::move(text), filled};
        }
        // Codes with a Field never get here; a new table entry without one needs its own case, or
        // it adds nothing to the name.
        default: return {{}, false};
    }
}

}  // namespace

tags::TLoadMode MaskLoadMode(std::string_view mask) {
    // Steps over pairs as BuildName does, so "%%8" is the unknown pair "%%" and a literal 8, and
    // asks for no audio.
    for (std::size_t pos = mask.find('%'); pos != std::string_view::npos && pos + 1 < mask.size();
         pos = mask.find('%', pos + 2)) {
        const TPlaceholder* placeholder = FindPlaceholder(mask[pos + 1]);
        if (placeholder && placeholder->AudioFact) return tags::TLoadMode::Whole;
    }
    return tags::TLoadMode::TagsOnly;
}

int TrackWidth(std::string_view trackFormat) { return static_cast<int>(util::Utf8Length(trackFormat)); }

std::string PlaceholderWord(char c) {
    const TPlaceholder* placeholder = FindPlaceholder(c);
    // The braces build a two-character string; parentheses would mean a repeat count and a
    // character.
    return placeholder ? ShownWord("NameMask", placeholder->Word) : std::string{'%', c};
}

std::string BaseFileName(std::string_view path) { return util::Utf8DropLast(util::ExtractFileName(path), 4); }

std::string_view TrackNumber(std::string_view track) { return track.substr(0, track.find('/')); }

std::string FormatTrack(std::string_view track, int trackWidth) {
    if (trackWidth <= 0) return {};
    const std::string padded = "000" + std::string(TrackNumber(track));
    const std::size_t length = util::Utf8Length(padded);
    const auto width = static_cast<std::size_t>(trackWidth);
    if (length <= width) return padded;
    // Keeps the last `width` characters: "5" at width 2 is padded to "0005", the dropped-last
    // prefix "00" is 2 bytes long, and "05" remains; "123" becomes "23".
    return padded.substr(util::Utf8DropLast(padded, width).size());
}

TBuiltName BuildName(std::string_view mask, const TMp3& record, int trackWidth) {
    const bool preview = record.FileName().empty();
    TBuiltName built;
    bool anyPlaceholder = false;
    bool anyFilled = false;
    for (std::size_t pos = 0; pos < mask.size();) {
        const char c = mask[pos];
        if (c != '%') {
            built.Name += c;
            ++pos;
            continue;
        }
        // A "%" at the very end has no code after it, so it stays literal and mask[pos + 1] is not
        // read out of range.
        if (pos + 1 == mask.size()) {
            built.Name += '%';
            ++pos;
            continue;
        }
        const char code = mask[pos + 1];
        pos += 2;
        const TPlaceholder* placeholder = FindPlaceholder(code);
        if (!placeholder) {
            built.Name += '%';
            built.Name += code;
        } else if (preview) {
            built.Name += ShownWord("NameMask", placeholder->Word);
        } else {
            TValue value = PlaceholderValue(*placeholder, record, trackWidth);
            anyPlaceholder = true;
            anyFilled = anyFilled || value.Filled;
            built.Name += value.Text;
        }
    }
    // False for a mask of pure literals and for a preview; "%1 - %2" with no artist or title gives
    // " - " and true.
    built.OnlyEmptyValues = anyPlaceholder && !anyFilled;
    return built;
}

std::string ExpandNameMask(std::string_view mask, const TMp3& record, int trackWidth) {
    return BuildName(mask, record, trackWidth).Name;
}

std::string ReplaceInvalidChars(std::string_view name, std::string_view replacement) {
    static constexpr std::string_view kInvalid[] = {"/", "\\", ":", "*", "?", "<", ">", "\"", "|"};
    std::string result(name);
    for (const std::string_view invalid : kInvalid) result = util::ReplaceAll(result, invalid, replacement);
    return result;
}

// The width 0 has no effect, since the preview branch never formats a track.
std::string PreviewFileName(std::string_view mask) { return ExpandNameMask(mask, TMp3(), 0) + ".mp3"; }

}  // namespace varnel::core
