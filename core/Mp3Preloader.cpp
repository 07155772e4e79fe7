#include "core/Mp3Preloader.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace varnel::core {

using tags::TMp3;

namespace {

// Indices a worker claims at once: few enough to keep the order of loading
// close to the order of taking, enough to keep the claims cheap.
constexpr std::size_t kChunk = 8;

TMp3Preloader::TLoaded Load(const std::string& path) {
    TMp3Preloader::TLoaded loaded;
    try {
        loaded.Record = std::make_unique<TMp3>(path);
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

TMp3Preloader::TMp3Preloader(std::vector<std::string> paths, unsigned threads, std::size_t window)
    : Paths_(std::move(paths)), Slots_(Paths_.size()), Window_(std::max<std::size_t>(window, 1)) {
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
    Consumed_.store(std::numeric_limits<std::size_t>::max() / 2);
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
            std::size_t consumed = Consumed_.load(std::memory_order_acquire);
            while (index >= consumed + Window_) {
                Consumed_.wait(consumed);
                consumed = Consumed_.load(std::memory_order_acquire);
            }
            if (Stopping_.load(std::memory_order_relaxed)) return;
            Slots_[index].Loaded = Load(Paths_[index]);
            Slots_[index].Ready.store(true, std::memory_order_release);
            Slots_[index].Ready.notify_one();
        }
    }
}

TMp3Preloader::TLoaded TMp3Preloader::Take(std::size_t index) {
    if (Workers_.empty()) return Load(Paths_[index]);
    TSlot& slot = Slots_[index];
    slot.Ready.wait(false, std::memory_order_acquire);
    TLoaded loaded = std::move(slot.Loaded);
    Consumed_.store(index + 1, std::memory_order_release);
    Consumed_.notify_all();
    return loaded;
}

}  // namespace varnel::core
