#pragma once

// M3U playlists: export of every row as an extended M3U file (UTF-8, CR LF,
// absolute paths; a path is written as the bytes of the file's name, which
// need not be UTF-8), import of the entries of the playlists other programs
// write too.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Mp3Cache.h"
#include "core/Report.h"
#include "core/TrackList.h"

namespace varnel::core {

// The text of a playlist file's bytes, as UTF-8: a leading byte-order mark
// dropped; the bytes of an ".m3u8" file (`utf8Only`) taken as UTF-8; those of
// any other taken as UTF-8 when they are valid UTF-8, else decoded as the
// legacy encoding in use reads them (tags/TextDetect.h).
std::string PlaylistText(std::string_view bytes, bool utf8Only);

// The paths a playlist text names, in order: every line that is not blank
// and does not start with "#" (so the header, "#EXTINF:" lines and comments
// are passed over, and a path needs no "#EXTINF:" before it). A path is taken
// as it stands; a relative one is put behind `folder` (the playlist's folder
// with its trailing separator). Line ends CR LF, CR and LF are alike.
std::vector<std::string> ParsePlaylist(std::string_view text, std::string_view folder);

// The paths the bytes of a playlist file name, as ParsePlaylist finds them
// (a leading byte-order mark dropped). A path line is first taken as its own
// bytes, as an export writes a name that is not UTF-8; when no file bears
// that path, the line decoded as PlaylistText decodes (`utf8Only` for an
// ".m3u8" file) is taken instead. Each line is read by itself, so that lines
// of a playlist may differ in their encoding.
std::vector<std::string> PlaylistPaths(std::string_view bytes, std::string_view folder, bool utf8Only);

// ".m3u" or ".m3u8", in any letter case.
bool HasPlaylistExtension(std::string_view path);
// The file at `path` (which exists) may be replaced by a playlist: a regular
// file with a playlist extension whose first bytes read as text.
bool IsPlaylistFile(const std::string& path);

// Adds the entries of one playlist file through the cache (duplicates passed
// over, unloadable and missing files reported and passed over). A playlist
// that cannot be read, or that names no file, is reported.
TReport ImportList(TTrackList& list, TMp3Cache& cache, const std::string& playlistPath);
// Add playlists: imports each chosen file with a playlist extension, in the
// order given; other files are passed over.
TReport ImportLists(TTrackList& list, TMp3Cache& cache, std::span<const std::string> playlistPaths);

// The information line of one entry: "#EXTINF:D,ARTIST - TITLE" when artist
// or title is not empty, else "#EXTINF:D,NAME" with the file name cut to 30
// bytes on a character boundary. Artist and title of a record are its shown
// values (core/ShownValue.h).
std::string PlaylistInfoLine(std::int64_t duration, const std::string& artist, const std::string& title,
                             const std::string& fileName);

// The rows a playlist holds, in list order: every row, or with `shownOnly`
// those the filter shows.
std::vector<std::size_t> PlaylistRows(const TTrackList& list, bool shownOnly);

// The playlist text of the PlaylistRows, each path made absolute. A row
// whose file cannot be loaded is written from its own cells, and reported.
std::string BuildPlaylist(const TTrackList& list, TMp3Cache& cache, TReport& report, bool shownOnly = false);
// Writes BuildPlaylist to `outPath`, replacing its content as a whole
// (tags::ReplaceFileContent). A file that cannot be written is reported, and
// an old playlist there is then left as it was.
TReport ExportList(const TTrackList& list, TMp3Cache& cache, const std::string& outPath, bool shownOnly = false);

}  // namespace varnel::core
