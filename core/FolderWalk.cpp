#include "core/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <set>
#include <system_error>
#include <utility>

#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {

namespace {

struct TFolderId {
    dev_t Device;
    ino_t Inode;
    auto operator<=>(const TFolderId&) const = default;
};

struct TDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

class TTreeWalk {
public:
    TTreeWalk(const TFolderFilesFn& found, std::stop_token stop) : Found_(found), Stop_(std::move(stop)) {}

    void Folder(const std::string& folder, const TFolderId& id) {
        if (Stop_.stop_requested()) return;
        if (!Entered_.insert(id).second) return;  // a loop, or a second way in
        std::unique_ptr<DIR, TDirCloser> dir(::opendir(folder.c_str()));
        if (!dir) {
            const int error = errno;
            Report.Add(folder, tags::TCause::Errno(error));
            return;
        }
        const std::string prefix = util::IncludeTrailingSeparator(folder);
        std::vector<std::string> files;
        std::vector<std::pair<std::string, TFolderId>> subfolders;
        const int fd = ::dirfd(dir.get());
        int entryError = 0;  // the first entry that could not be looked at
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            const bool mp3Name = util::UpperAscii(util::ExtractFileExt(name)) == ".MP3";
            // A plain file needs no stat (its load says what is wrong with
            // it); everything else (folders, links, unknown types) is asked
            // about, following links.
            if (entry->d_type == DT_REG) {
                if (mp3Name) files.emplace_back(name);
                continue;
            }
            struct stat st {};
            if (::fstatat(fd, entry->d_name, &st, 0) != 0) {
                // A dangling link or a file gone meanwhile is nothing to add;
                // a folder whose names can be read but not looked up (no
                // search permission) hides its files, and the user is told.
                const int error = errno;
                if (error != ENOENT && error != ENOTDIR && error != ELOOP && entryError == 0) entryError = error;
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                subfolders.emplace_back(std::string(name), TFolderId{st.st_dev, st.st_ino});
            } else if (S_ISREG(st.st_mode) && mp3Name) {
                files.emplace_back(name);
            }
        }
        dir.reset();  // no descriptor per level is kept open down the tree
        if (entryError != 0) Report.Add(folder, tags::TCause::Errno(entryError));
        std::sort(files.begin(), files.end(), util::NaturalLess);
        std::sort(subfolders.begin(), subfolders.end(),
                  [](const auto& x, const auto& y) { return util::NaturalLess(x.first, y.first); });
        if (!files.empty()) {
            for (std::string& file : files) file.insert(0, prefix);
            Found_(std::move(files));
        }
        for (const auto& [name, subId] : subfolders) Folder(prefix + name, subId);
    }

    TReport Report;

private:
    const TFolderFilesFn& Found_;
    std::stop_token Stop_;
    std::set<TFolderId> Entered_;
};

}  // namespace

TReport WalkMp3Tree(std::string_view root, const TFolderFilesFn& found, std::stop_token stop) {
    TTreeWalk walk(found, std::move(stop));
    const std::string folder = util::AbsoluteNormalPath(root);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        const int error = errno;
        walk.Report.Add(folder, tags::TCause::Errno(error));
    } else if (!S_ISDIR(st.st_mode)) {
        walk.Report.Add(folder, tags::TCause::Errno(ENOTDIR));
    } else {
        walk.Folder(folder, TFolderId{st.st_dev, st.st_ino});
    }
    return std::move(walk.Report);
}

std::vector<std::string> FindMp3Tree(std::string_view root, TReport& report) {
    std::vector<std::string> all;
    report.Append(WalkMp3Tree(root, [&all](std::vector<std::string>&& files) {
        all.insert(all.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    }));
    return all;
}

}  // namespace varnel::core
