#include "tags/PosixRewriteIo.h"
#include "tags/Reasons.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace varnel::tags {

namespace {

[[noreturn]] void ThrowErrno(TReason what, int error = errno) { throw ESystemFailure(what, error); }

// Names longer than this would, with the hidden prefix and the random suffix,
// pass the 255-byte limit of a file name.
constexpr std::size_t kMaxStemBytes = 200;

constexpr std::string_view kHiddenMarker = ".varnel-";

std::string HiddenName(const std::string& stem, const char* suffix) {
    return "." + stem.substr(0, kMaxStemBytes) + std::string(kHiddenMarker) + suffix;
}

// A name HiddenName gives: mkostemp's six letters and digits, or the eight
// hexadecimal digits of ReplaceWith.
bool IsHiddenName(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return false;
    const std::size_t marker = name.rfind(kHiddenMarker);
    if (marker == std::string_view::npos || marker < 2) return false;
    const std::string_view suffix = name.substr(marker + kHiddenMarker.size());
    const auto all = [suffix](int (*kind)(int)) {
        return std::all_of(suffix.begin(), suffix.end(),
                           [kind](char c) { return kind(static_cast<unsigned char>(c)) != 0; });
    };
    return (suffix.size() == 6 && all(std::isalnum)) || (suffix.size() == 8 && all(std::isxdigit));
}

// Locks a new temporary file for as long as its descriptor is open. A file
// that a cleanup removed in the moment before the lock is not used: false.
bool LockTemporary(int fd) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return true;  // no locks on this file system: nothing removes it either
    struct stat st {};
    return ::fstat(fd, &st) != 0 || st.st_nlink > 0;
}

// Folders already cleaned by this process: a cleanup reads the whole folder,
// which a batch over a large folder must not do for every file.
std::mutex CleanedMutex;
std::set<std::string> Cleaned;

}  // namespace

int TPosixRewriteIo::OpenForUpdate(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowErrno(TReason::CannotOpenForWriting);
    return fd;
}

void TPosixRewriteIo::CreateEmpty(const std::filesystem::path& path) {
    int fd;
    do {
        // 0666: the umask decides, as for any new file.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowErrno(TReason::CannotOpenForWriting);
    ::close(fd);
}

int TPosixRewriteIo::CreateTemporary(const std::filesystem::path& folder, const std::string& stem,
                                     std::filesystem::path& created) {
#ifdef O_TMPFILE
    // An unnamed file can later be linked in through /proc only.
    if (UnnamedTemporaries_ && ::access("/proc/self/fd", X_OK) == 0) {
        int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Locked too, for the moment ReplaceWith gives it a hidden name.
            LockTemporary(fd);
            created.clear();
            return fd;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            ThrowErrno(TReason::CannotCreateTemporary);
    }
#endif
    const std::string full = (folder / HiddenName(stem, "XXXXXX")).native();
    for (;;) {
        std::vector<char> pattern(full.begin(), full.end());
        pattern.push_back('\0');
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) ThrowErrno(TReason::CannotCreateTemporary);
        if (!LockTemporary(fd)) {
            ::close(fd);
            continue;
        }
        created = std::filesystem::path(pattern.data());
        return fd;
    }
}

void TPosixRewriteIo::RemoveAbandonedTemporaries(const std::filesystem::path& folder) noexcept {
    try {
        {
            const std::lock_guard guard(CleanedMutex);
            if (!Cleaned.insert(folder.native()).second) return;
        }
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::filesystem::path& path = it->path();
            if (!IsHiddenName(path.filename().native())) continue;
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
            if (fd < 0) continue;
            struct stat held {};
            struct stat named {};
            // Only a regular file whose lock nobody holds, and still the one
            // the name gives, is removed; while this holds its lock no save
            // can take it up.
            if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
                ::unlink(path.c_str());
            ::close(fd);
        }
    } catch (...) {
        // A folder that cannot be read keeps what it has.
    }
}

void TPosixRewriteIo::Close(int fd) noexcept { ::close(fd); }

std::size_t TPosixRewriteIo::ReadAt(int fd, void* buffer, std::size_t size, std::int64_t offset) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(TReason::CannotRead);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void TPosixRewriteIo::WriteAt(int fd, const void* buffer, std::size_t size, std::int64_t offset) {
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(fd, in + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(TReason::CannotWrite);
        }
        if (n == 0) ThrowErrno(TReason::CannotWrite, ENOSPC);
        done += static_cast<std::size_t>(n);
    }
}

