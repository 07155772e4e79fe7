#pragma once

// Exclusive advisory locks (flock) on files, so that two saves of one file by
// two processes of this program take turns instead of mixing their work.
// Other programs are not stopped by them, and are not meant to be: files stay
// open to everybody.
//
// flock locks belong to open file descriptions, so two descriptors of one
// process exclude each other too. The locks of one process are therefore kept
// in one table by device and inode: a second lock of a file the process holds
// already shares the first one (counted, from any thread), so that a caller
// holding a file's lock across a load and a save may call a writer that locks
// it again.

#include <filesystem>

#include <sys/stat.h>

namespace varnel::tags {

class TFileLock {
public:
    // Holds nothing.
    TFileLock() = default;
    // Locks the file that `path` names now (a link's target), waiting while
    // another process holds its lock. When that process has meanwhile put a
    // new file in the path's place, the new file is locked instead. Holds
    // nothing when the file cannot be opened (the caller's own open then says
    // why) or when its file system has no such locks.
    explicit TFileLock(const std::filesystem::path& path);
    ~TFileLock();
    TFileLock(TFileLock&& other) noexcept;
    TFileLock& operator=(TFileLock&& other) noexcept;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    bool Held() const { return Entry_ != nullptr; }
    // The locked file is the one `st` describes.
    bool Covers(const struct stat& st) const;
    void Release() noexcept;

    // How many files this process holds locks on (for tests).
    static std::size_t HeldCount();

    // A file of the process's table, shared by its holders.
    struct TEntry;

private:
    TEntry* Entry_ = nullptr;
};

}  // namespace varnel::tags
