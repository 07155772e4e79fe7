#pragma once

// What the window is handed to open, dropped on its list or named on its
// command line, split by kind: folders go to the tree add, playlists to the
// playlist import, the rest to the file add (which takes ".mp3" files only).

#include <span>
#include <string>
#include <vector>

#include "core/Report.h"

namespace varnel::core {

struct TOpenedPaths {
    std::vector<std::string> Files;
    std::vector<std::string> Folders;
    std::vector<std::string> Playlists;
    // The paths that name nothing, with the system's reason.
    TReport Missing;
};

// Each kind keeps the order of `paths`, each path made absolute and normal
// (util::AbsoluteNormalPath); a link counts as what it points to.
TOpenedPaths SortOpenedPaths(std::span<const std::string> paths);

}  // namespace varnel::core
