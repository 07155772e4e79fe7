/*
 * Keeps a list of paths in order of last use and weeds out those that cannot be found, working
 * only on the list passed in, so loading and storing it is the caller's part.
 */
#include "core/RecentPlaces.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "util/FileUtils.h"

namespace varnel::core {

std::vector<std::string> RememberPlace(std::vector<std::string> places, std::string_view path) {
    std::string place = util::AbsoluteNormalPath(path);
    if (place.empty()) return places;
    // Entries stored by an older run may not be normal: compared as they
    // would be stored now.
    std::erase_if(places, [&place](const std::string& old) { return util::AbsoluteNormalPath(old) == place; });
    places.insert(places.begin(), std::move(place));
    // With ten kept, a new place makes eleven and the last goes; one already listed leaves ten.
    if (places.size() > kRecentPlacesKept) places.resize(kRecentPlacesKept);
    return places;
}

TReport DropMissingPlaces(std::vector<std::string>& places) {
    TReport report;
    std::erase_if(places, [&report](const std::string& place) {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::path(place), error)) return false;
        // exists() clears the error for a plainly missing path, so ENOENT stands in; a failed
        // lookup, such as a denied folder, keeps its own code.
        report.Add(place, tags::TCause::Errno(error ? error.value() : ENOENT));
        return true;
    });
    return report;
}

}  // namespace varnel::core
