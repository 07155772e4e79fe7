#pragma once

// Loads the records of a long list of paths on worker threads, a bounded
// window ahead of the one thread that consumes them in order. The consumer
// hands each result to TMp3Cache::GetMp3 as its loader, so rows, cache order
// and reports come out exactly as loading the files one by one gives.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tags/Mp3Classes.h"

namespace varnel::core {

class TMp3Preloader {
public:
    // Starts loading at once. `threads` 0 picks WorkerThreads().
    // `window` (at least 16) bounds how far loading runs ahead of taking.
    // Each file is loaded in `mode` (tags::TLoadMode).
    explicit TMp3Preloader(std::vector<std::string> paths, unsigned threads = 0, std::size_t window = 256,
                           tags::TLoadMode mode = tags::TLoadMode::Whole);
    ~TMp3Preloader();  // stops the workers and waits for them
    TMp3Preloader(const TMp3Preloader&) = delete;
    TMp3Preloader& operator=(const TMp3Preloader&) = delete;

    std::size_t Size() const { return Paths_.size(); }
    const std::string& Path(std::size_t index) const { return Paths_[index]; }
    struct TLoaded {
        std::unique_ptr<tags::TMp3> Record;  // null when the load failed
        std::exception_ptr Failure;
        // The record, or the load's failure rethrown.
        std::unique_ptr<tags::TMp3> Get();
        // The record when its file still has the size and time it was loaded
        // with: the record a load now would give. Otherwise (changed since,
        // or the load failed) `path` loaded now in `mode`, which throws when
        // it cannot be loaded.
        std::unique_ptr<tags::TMp3> Fresh(const std::string& path, tags::TLoadMode mode = tags::TLoadMode::Whole);
    };
    // Waits for the result of path `index` and hands it over. Every index must
    // be taken, once, in increasing order, whether or not its record is used:
    // taking moves the loading window on.
    TLoaded Take(std::size_t index);
    // Has a record the consumer is done with destroyed on a worker: freeing
    // a record's many small blocks is work the consumer need not wait for.
    void Discard(std::unique_ptr<tags::TMp3> record);

private:
    struct TSlot {
        TLoaded Loaded;  // written by one worker before Ready, read by the consumer after
        // 32-bit atomics wait on the futex itself; other sizes go through
        // the library's shared waiter table.
        std::atomic<std::uint32_t> Ready{0};
    };
    void Work();

    std::vector<std::string> Paths_;
    std::vector<TSlot> Slots_;
    std::size_t Window_;
    tags::TLoadMode Mode_;
    // Workers claim a few consecutive indices at a time. One whose index is a
    // window or more ahead of the consumer sleeps on Gate_ until half the
    // window is free; WakeAt_ is the least count of taken records that some
    // sleeper waits for, so that the consumer wakes them once per half window
    // rather than once per record.
    std::atomic<std::size_t> NextToLoad_{0};
    std::atomic<std::uint32_t> Consumed_{0};
    std::atomic<std::uint32_t> WakeAt_;
    std::atomic<bool> Stopping_{false};
    std::mutex GateMutex_;
    std::condition_variable Gate_;
    std::mutex DiscardedMutex_;
    std::vector<std::unique_ptr<tags::TMp3>> Discarded_;
    std::atomic<bool> AnyDiscarded_{false};
    std::vector<std::jthread> Workers_;
};

}  // namespace varnel::core
