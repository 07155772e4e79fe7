#pragma once

// The walk over a folder and all its subfolders that the tree add of the
// window and varnel-cli's --recursive share. It finds the ".mp3" files (by
// extension in any letter case, as the folder add does) and hands them over
// a folder at a time, so that a caller on another thread can add rows while
// the walk goes on.
//
// Links to folders are followed, but every folder is entered once: a folder
// is known by its device and inode, so a link back up the tree (a loop) or a
// second link to a folder already walked is passed over. A folder that cannot
// be listed, or whose entries cannot be looked at, is passed over too (as far
// as it hides files) and lands in the returned report with the system's
// reason; the walk goes on with its siblings.
//
// Order: a folder's files first, then its subfolders, each list in natural
// order (util::NaturalLess), so that the same tree always gives the same rows.

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/Report.h"

namespace varnel::core {

// Gets the files of one folder (full paths, in order); never an empty list.
using TFolderFilesFn = std::function<void(std::vector<std::string>&& files)>;

// Walks `root` (a folder, with or without a trailing separator), made
// absolute and normal (util::AbsoluteNormalPath): the files and the report
// name that spelling. Stops early,
// between two folders, once `stop` is requested. A root that cannot be listed
// is reported like any other folder.
TReport WalkMp3Tree(std::string_view root, const TFolderFilesFn& found, std::stop_token stop = {});

// The whole walk as one list (varnel-cli, tests).
std::vector<std::string> FindMp3Tree(std::string_view root, TReport& report);

}  // namespace varnel::core
