#pragma once

// The file-system calls by which a tag write changes a file. The write path
// goes through this interface only, so that tests can make any single call
// fail (a full disk on the n-th write, a refused rename, a failing flush)
// without needing a real broken disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace varnel::tags {

// Every call reports failure by throwing std::system_error carrying errno.
class TRewriteIo {
public:
    virtual ~TRewriteIo() = default;

    // Opens an existing file for reading and writing; returns its descriptor.
    virtual int OpenForUpdate(const std::filesystem::path& path) = 0;
    // Creates `path` as a new, empty file with the permissions the process's
    // umask leaves a new file. Fails with EEXIST when anything bears the
    // name, a link included.
    virtual void CreateEmpty(const std::filesystem::path& path) = 0;
    // Creates a new, empty file in `folder`, readable and writable by the
    // owner only, and returns its descriptor. The file has no name until
    // ReplaceWith gives it one, where the file system allows that (so that a
    // process killed half-way leaves nothing behind); otherwise it has a
    // hidden unique name derived from `stem`, which `created` receives
    // (empty for a file without a name). The file stays locked while its
    // descriptor is open, which tells a live one from one left by a killed
    // process.
    virtual int CreateTemporary(const std::filesystem::path& folder, const std::string& stem,
                                std::filesystem::path& created) = 0;
    // Removes from `folder` the named temporary files that killed processes
    // left behind (of this program's naming, and not locked). Never fails.
    virtual void RemoveAbandonedTemporaries(const std::filesystem::path& folder) noexcept { (void)folder; }
    virtual void Close(int fd) noexcept = 0;

    // Reads up to `size` bytes; fewer only at the end of the file.
    virtual std::size_t ReadAt(int fd, void* buffer, std::size_t size, std::int64_t offset) = 0;
    // Writes all `size` bytes or throws.
    virtual void WriteAt(int fd, const void* buffer, std::size_t size, std::int64_t offset) = 0;
    // Copies up to `size` bytes inside the kernel; returns how many it copied,
    // 0 when the file system cannot do that, so the caller reads and writes.
    virtual std::size_t CopyRange(int from, std::int64_t fromOffset, int to, std::int64_t toOffset,
                                  std::size_t size) = 0;
    virtual void Sync(int fd) = 0;
    // Starts writing the file's data to disk without waiting for it, so that
    // a later Sync has less to wait for. Only a hint: it never fails.
    virtual void StartWriteBack(int fd) noexcept { (void)fd; }
    virtual void Truncate(int fd, std::int64_t length) = 0;
    // Makes the file `length` bytes long with the blocks past its present
    // end allocated, so that a later write there cannot fail for want of space.
    virtual void Reserve(int fd, std::int64_t length) = 0;
    virtual struct stat Status(int fd) = 0;
    // Sets the file's modification time (its access time stays).
    virtual void SetModifiedTime(int fd, const struct timespec& time) = 0;
    // Gives `fd` the owner (when the process may) and permission bits of `like`.
    virtual void CopyOwnerAndMode(int fd, const struct stat& like) = 0;
    // Copies the extended attributes of `from` (access lists, desktop tags
    // and ratings ...) to `to`, as far as the file system and the process's
    // rights allow.
    virtual void CopyExtendedAttributes(int from, int to) = 0;

    // Puts the temporary file `fd` (named `created`, or unnamed) in the place
    // of `target` in one step.
    virtual void ReplaceWith(int fd, const std::filesystem::path& created, const std::filesystem::path& target) = 0;
    virtual void Remove(const std::filesystem::path& path) noexcept = 0;
};

}  // namespace varnel::tags
