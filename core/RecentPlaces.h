#pragma once

// The folders and playlists the user opened last, for the window's list of
// recent places: most recent first, each place once, a short list.

#include <string>
#include <string_view>
#include <vector>

#include "core/Report.h"

namespace varnel::core {

inline constexpr std::size_t kRecentPlacesKept = 10;

// `places` with `path` (made absolute and normal) in front, its older entry
// gone, and the oldest past kRecentPlacesKept dropped.
std::vector<std::string> RememberPlace(std::vector<std::string> places, std::string_view path);

// Drops from `places` those that no longer exist, each reported with the
// system's reason.
TReport DropMissingPlaces(std::vector<std::string>& places);

}  // namespace varnel::core
