/*
 * Loads the MP3 files under the roots on a worker thread and hands them over through a bounded
 * queue. Walk() gathers paths, loads them in batches and queues the records, waiting while the
 * queue is full; Take() empties it from the other side and wakes the worker. Mutex_ guards the
 * queue, Ended_ and Report_. The taker repeats Take() until Done() and then reads Report().
 */
#include "ui/main/TreeWalkThread.h"

#include "core/FolderWalk.h"
#include "core/Mp3Preloader.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace varnel::ui {

namespace {

// Files loaded together: enough to keep the preloader's threads busy, few
// enough that the first rows come at once.
constexpr std::size_t kLoadChunk = 512;
// Loaded files queued under one lock, and the most the queue holds.
constexpr std::size_t kQueueChunk = 64;
constexpr std::size_t kQueueLimit = 16384;

}  // namespace

TTreeWalkThread::TTreeWalkThread(std::vector<std::string> roots)
    : Thread_([this, roots = std::move(roots)](const std::stop_token& stop) { Walk(roots, stop); }) {}

// Thread_ is the last member and so destroyed first: the worker is joined while the mutex and the
// queue still exist.
TTreeWalkThread::~TTreeWalkThread() = default;  // the jthread asks to stop and joins

void TTreeWalkThread::Walk(const std::vector<std::string>& roots, const std::stop_token& stop) {
    core::TReport report;
    std::vector<std::string> found;
    const auto queue = [this, &stop](std::vector<core::TLoadedFile>& files) {
        std::unique_lock lock(Mutex_);
        // False when a stop ends the wait with the queue still full; the chunk is then dropped.
        // The limit is tested before the chunk goes in, so the queue can reach 16383 + 64 = 16447.
        if (Taken_.wait(lock, stop, [this] { return Loaded_.size() < kQueueLimit; }))
            std::move(files.begin(), files.end(), std::back_inserter(Loaded_));
        files.clear();
    };
    const auto load = [&] {
        if (found.empty()) return;
        core::TMp3Preloader preloader(std::move(found));
        found.clear();
        std::vector<core::TLoadedFile> loaded;
        for (std::size_t i = 0; i < preloader.Size() && !stop.stop_requested(); ++i) {
            loaded.push_back({preloader.Path(i), preloader.Take(i)});
            if (loaded.size() >= kQueueChunk) queue(loaded);
        }
        // The rest below a full chunk: of 600 files, nine chunks of 64 are queued above and 24
        // here.
        queue(loaded);
    };
    for (const std::string& root : roots) {
        if (stop.stop_requested()) break;
        report.Append(core::WalkMp3Tree(
            root,
            [&](std::vector<std::string>&& files) {
                found.insert(found.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
                if (found.size() >= kLoadChunk) load();
            },
            stop));
    }
    if (!stop.stop_requested()) load();
    // Also reached after a stop. Report_ and Ended_ change under one lock, so Done() cannot be
    // true before the report is there.
    const std::lock_guard lock(Mutex_);
    Report_ = std::move(report);
    Ended_ = true;
}

void TTreeWalkThread::Cancel() {
    Thread_.request_stop();
    const std::lock_guard lock(Mutex_);
    Loaded_.clear();
}

// Must not lock Mutex_, as Take() calls it with the mutex held.
bool TTreeWalkThread::Cancelled() const { return Thread_.get_stop_token().stop_requested(); }

std::vector<core::TLoadedFile> TTreeWalkThread::Take(std::size_t count) {
    const std::lock_guard lock(Mutex_);
    // Drops a chunk that the worker queued after Cancel() had cleared the queue.
    if (Cancelled()) Loaded_.clear();
    std::vector<core::TLoadedFile> files;
    const std::size_t n = std::min(count, Loaded_.size());
    files.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        files.push_back(std::move(Loaded_.front()));
        Loaded_.pop_front();
    }
    if (n > 0) Taken_.notify_one();
    return files;
}

bool TTreeWalkThread::Done() const {
    const std::lock_guard lock(Mutex_);
    return Ended_ && Loaded_.empty();
}

core::TReport TTreeWalkThread::Report() const {
    const std::lock_guard lock(Mutex_);
    return Report_;
}

}  // namespace varnel::ui
