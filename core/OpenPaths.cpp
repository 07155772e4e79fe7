/*
 * Asks the file system once for each path and puts it in exactly one list, testing for a folder
 * before the extension, so a folder named like a playlist still counts as a folder.
 */
#include "core/OpenPaths.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "core/M3uPlaylist.h"
#include "util/FileUtils.h"

namespace varnel::core {

TOpenedPaths SortOpenedPaths(std::span<const std::string> paths) {
    TOpenedPaths sorted;
    for (const std::string& typed : paths) {
        const std::string path = util::AbsoluteNormalPath(typed);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            // Copied before a later call can overwrite errno.
            const int error = errno;
            sorted.Missing.Add(path, tags::TCause::Errno(error));
        } else if (S_ISDIR(st.st_mode)) {
            sorted.Folders.push_back(path);
        } else if (HasPlaylistExtension(path)) {
            sorted.Playlists.push_back(path);
        } else {
            sorted.Files.push_back(path);
        }
    }
    return sorted;
}

}  // namespace varnel::core