std::size_t TPosixRewriteIo::CopyRange(int from, std::int64_t fromOffset, int to, std::int64_t toOffset,
                                       std::size_t size) {
#ifdef __linux__
    off_t in = static_cast<off_t>(fromOffset);
    off_t out = static_cast<off_t>(toOffset);
    for (;;) {
        ssize_t n = ::copy_file_range(from, &in, to, &out, size, 0);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        // Not offered between these two files: the caller copies through memory.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF) return 0;
        ThrowErrno(TReason::CannotCopyAudio);
    }
#else
    (void)from;
    (void)fromOffset;
    (void)to;
    (void)toOffset;
    (void)size;
    return 0;
#endif
}

void TPosixRewriteIo::Sync(int fd) {
    if (::fsync(fd) != 0) ThrowErrno(TReason::CannotFlush);
}

void TPosixRewriteIo::StartWriteBack(int fd) noexcept {
#ifdef __linux__
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

void TPosixRewriteIo::Truncate(int fd, std::int64_t length) {
    int rc;
    do {
        rc = ::ftruncate(fd, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) ThrowErrno(TReason::CannotSetLength);
}

void TPosixRewriteIo::Reserve(int fd, std::int64_t length) {
    // Only the growth needs new blocks; the file's own are there already.
    const auto size = static_cast<std::int64_t>(Status(fd).st_size);
    if (length <= size) return;
    int rc = ::posix_fallocate(fd, static_cast<off_t>(size), static_cast<off_t>(length - size));
    if (rc == EOPNOTSUPP || rc == EINVAL) {
        // Without allocation support, only extending the length is possible;
        // a full disk then shows up at the write itself.
        Truncate(fd, length);
        return;
    }
    if (rc != 0) ThrowErrno(TReason::CannotMakeRoom, rc);
}

struct stat TPosixRewriteIo::Status(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowErrno(TReason::CannotReadStatus);
    return st;
}

void TPosixRewriteIo::SetModifiedTime(int fd, const struct timespec& time) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, time};
    if (::futimens(fd, times) != 0) throw std::system_error(errno, std::generic_category());
}

void TPosixRewriteIo::CopyOwnerAndMode(int fd, const struct stat& like) {
    struct stat now = Status(fd);
    if (now.st_uid != like.st_uid || now.st_gid != like.st_gid) {
        // Only a privileged process may give a file away; a plain user keeps
        // the new file as their own, which they are anyway.
        if (::fchown(fd, like.st_uid, like.st_gid) != 0) {
            if (errno != EPERM) ThrowErrno(TReason::CannotGiveOwner);
            // The group alone is allowed when the user belongs to it.
            if (::fchown(fd, static_cast<uid_t>(-1), like.st_gid) != 0 && errno != EPERM)
                ThrowErrno(TReason::CannotGiveGroup);
        }
    }
    if (::fchmod(fd, like.st_mode & 07777) != 0) {
        const int error = errno;
        // File systems without permission bits (FAT on a memory stick) refuse
        // the change but give every file the same mode anyway.
        const bool same = (Status(fd).st_mode & 07777) == (like.st_mode & 07777);
        if (!same || (error != EPERM && error != EOPNOTSUPP)) ThrowErrno(TReason::CannotGivePermissions, error);
    }
}

void TPosixRewriteIo::CopyExtendedAttributes(int from, int to) {
#ifdef __linux__
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0) return;  // none, or a file system without them
    std::vector<char> names(static_cast<std::size_t>(size));
    size = ::flistxattr(from, names.data(), names.size());
    if (size <= 0) return;
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0) continue;
        value.resize(static_cast<std::size_t>(length));
        const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
        if (got < 0) continue;
        // Attributes only a privileged process may set (security labels)
        // stay as the system gives them to a new file.
        if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0 && errno != EPERM &&
            errno != ENOTSUP && errno != EACCES)
            ThrowErrno(TReason::CannotCopyAttributes);
    }
#else
    (void)from;
    (void)to;
#endif
}

void TPosixRewriteIo::ReplaceWith(int fd, const std::filesystem::path& created, const std::filesystem::path& target) {
    if (!created.empty()) {
        if (::rename(created.c_str(), target.c_str()) != 0) ThrowErrno(TReason::CannotReplace);
        return;
    }
    // Give the unnamed file a hidden name next to the target, then rename
    // that over the target: the name exists only for this moment.
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        const std::filesystem::path name = target.parent_path() / HiddenName(target.filename().native(), suffix);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST && attempt < 100) continue;
            ThrowErrno(TReason::CannotName);
        }
        if (::rename(name.c_str(), target.c_str()) != 0) {
            const int error = errno;
            ::unlink(name.c_str());
            ThrowErrno(TReason::CannotReplace, error);
        }
        return;
    }
}

void TPosixRewriteIo::Remove(const std::filesystem::path& path) noexcept { ::unlink(path.c_str()); }

}  // namespace varnel::tags
