/*
 * Reads playlists into the track list and writes the list out as one. On import, PlaylistPaths
 * turns the file's bytes into paths, skipping blank lines and those that start with "#", and
 * AddPaths loads what they name. On export, BuildPlaylist writes a header and two lines per row,
 * and ExportList puts the finished text in the file. Failures on either way are gathered in the
 * returned report.
 */
#include "core/M3uPlaylist.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/Mp3Preloader.h"
#include "core/ShownValue.h"
#include "tags/FileRewrite.h"
#include "tags/TextCodec.h"
#include "tags/TextDetect.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {

namespace {

constexpr std::string_view kHeader = "#EXTM3U";
constexpr std::string_view kEntryTag = "#EXTINF:";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Enough of a file's start to tell a song from a playlist.
constexpr std::size_t kSniffLength = 4096;

// CR, LF and CR LF each end one line, so "a\r\nb" gives "a" and "b" with no empty line between.
// The results are views into `text`, which must outlive them.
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
    // A last line without a line end still counts; a text that ends in one adds no empty line.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool IsBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return util::IsBlankChar(c); });
}

// The lines of a playlist that name files: those that are not blank and do
// not start with "#".
std::vector<std::string_view> PathLines(std::string_view text) {
    std::vector<std::string_view> lines = SplitLines(text);
    // The blank test comes first because it is true for an empty line, on which front() must not
    // be called. InFolder relies on the same filtering.
    std::erase_if(lines, [](std::string_view line) { return IsBlankLine(line) || line.front() == '#'; });
    return lines;
}

// The folder is put in front as it stands, so it must end with the separator: "/music/" and
// "a.mp3" give "/music/a.mp3".
std::string InFolder(std::string_view line, std::string_view folder) {
    if (line.front() == util::kPathSeparator) return std::string(line);
    return std::string(folder) + std::string(line);
}

}  // namespace

std::string PlaylistText(std::string_view bytes, bool utf8Only) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    // With `utf8Only` the bytes are passed on unchecked; otherwise the legacy code page is tried
    // only for bytes that are not valid UTF-8.
    if (utf8Only || tags::IsValidUtf8(bytes)) return std::string(bytes);
    return tags::DetectLegacy(bytes, tags::CurrentLegacyEncoding()).Text;
}

std::vector<std::string> ParsePlaylist(std::string_view text, std::string_view folder) {
    std::vector<std::string> paths;
    for (const std::string_view line : PathLines(text)) paths.push_back(InFolder(line, folder));
    return paths;
}

