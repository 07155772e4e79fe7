/*
 * Creates temporary files, fills them and renames them over their targets, or updates files in
 * place, throwing on most failures. A temporary's descriptor must stay open until ReplaceWith: it
 * holds the lock that keeps cleanup away.
 */
#pragma once

#include "tags/RewriteIo.h"

namespace varnel::tags {

// The real file system, through the POSIX calls.
class TPosixRewriteIo : public TRewriteIo {
public:
    // Without unnamed temporaries every temporary file has a hidden name from
    // the start, as on file systems that cannot create unnamed files.
    explicit TPosixRewriteIo(bool unnamedTemporaries = true) : UnnamedTemporaries_(unnamedTemporaries) {}

    int OpenForUpdate(const std::filesystem::path& path) override;
    void CreateEmpty(const std::filesystem::path& path) override;
    // An empty created means an unnamed file, which is lost if fd closes before ReplaceWith links
    // it.
    int CreateTemporary(const std::filesystem::path& folder, const std::string& stem,
                        std::filesystem::path& created) override;
    // Scans a folder once per process; later calls return at once.
    void RemoveAbandonedTemporaries(const std::filesystem::path& folder) noexcept override;
    void Close(int fd) noexcept override;
    std::size_t ReadAt(int fd, void* buffer, std::size_t size, std::int64_t offset) override;
    void WriteAt(int fd, const void* buffer, std::size_t size, std::int64_t offset) override;
    // May copy less than size; 0 means the source ended or the caller must copy through memory.
    std::size_t CopyRange(int from, std::int64_t fromOffset, int to, std::int64_t toOffset, std::size_t size) override;
    void Sync(int fd) override;
    void StartWriteBack(int fd) noexcept override;
    void Truncate(int fd, std::int64_t length) override;
    // Never shrinks: at 1000 bytes, length 1500 allocates 500 from offset 1000, and 800 does
    // nothing.
    void Reserve(int fd, std::int64_t length) override;
    struct stat Status(int fd) override;
    void SetModifiedTime(int fd, const struct timespec& time) override;
    void CopyOwnerAndMode(int fd, const struct stat& like) override;
    void CopyExtendedAttributes(int from, int to) override;
    void ReplaceWith(int fd, const std::filesystem::path& created, const std::filesystem::path& target) override;
    void Remove(const std::filesystem::path& path) noexcept override;

private:
    bool UnnamedTemporaries_;
};

}  // namespace varnel::tags
