#include "tags/FileLock.h"

#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace varnel::tags {

namespace {

using TKey = std::pair<dev_t, ino_t>;

TKey KeyOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

int OpenToLock(const std::filesystem::path& path) {
    // Any access mode will do for flock; a file may be writable but not readable.
    for (const int mode : {O_RDONLY, O_WRONLY}) {
        int fd;
        do {
            fd = ::open(path.c_str(), mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EACCES) return fd;
    }
    return -1;
}

enum class TState { Locking, Held, Stale };

// A lock whose file was replaced while it waited is dropped and the path
// tried again; this many times at most, then the file is left unlocked.
constexpr int kAttempts = 100;

}  // namespace

struct TFileLock::TEntry {
    TEntry(TKey key, int fd) : Key(key), Fd(fd) {}
    TKey Key;
    int Fd;
    std::size_t Users = 1;
    TState State = TState::Locking;
};

namespace {

struct TTable {
    std::mutex Mutex;
    std::condition_variable Settled;
    std::map<TKey, std::unique_ptr<TFileLock::TEntry>> Entries;
};

TTable& Table() {
    static TTable table;
    return table;
}

}  // namespace

TFileLock::TFileLock(const std::filesystem::path& path) {
    TTable& table = Table();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = OpenToLock(path);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return;
        }
        std::unique_lock guard(table.Mutex);
        if (const auto found = table.Entries.find(KeyOf(st)); found != table.Entries.end()) {
            // This process locks the file already, or is about to.
            TEntry* entry = found->second.get();
            ++entry->Users;
            table.Settled.wait(guard, [entry] { return entry->State != TState::Locking; });
            Entry_ = entry;
            const bool held = entry->State == TState::Held;
            guard.unlock();
            ::close(fd);
            if (held) return;
            Release();
            continue;
        }
        auto* entry = table.Entries.emplace(KeyOf(st), std::make_unique<TEntry>(KeyOf(st), fd)).first->second.get();
        guard.unlock();
        Entry_ = entry;

        int rc;
        do {
            rc = ::flock(fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        // The process that held the lock may have renamed its new file over
        // the path: the lock is then on a file that has no name any more.
        struct stat now {};
        const bool replaced = rc == 0 && (::stat(path.c_str(), &now) != 0 || KeyOf(now) != entry->Key);
        guard.lock();
        // Without locks on this file system (ENOLCK, EOPNOTSUPP ...) the
        // entry is held all the same: the process's own users still share it.
        entry->State = replaced ? TState::Stale : TState::Held;
        guard.unlock();
        table.Settled.notify_all();
        if (!replaced) return;
        Release();
    }
}

TFileLock::~TFileLock() { Release(); }

TFileLock::TFileLock(TFileLock&& other) noexcept : Entry_(std::exchange(other.Entry_, nullptr)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
    if (this != &other) {
        Release();
        Entry_ = std::exchange(other.Entry_, nullptr);
    }
    return *this;
}

bool TFileLock::Covers(const struct stat& st) const { return Entry_ != nullptr && Entry_->Key == KeyOf(st); }

void TFileLock::Release() noexcept {
    TEntry* entry = std::exchange(Entry_, nullptr);
    if (entry == nullptr) return;
    TTable& table = Table();
    std::unique_ptr<TEntry> last;
    {
        const std::lock_guard guard(table.Mutex);
        if (--entry->Users > 0) return;
        const auto found = table.Entries.find(entry->Key);
        last = std::move(found->second);
        table.Entries.erase(found);
    }
    // Closing the last descriptor of the file description drops the lock.
    ::close(last->Fd);
}

std::size_t TFileLock::HeldCount() {
    TTable& table = Table();
    const std::lock_guard guard(table.Mutex);
    return table.Entries.size();
}

}  // namespace varnel::tags
