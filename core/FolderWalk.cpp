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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// -1, 0 or 1: a before, equal to or after b, ignoring case and the value of
// leading zeros.
int NaturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            std::size_t startA = i;
            std::size_t startB = j;
            while (startA + 1 < endA && a[startA] == '0') ++startA;
            while (startB + 1 < endB && b[startB] == '0') ++startB;
            // More significant digits is the larger number; same length
            // compares digit by digit.
            if (endA - startA != endB - startB) return endA - startA < endB - startB ? -1 : 1;
            const int digits = a.substr(startA, endA - startA).compare(b.substr(startB, endB - startB));
            if (digits != 0) return digits < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        const auto x = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto y = static_cast<unsigned char>(UpperAscii(b[j]));
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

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
            Report.Add(folder, std::error_code(error, std::generic_category()).message());
            return;
        }
        const std::string prefix = util::IncludeTrailingSeparator(folder);
        std::vector<std::string> files;
        std::vector<std::pair<std::string, TFolderId>> subfolders;
        const int fd = ::dirfd(dir.get());
        errno = 0;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            const bool mp3Name = util::UpperAscii(util::ExtractFileExt(name)) == ".MP3";
            // A plain file that is no MP3 by name needs no stat; everything
            // else (folders, links, unknown types) is asked about, following
            // links.
            if (entry->d_type == DT_REG && !mp3Name) continue;
            struct stat st {};
            if (::fstatat(fd, entry->d_name, &st, 0) != 0) continue;  // dangling link, vanished
            if (S_ISDIR(st.st_mode)) {
                subfolders.emplace_back(std::string(name), TFolderId{st.st_dev, st.st_ino});
            } else if (S_ISREG(st.st_mode) && mp3Name) {
                files.emplace_back(name);
            }
        }
        dir.reset();  // no descriptor per level is kept open down the tree
        std::sort(files.begin(), files.end(), NaturalLess);
        std::sort(subfolders.begin(), subfolders.end(),
                  [](const auto& x, const auto& y) { return NaturalLess(x.first, y.first); });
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

bool NaturalLess(std::string_view a, std::string_view b) {
    const int order = NaturalCompare(a, b);
    return order != 0 ? order < 0 : a < b;
}

TReport WalkMp3Tree(std::string_view root, const TFolderFilesFn& found, std::stop_token stop) {
    TTreeWalk walk(found, std::move(stop));
    std::string folder(root);
    while (folder.size() > 1 && folder.back() == util::kPathSeparator) folder.pop_back();
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        const int error = errno;
        walk.Report.Add(folder, std::error_code(error, std::generic_category()).message());
    } else if (!S_ISDIR(st.st_mode)) {
        walk.Report.Add(folder, std::error_code(ENOTDIR, std::generic_category()).message());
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
