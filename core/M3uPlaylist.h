#pragma once

// Extended M3U playlists: export of every row, import of every entry. The
// files are UTF-8 text with CR LF line ends; a path is taken as written and
// must be absolute.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Mp3Cache.h"
#include "core/Report.h"
#include "core/TrackList.h"

namespace varnel::core {

// The paths a playlist text names, in order, as the import reads them: the
// header line must be exactly "#EXTM3U"; each "#EXTINF:" line starts an
// entry whose path is the text up to the next "#EXTINF:" line, trimmed and
// cleaned of HTML tags; reading stops at the first entry whose path is not
// absolute. Line ends CR LF, CR and LF are alike.
std::vector<std::string> ParsePlaylist(std::string_view text);

// Adds the entries of one playlist file through the cache (duplicates passed
// over, unloadable files reported and passed over). A playlist that cannot
// be read is reported.
TReport ImportList(TTrackList& list, TMp3Cache& cache, const std::string& playlistPath);
// Add playlists: imports each chosen file whose extension is ".m3u" in any
// letter case, in the order given; other files are passed over.
TReport ImportLists(TTrackList& list, TMp3Cache& cache, std::span<const std::string> playlistPaths);

// The information line of one entry: "#EXTINF:D,ARTIST - TITLE" when artist
// or title is not empty, else "#EXTINF:D,NAME" with the file name cut to 30
// bytes on a character boundary.
std::string PlaylistInfoLine(std::int64_t duration, const std::string& artist, const std::string& title,
                             const std::string& fileName);

// The playlist text of every row in list order. A row whose file cannot be
// loaded is written from its own cells, and reported.
std::string BuildPlaylist(const TTrackList& list, TMp3Cache& cache, TReport& report);
// Writes BuildPlaylist to `outPath`, replacing its content as a whole
// (tags::ReplaceFileContent). A file that cannot be written is reported, and
// an old playlist there is then left as it was.
TReport ExportList(const TTrackList& list, TMp3Cache& cache, const std::string& outPath);

}  // namespace varnel::core
