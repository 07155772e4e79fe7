#include "core/Mp3Preloader.h"
#include "core/Mp3Cache.h"
#include "core/ParallelFor.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace varnel::core {

using tags::TMp3;

namespace {

// Indices a worker claims at once: few enough to keep the order of loading
// close to the order of taking, enough to keep the claims cheap.
constexpr std::size_t kChunk = 8;
// Indices and the consumer's position fit 32 bits with room for the
// position that releases every worker at the end.
constexpr std::size_t kMaxPaths = std::numeric_limits<std::uint32_t>::max() / 4;
constexpr std::uint32_t kNobodyWaits = std::numeric_limits<std::uint32_t>::max();

TMp3Preloader::TLoaded Load(const std::string& path, tags::TLoadMode mode) {
    TMp3Preloader::TLoaded loaded;
    try {
        loaded.Record = std::make_unique<TMp3>(path, mode);
    } catch (...) {
        loaded.Failure = std::current_exception();
    }
    return loaded;
}

}  // namespace

std::unique_ptr<TMp3> TMp3Preloader::TLoaded::Get() {
    if (Failure) std::rethrow_exception(Failure);
    return std::move(Record);
}

std::unique_ptr<TMp3> TMp3Preloader::TLoaded::Fresh(const std::string& path, tags::TLoadMode mode) {
    if (Record && !FileChangedOnDisk(*Record)) return std::move(Record);
    return std::make_unique<TMp3>(path, mode);
}

TMp3Preloader::TMp3Preloader(std::vector<std::string> paths, unsigned threads, std::size_t window, tags::TLoadMode mode)
    : Paths_(std::move(paths)),
      Slots_(Paths_.size()),
      Window_(std::max(window, 2 * kChunk)),
      Mode_(mode),
      WakeAt_(kNobodyWaits) {
    if (Paths_.size() >= kMaxPaths || Window_ >= kMaxPaths) throw std::length_error("too many files to load ahead");
    if (threads == 0) threads = WorkerThreads();
    const auto count = std::min<std::size_t>(threads, (Paths_.size() + kChunk - 1) / kChunk);
    try {
        for (std::size_t i = 0; i < count; ++i) Workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // No further threads to be had: the ones started (if any) load
        // everything; without any, Take() loads.
    }
}

TMp3Preloader::~TMp3Preloader() {
    {
        const std::lock_guard lock(GateMutex_);
        Stopping_.store(true);
        Consumed_.store(static_cast<std::uint32_t>(2 * kMaxPaths));
    }
    Gate_.notify_all();
    Workers_.clear();
}

void TMp3Preloader::Discard(std::unique_ptr<TMp3> record) {
    if (!record) return;
    if (Workers_.empty()) return;  // destroyed here
    const std::lock_guard lock(DiscardedMutex_);
    Discarded_.push_back(std::move(record));
    AnyDiscarded_.store(true, std::memory_order_release);
}

void TMp3Preloader::Work() {
    const std::size_t size = Paths_.size();
    while (!Stopping_.load(std::memory_order_relaxed)) {
        if (AnyDiscarded_.load(std::memory_order_acquire)) {
            std::vector<std::unique_ptr<TMp3>> discarded;
            {
                const std::lock_guard lock(DiscardedMutex_);
                discarded.swap(Discarded_);
                AnyDiscarded_.store(false, std::memory_order_relaxed);
            }
        }
        const std::size_t first = NextToLoad_.fetch_add(kChunk);
        if (first >= size) return;
        const std::size_t last = std::min(first + kChunk, size);
        for (std::size_t index = first; index < last; ++index) {
            if (index >= Consumed_.load(std::memory_order_acquire) + Window_) {
                // Sleep until half the window is free, so that one wake-up
                // gives room for many records rather than for one; rounded up
                // to a quarter window, so that the sleepers share a few
                // thresholds and one wake-up serves them all. The wish is
                // stated before the count is looked at, and the consumer
                // stores the count before it looks at the wish: one of the
                // two sees the other.
                const std::size_t quarter = Window_ / 4;
                const auto need =
                    static_cast<std::uint32_t>((index + 1 - Window_ / 2 + quarter - 1) / quarter * quarter);
                std::unique_lock lock(GateMutex_);
                for (;;) {
                    WakeAt_.store(std::min(WakeAt_.load(std::memory_order_relaxed), need));
                    if (Stopping_.load() || Consumed_.load() >= need) break;
                    Gate_.wait(lock);
                }
            }
            if (Stopping_.load(std::memory_order_relaxed)) return;
            Slots_[index].Loaded = Load(Paths_[index], Mode_);
            Slots_[index].Ready.store(1, std::memory_order_release);
            Slots_[index].Ready.notify_one();
        }
    }
}

TMp3Preloader::TLoaded TMp3Preloader::Take(std::size_t index) {
    if (Workers_.empty()) return Load(Paths_[index], Mode_);
    TSlot& slot = Slots_[index];
    slot.Ready.wait(0, std::memory_order_acquire);
    TLoaded loaded = std::move(slot.Loaded);
    const auto consumed = static_cast<std::uint32_t>(index + 1);
    Consumed_.store(consumed);
    if (consumed >= WakeAt_.load()) {
        {
            const std::lock_guard lock(GateMutex_);
            WakeAt_.store(kNobodyWaits);
        }
        Gate_.notify_all();
    }
    return loaded;
}

}  // namespace varnel::core