std::vector<std::string> PlaylistPaths(std::string_view bytes, std::string_view folder, bool utf8Only) {
    // Left in place, the mark would hide the "#" of a first line such as "#EXTM3U", which would
    // then be taken for a file name.
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> paths;
    for (const std::string_view line : PathLines(bytes)) {
        std::string path = InFolder(line, folder);
        // A file name on disk may be any bytes, so the line is first tried exactly as written and
        // decoded only if no such file exists. The result is not checked again: a path to a
        // missing file is still returned, and the add reports it.
        if (!util::FileExists(path)) {
            // Only the line is decoded: the folder's name is the bytes it has.
            const std::string decoded = PlaylistText(line, utf8Only);
            if (decoded != line) path = InFolder(decoded, folder);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

bool HasPlaylistExtension(std::string_view path) {
    const std::string ext = util::UpperAscii(util::ExtractFileExt(path));
    return ext == ".M3U" || ext == ".M3U8";
}

bool IsPlaylistFile(const std::string& path) {
    std::error_code error;
    // The extension is checked before the disk is touched, and a folder or pipe with a playlist's
    // name is never opened.
    if (!HasPlaylistExtension(path) || !std::filesystem::is_regular_file(tags::PathOf(path), error)) return false;
    std::ifstream in(tags::PathOf(path), std::ios::binary);
    std::string start(kSniffLength, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    if (in.bad()) return false;
    // A file shorter than the buffer leaves NULs at its end, which the test below would take for
    // binary content. An empty file passes.
    start.resize(static_cast<std::size_t>(in.gcount()));
    // Songs and other binary files hold NUL and other control bytes at once;
    // text holds none but TAB, LF and CR.
    return std::none_of(start.begin(), start.end(), [](char c) {
        // As a signed char, a byte from 0x80 up would be negative and count as a control
        // character; text in UTF-8 or a legacy code page must pass.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && !util::IsBlankChar(c)) || byte == 0x7F;
    });
}

TReport ImportList(TTrackList& list, TMp3Cache& cache, const std::string& playlistPath) {
    if (list.Busy()) {
        TReport refused;
        refused.Info = Cause(TMessage::Busy);
        return refused;
    }
    std::ifstream in(tags::PathOf(playlistPath), std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // This catches a file that could not be opened. An empty one gets past it and is reported
    // below as naming no file.
    if (!in && !in.eof()) {
        TReport report;
        report.Add(playlistPath, Cause(TMessage::CannotReadPlaylist).Because(tags::TCause::Errno(errno)));
        return report;
    }
    const bool utf8Only = util::UpperAscii(util::ExtractFileExt(playlistPath)) == ".M3U8";
    const std::vector<std::string> paths = PlaylistPaths(bytes, util::ExtractFilePath(playlistPath), utf8Only);
    if (paths.empty()) {
        TReport report;
        report.Add(playlistPath, Cause(TMessage::PlaylistNamesNoFile));
        return report;
    }
    return AddPaths(list, cache, paths);
}

TReport ImportLists(TTrackList& list, TMp3Cache& cache, std::span<const std::string> playlistPaths) {
    TReport report;
    for (const std::string& path : playlistPaths) {
        if (!HasPlaylistExtension(path)) continue;
        report.Append(ImportList(list, cache, path));
        // Info is set when the list is busy, and the remaining playlists would only be refused
        // too.
        if (!report.Info.Empty()) break;
    }
    return report;
}

// 215 seconds, "A" and "B" give "#EXTINF:215,A - B". With only the title known, the dash stays:
// "#EXTINF:215, - B". With neither, the file's name stands in, shortened.
std::string PlaylistInfoLine(std::int64_t duration, const std::string& artist, const std::string& title,
                             const std::string& fileName) {
    std::string line = std::string(kEntryTag) + std::to_string(duration) + ",";
    if (!artist.empty() || !title.empty()) return line + artist + " - " + title;
    return line + util::Utf8Truncate(util::ExtractFileName(fileName), 30);
}

// Gives row numbers of the full list in either case, so the caller can use them with Path and
// CellText.
std::vector<std::size_t> PlaylistRows(const TTrackList& list, bool shownOnly) {
    std::vector<std::size_t> rows;
    const std::size_t count = shownOnly ? list.ShownCount() : list.RowCount();
    for (std::size_t index = 0; index < count; ++index) rows.push_back(shownOnly ? list.ShownRow(index) : index);
    return rows;
}

std::string BuildPlaylist(const TTrackList& list, TMp3Cache& cache, TReport& report, bool shownOnly) {
    std::string text = std::string(kHeader) + std::string(kLineEnd);
    const std::vector<std::size_t> rows = PlaylistRows(list, shownOnly);
    std::vector<std::string> paths;
    for (const std::size_t row : rows) paths.push_back(list.Path(row));
    // The preloader counts by position in `rows`, not by row number: if rows 4 and 7 are shown,
    // Take(1) is the load of row 7.
    TMp3Preloader preloader(paths);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const std::size_t row = rows[index];
        const std::string& path = list.Path(row);
        std::string info;
        std::string fileName;
        try {
            TMp3Preloader::TLoaded ahead = preloader.Take(index);
            const tags::TMp3& record = cache.GetMp3(path, [&] { return ahead.Get(); });
            info = PlaylistInfoLine(record.Duration(), ShownValue(record, tags::TId3v1Field::Artist).Text,
                                    ShownValue(record, tags::TId3v1Field::Title).Text, record.FileName());
            fileName = util::AbsoluteNormalPath(record.FileName());
        } catch (const std::exception& failure) {
            // A row that cannot be loaded still gets its entry, made from the cells the list
            // shows. Both strings are set anew here, since the failure may have come after `info`
            // was filled.
            report.Add(path, failure);
            info = PlaylistInfoLine(ParseDuration(list.CellText(row, colTime)), list.CellText(row, colArtist),
                                    list.CellText(row, colTitle), path);
            fileName = util::AbsoluteNormalPath(path);
        }
        text += info;
        text += kLineEnd;
        text += fileName;
        text += kLineEnd;
    }
    return text;
}

TReport ExportList(const TTrackList& list, TMp3Cache& cache, const std::string& outPath, bool shownOnly) {
    TReport report;
    // The whole text is ready before the file is replaced, and rows that failed to load do not
    // stop the writing; the report then holds both kinds of failure.
    const std::string text = BuildPlaylist(list, cache, report, shownOnly);
    try {
        tags::ReplaceFileContent(outPath, text);
    } catch (const tags::EMp3Error& e) {
        report.Add(outPath, Cause(TMessage::CannotWritePlaylist).Because(e.Reason()));
    }
    return report;
}

}  // namespace varnel::core
