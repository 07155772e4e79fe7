#include "core/M3uPlaylist.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/ListCommands.h"
#include "core/Mp3Preloader.h"
#include "tags/FileRewrite.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {

namespace {

constexpr std::string_view kHeader = "#EXTM3U";
constexpr std::string_view kEntryTag = "#EXTINF:";
constexpr std::string_view kLineEnd = "\r\n";

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(text.substr(start, pos - start));
        if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        start = pos + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == util::kPathSeparator; }

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

std::vector<std::string> ParsePlaylist(std::string_view text) {
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty() || lines.front() != kHeader) return {};
    std::string joined;
    joined.reserve(text.size() + lines.size());
    for (const std::string_view line : lines) {
        joined += line;
        joined += kLineEnd;
    }
    const std::string endTag = std::string(kLineEnd) + std::string(kEntryTag);
    std::vector<std::string> paths;
    std::string_view unread(joined);
    while (unread.find(kEntryTag) != std::string_view::npos) {
        const std::size_t before = unread.size();
        const std::string block = util::ExtractTagBlock(unread, kEntryTag, "", endTag, kLineEnd, true);
        std::string path = util::StripHtmlTags(block, false);
        if (!IsAbsolutePath(path)) break;
        paths.push_back(std::move(path));
        if (unread.size() >= before) break;  // nothing consumed: no further entry can be read
    }
    return paths;
}

TReport ImportList(TTrackList& list, TMp3Cache& cache, const std::string& playlistPath) {
    if (list.Busy()) {
        TReport refused;
        refused.Info = std::string(kBusyText);
        return refused;
    }
    std::ifstream in(tags::PathOf(playlistPath), std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        TReport report;
        report.Add(playlistPath, "无法读取播放列表: " + ErrnoText());
        return report;
    }
    const std::vector<std::string> paths = ParsePlaylist(text);
    return AddPaths(list, cache, paths);
}

TReport ImportLists(TTrackList& list, TMp3Cache& cache, std::span<const std::string> playlistPaths) {
    TReport report;
    for (const std::string& path : playlistPaths) {
        if (util::UpperAscii(util::ExtractFileExt(path)) != ".M3U") continue;
        report.Append(ImportList(list, cache, path));
        if (!report.Info.empty()) break;
    }
    return report;
}

std::string PlaylistInfoLine(std::int64_t duration, const std::string& artist, const std::string& title,
                             const std::string& fileName) {
    std::string line = std::string(kEntryTag) + std::to_string(duration) + ",";
    if (!artist.empty() || !title.empty()) return line + artist + " - " + title;
    return line + util::Utf8Truncate(util::ExtractFileName(fileName), 30);
}

std::string BuildPlaylist(const TTrackList& list, TMp3Cache& cache, TReport& report) {
    std::string text = std::string(kHeader) + std::string(kLineEnd);
    std::vector<std::string> paths;
    for (std::size_t row = 0; row < list.RowCount(); ++row) paths.push_back(list.Path(row));
    TMp3Preloader preloader(paths);
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        const std::string& path = list.Path(row);
        std::string info;
        std::string fileName;
        try {
            TMp3Preloader::TLoaded ahead = preloader.Take(row);
            const tags::TMp3& record = cache.GetMp3(path, [&] { return ahead.Get(); });
            info = PlaylistInfoLine(record.Duration(), record.Artist(), record.Title(), record.FileName());
            fileName = record.FileName();
        } catch (const std::exception& failure) {
            report.Add(path, failure);
            info = PlaylistInfoLine(ParseDuration(list.CellText(row, colTime)), list.CellText(row, colArtist),
                                    list.CellText(row, colTitle), path);
            fileName = path;
        }
        text += info;
        text += kLineEnd;
        text += fileName;
        text += kLineEnd;
    }
    return text;
}

TReport ExportList(const TTrackList& list, TMp3Cache& cache, const std::string& outPath) {
    TReport report;
    const std::string text = BuildPlaylist(list, cache, report);
    try {
        tags::ReplaceFileContent(outPath, text);
    } catch (const tags::EMp3Error& e) {
        report.Add(outPath, "无法写入播放列表: " + e.Reason());
    }
    return report;
}

}  // namespace varnel::core
