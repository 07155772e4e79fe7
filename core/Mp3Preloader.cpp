#include "core/Mp3Preloader.h"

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

TMp3Preloader::TMp3Preloader(std::vector<std::string> paths, unsigned threads, std::size_t window, tags::TLoadMode mode)
    : Paths_(std::move(paths)), Slots_(Paths_.size()), Window_(std::max(window, 2 * kChunk)), Mode_(mode) {
    if (Paths_.size() >= kMaxPaths || Window_ >= kMaxPaths) throw std::length_error("too many files to load ahead");
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const auto count = std::min<std::size_t>(threads, (Paths_.size() + kChunk - 1) / kChunk);
    try {
        for (std::size_t i = 0; i < count; ++i) Workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // No further threads to be had: the ones started (if any) load
        // everything; without any, Take() loads.
    }
}

TMp3Preloader::~TMp3Preloader() {
    Stopping_.store(true);
    Consumed_.store(static_cast<std::uint32_t>(2 * kMaxPaths));
    Consumed_.notify_all();
    Workers_.clear();
}

void TMp3Preloader::Work() {
    const std::size_t size = Paths_.size();
    while (!Stopping_.load(std::memory_order_relaxed)) {
        const std::size_t first = NextToLoad_.fetch_add(kChunk);
        if (first >= size) return;
        const std::size_t last = std::min(first + kChunk, size);
        for (std::size_t index = first; index < last; ++index) {
            std::uint32_t consumed = Consumed_.load(std::memory_order_acquire);
            if (index >= consumed + Window_) {
                // Sleep until half the window is free, so that one wake-up
                // gives room for many records rather than for one.
                while (index >= consumed + Window_ / 2) {
                    Consumed_.wait(consumed);
                    consumed = Consumed_.load(std::memory_order_acquire);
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
    // Publishing once a chunk, not once a record, spares the workers a
    // wake-up per record. Half the window is at least a chunk, so the record
    // the consumer waits for is always one a worker may load.
    if ((index + 1) % kChunk == 0 || index + 1 == Paths_.size()) {
        Consumed_.store(static_cast<std::uint32_t>(index + 1), std::memory_order_release);
        Consumed_.notify_all();
    }
    return loaded;
}

}  // namespace varnel::core
