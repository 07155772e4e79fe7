#pragma once

// The commands that fill the track list. Each goes through the record cache,
// passes over files that are already listed, and goes on past a file that
// cannot be loaded: such files are gathered in the returned report, to be
// shown once. Every path is made absolute and normal as it comes in
// (util::AbsoluteNormalPath): rows, reports and the rename journal name that
// spelling. While the list is busy (a batch or a rename runs) they add
// nothing and return a report whose Info says so.

#include <span>
#include <string>
#include <string_view>

#include "core/Mp3Cache.h"
#include "core/Mp3Preloader.h"
#include "core/Report.h"
#include "core/TrackList.h"

namespace varnel::core {

// Adds the files of `paths` in order, whatever their extension; the loading
// runs on worker threads ahead of the in-order adding. The shared step of the
// add commands, the playlist commands of the command-line tool and the
// benchmark.
TReport AddPaths(TTrackList& list, TMp3Cache& cache, std::span<const std::string> paths);

// Rows for `paths` in order, duplicates passed over, without reading a file:
// their cells stay empty. For the command-line tool's rename, whose plan
// loads each file as far as its mask needs and refuses the ones that cannot
// be loaded, with the reason an add would give.
TReport AddUnloaded(TTrackList& list, std::span<const std::string> paths);

// A file loaded ahead on another thread than the list's (the window's tree
// add loads on its worker thread, so that its GUI thread only adds rows).
struct TLoadedFile {
    std::string Path;
    TMp3Preloader::TLoaded Loaded;
};
// Adds the records loaded ahead, in order, as AddPaths adds each file once
// loaded: through the cache, duplicates passed over, failures reported.
TReport AddLoaded(TTrackList& list, TMp3Cache& cache, std::span<TLoadedFile> files);

// Add files: the chosen files whose extension is ".mp3" in any letter case,
// in the order given; others are passed over without a word.
TReport AddFiles(TTrackList& list, TMp3Cache& cache, std::span<const std::string> paths);

// Add folder: the ".mp3" files of `folder` (not of its subfolders), sorted by
// name without regard to letter case.
TReport AddFolder(TTrackList& list, TMp3Cache& cache, std::string_view folder);

// Add folder with its subfolders: the ".mp3" files of the whole tree
// (core/FolderWalk.h), added a folder at a time; folders that cannot be
// listed are in the report beside the files that cannot be loaded.
TReport AddTree(TTrackList& list, TMp3Cache& cache, std::string_view root);

// Remove the focused row, clear the list: refused while busy.
TReport RemoveFocusedRow(TTrackList& list);
TReport ClearList(TTrackList& list);

}  // namespace varnel::core
