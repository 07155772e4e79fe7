#include "core/NameMask.h"

#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {

using tags::TMp3;

int TrackWidth(std::string_view trackFormat) { return static_cast<int>(util::Utf8Length(trackFormat)); }

std::string PlaceholderWord(char c) {
    switch (c) {
        case '1': return "<歌手>";
        case '2': return "<歌名>";
        case '3': return "<专辑>";
        case '4': return "<年代>";
        case '5': return "<备注>";
        case '6': return "<流派>";
        case '7': return "<音轨>";
        case '8': return "<比特率>";
        case 'F': return "<原文件名>";
        case 'T': return "<时长>";
        default: return std::string{'%', c};
    }
}

std::string BaseFileName(std::string_view path) { return util::Utf8DropLast(util::ExtractFileName(path), 4); }

std::string FormatTrack(std::string_view track, int trackWidth) {
    if (trackWidth <= 0) return {};
    const std::string padded = "000" + std::string(track);
    const std::size_t length = util::Utf8Length(padded);
    const auto width = static_cast<std::size_t>(trackWidth);
    if (length <= width) return padded;
    return padded.substr(util::Utf8DropLast(padded, width).size());
}

namespace {

std::string PlaceholderValue(char c, const TMp3& record, int trackWidth) {
    switch (c) {
        case '1': return record.Artist();
        case '2': return record.Title();
        case '3': return record.Album();
        case '4': return record.Year();
        case '5': return record.Comment();
        case '6': return record.Genre();
        case '7': return FormatTrack(record.Track2(), trackWidth);
        case '8': return std::to_string(record.BitRate());
        case 'F': return BaseFileName(record.FileName());
        case 'T': return std::to_string(record.Duration());
        default: return std::string{'%', c};
    }
}

}  // namespace

std::string ExpandNameMask(std::string_view mask, const TMp3& record, int trackWidth) {
    const bool preview = record.FileName().empty();
    std::string name;
    for (std::size_t pos = 0; pos < mask.size();) {
        const char c = mask[pos];
        if (c != '%') {
            name += c;
            ++pos;
        } else if (pos + 1 == mask.size()) {
            name += '%';
            ++pos;
        } else {
            const char placeholder = mask[pos + 1];
            name += preview ? PlaceholderWord(placeholder) : PlaceholderValue(placeholder, record, trackWidth);
            pos += 2;
        }
    }
    return name;
}

std::string ReplaceInvalidChars(std::string_view name, std::string_view replacement) {
    static constexpr std::string_view kInvalid[] = {"/", "\\", ":", "*", "?", "<", ">", "\"", "|"};
    std::string result(name);
    for (const std::string_view invalid : kInvalid) result = util::ReplaceAll(result, invalid, replacement);
    return result;
}

std::string PreviewFileName(std::string_view mask) { return ExpandNameMask(mask, TMp3(), 0) + ".mp3"; }

}  // namespace varnel::core
