/*
 * Splits and normalizes paths, lists a folder's files by extension, and renames files without
 * replacing others. The path functions work on text; only AbsoluteNormalPath may ask the system,
 * for the current folder. RenameNoReplace tries the kernel's own exclusive rename first and falls
 * back to RenameByLink where that is not supported. Failed renames are thrown as std::system_error
 * with the errno value and the path concerned.
 */
#include "util/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/TextUtils.h"

namespace varnel::util {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Device and inode together identify a file. A path that cannot be read matches nothing.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

std::string ExtractFileName(std::string_view path) {
    const auto sep = path.rfind(kPathSeparator);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string ExtractFilePath(std::string_view path) {
    const auto sep = path.rfind(kPathSeparator);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

// The dot is part of the result: "a.tar.gz" gives ".gz". Only the file name is searched, so a dot
// in a folder's name does not count.
std::string ExtractFileExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string IncludeTrailingSeparator(std::string_view folder) {
    std::string result(folder);
    if (result.empty() || result.back() != kPathSeparator) result += kPathSeparator;
    return result;
}

// Links are not resolved and nothing needs to exist at the path. In the current folder /a/b,
// "../c" gives "/a/c"; a ".." at the root is dropped. The parts are views into `joined`, which
// must stay unchanged until the result is built.
std::string AbsoluteNormalPath(std::string_view path) {
    if (path.empty()) return {};
    std::string joined;
    if (path.front() != kPathSeparator) {
        std::error_code error;
        const fs::path here = fs::current_path(error);
        if (error) return std::string(path);
        joined = IncludeTrailingSeparator(here.string());
    }
    joined += path;
    std::vector<std::string_view> parts;
    const std::string_view text(joined);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(kPathSeparator, start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return std::string(1, kPathSeparator);
    std::string normal;
    for (const std::string_view part : parts) {
        normal += kPathSeparator;
        normal += part;
    }
    return normal;
}

// `ext` needs its leading dot, since it is compared with what ExtractFileExt returns; ASCII letter
// case is ignored. A folder that cannot be opened gives an empty list.
std::vector<std::string> FindFilesByExt(std::string_view folder, std::string_view ext) {
    const std::string wanted = UpperAscii(ext);
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(fs::path(std::string(folder)), error);
    if (error) return {};
    for (const fs::directory_entry& entry : it) {
        std::string name = entry.path().filename().string();
        if (UpperAscii(ExtractFileExt(name)) != wanted) continue;
        std::error_code statError;
        // The test follows links: a link to a regular file counts, a link to
        // a folder or a dangling link does not.
        if (!entry.is_regular_file(statError) || statError) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return LessIgnoreAsciiCase(a, b); });
    const std::string prefix = IncludeTrailingSeparator(folder);
    for (std::string& name : names) name = prefix + name;
    return names;
}

// lstat does not follow links, so a dangling link counts as existing and its name as taken.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void RenameNoReplace(const std::string& from, const std::string& to) {
    if (from == to) {
        if (!FileExists(from)) ThrowErrno(ENOENT, from);
        return;
    }
    // The check and the rename are one step here, so no file can appear at `to` in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    const int error = errno;
    if (error == EEXIST) {
        // On a file system that ignores letter case, the "other" file may be
        // this very file under its new spelling.
        if (SameFile(from, to) && ::rename(from.c_str(), to.c_str()) == 0) return;
        ThrowErrno(EEXIST, to);
    }
    // These four codes mean that the flag is not supported, which the fallback can handle; others
    // are real failures.
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP && error != EOPNOTSUPP) ThrowErrno(error, from);
    RenameByLink(from, to);
}

void RenameByLink(const std::string& from, const std::string& to) {
    // link refuses a name already in use, which protects `to` without a separate check. For a
    // moment the file has both names.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return;
        // Saved before the new name is taken back, as that call may overwrite errno.
        const int unlinkError = errno;
        ::unlink(to.c_str());
        ThrowErrno(unlinkError, from);
    }
    const int linkError = errno;
    if (linkError == EEXIST) ThrowErrno(EEXIST, to);
    // EPERM is how link reports a file system without hard links, so it leads on to the plain
    // rename.
    if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP) ThrowErrno(linkError, from);
    // No hard links here either: look, then rename. The gap
    // between the two is the best such a file system allows.
    if (FileExists(to)) ThrowErrno(EEXIST, to);
    if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, from);
}

}  // namespace varnel::util
