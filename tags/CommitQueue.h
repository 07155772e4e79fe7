#pragma once

// The slow part of saves that go through a new file -- writing it, flushing
// it to disk and renaming it over the original -- runs on worker threads, so
// that one file's flush overlaps with preparing the next and the flushes of
// several files share the file system's commits. At most a fixed number of files are in
// flight; each one's outcome is handed back on the calling thread, in the
// order the files were handed over, and only then does the caller learn that
// the file was written.
//
// Every guarantee of a single save holds per file: the rename follows the
// flush of the new file; a failure leaves the original as it was and no new
// file behind; a killed process leaves the old file or the new one.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tags/FileRewrite.h"
#include "tags/RewriteIo.h"

namespace varnel::tags {

class TCommitQueue {
public:
    // Flushes that wait together share the file system's commits: more in
    // flight is faster, up to about this many, on a loaded disk.
    static constexpr std::size_t kDefaultInFlight = 32;
    static constexpr std::size_t kDefaultWorkers = 16;
    // Runs on the calling thread once the file is on disk (as `method` says).
    using TOnCommitted = std::function<void(const TFileRewrite& file, TRewriteMethod method)>;

    // `io` must outlive the queue: the deferred files use it until done.
    explicit TCommitQueue(TRewriteIo& io, std::size_t maxInFlight = kDefaultInFlight,
                          std::size_t workers = kDefaultWorkers);
    // Waits for the flushes under way. Files still pending are dropped
    // uncompleted: those not yet renamed keep their original, and no
    // TOnCommitted runs.
    ~TCommitQueue();
    TCommitQueue(const TCommitQueue&) = delete;
    TCommitQueue& operator=(const TCommitQueue&) = delete;

    TRewriteIo& Io() const { return Io_; }
    // Handed over and not yet completed.
    std::size_t Pending() const;
    bool Full() const { return Pending() >= MaxInFlight_; }

    // Takes a file whose BeginCommit returned nothing. Throws
    // std::logic_error when the queue is full.
    void Defer(std::unique_ptr<TFileRewrite> file, TOnCommitted onCommitted);

    // Waits for the oldest pending file and completes it here: its
    // TOnCommitted runs, unless `notify` is false (for a caller whose
    // callback refers to something that may be gone). A failure is thrown
    // (EMp3Error naming the file) and nothing runs. A refused rename was
    // followed by the rewrite in place on the worker already, as
    // TFileRewrite::Commit would do, so a file's lock never waits for the
    // caller.
    void CompleteOldest(bool notify = true);

private:
    struct TJob {
        std::unique_ptr<TFileRewrite> File;
        TOnCommitted OnCommitted;
        bool Done = false;
        TRewriteMethod Method = TRewriteMethod::Replaced;
        std::exception_ptr Failure;
    };
    void Work();

    TRewriteIo& Io_;
    std::size_t MaxInFlight_;
    std::size_t WorkerLimit_;
    mutable std::mutex Mutex_;
    std::condition_variable WorkReady_;
    std::condition_variable JobDone_;
    std::deque<std::shared_ptr<TJob>> Pending_;  // oldest first
    std::deque<std::shared_ptr<TJob>> ToRun_;    // not yet taken by a worker
    std::vector<std::thread> Workers_;           // started as work arrives
    bool Stopping_ = false;
};

}  // namespace varnel::tags
