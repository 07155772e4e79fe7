/*
 * Runs the slow last step of file rewrites on worker threads and hands the outcomes back in the
 * order of arrival. Defer puts one shared job in both Pending_ and ToRun_; a worker takes it from
 * ToRun_, finishes it without the lock and marks it Done, while CompleteOldest waits for the front
 * of Pending_. Mutex_ guards both deques and each job's result.
 */
#include "tags/CommitQueue.h"

#include <algorithm>
#include <stdexcept>

namespace varnel::tags {

TCommitQueue::TCommitQueue(TRewriteIo& io, std::size_t maxInFlight, std::size_t workers)
    : Io_(io), MaxInFlight_(std::max<std::size_t>(maxInFlight, 1)), WorkerLimit_(std::max<std::size_t>(workers, 1)) {}

TCommitQueue::~TCommitQueue() {
    {
        const std::lock_guard lock(Mutex_);
        Stopping_ = true;
        // Not begun: dropping them removes their new files.
        ToRun_.clear();
    }
    WorkReady_.notify_all();
    for (std::thread& worker : Workers_) worker.join();
}

std::size_t TCommitQueue::Pending() const {
    const std::lock_guard lock(Mutex_);
    return Pending_.size();
}

void TCommitQueue::Defer(std::unique_ptr<TFileRewrite> file, TOnCommitted onCommitted) {
    auto job = std::make_shared<TJob>();
    job->File = std::move(file);
    job->OnCommitted = std::move(onCommitted);
    {
        const std::lock_guard lock(Mutex_);
        // Finished jobs count too: a slot frees only in CompleteOldest.
        if (Pending_.size() >= MaxInFlight_) throw std::logic_error("commit queue is full");
        Pending_.push_back(job);
        ToRun_.push_back(std::move(job));
        // A worker per file in flight, up to the limit; idle ones wait.
        if (Workers_.size() < std::min(WorkerLimit_, Pending_.size())) Workers_.emplace_back([this] { Work(); });
    }
    WorkReady_.notify_one();
}

void TCommitQueue::Work() {
    for (;;) {
        std::shared_ptr<TJob> job;
        {
            std::unique_lock lock(Mutex_);
            WorkReady_.wait(lock, [this] { return Stopping_ || !ToRun_.empty(); });
            // Reached only when stopping; a job already taken is finished first, so the
            // destructor's join waits for it.
            if (ToRun_.empty()) return;
            job = std::move(ToRun_.front());
            ToRun_.pop_front();
        }
        TRewriteMethod method = TRewriteMethod::Replaced;
        std::exception_ptr failure;
        try {
            method = job->File->FinishReplacement();
        } catch (...) {
            // An exception leaving the thread would terminate the process, so it is kept for
            // CompleteOldest to rethrow.
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(Mutex_);
            job->Method = method;
            job->Failure = failure;
            job->Done = true;
        }
        JobDone_.notify_all();
    }
}

void TCommitQueue::CompleteOldest(bool notify) {
    std::shared_ptr<TJob> job;
    {
        std::unique_lock lock(Mutex_);
        if (Pending_.empty()) throw std::logic_error("no commit is pending");
        job = Pending_.front();
        // Waits for the front job even when later ones are done, which keeps the order.
        JobDone_.wait(lock, [&job] { return job->Done; });
        Pending_.pop_front();
    }
    // The file (and its original's descriptor) goes at the end of this call.
    const std::unique_ptr<TFileRewrite> file = std::move(job->File);
    // The job is popped already, so after a failure the next call moves on to the next file.
    if (job->Failure) std::rethrow_exception(job->Failure);
    if (notify && job->OnCommitted) job->OnCommitted(*file, job->Method);
}

}  // namespace varnel::tags
