#include "core/Mp3Preloader.h"

#include <algorithm>
#include <system_error>

namespace varnel::core {

using tags::TMp3;

namespace {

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

TMp3Preloader::TMp3Preloader(std::vector<std::string> paths, unsigned threads, std::size_t window)
    : Paths_(std::move(paths)), Slots_(Paths_.size()), Window_(std::max<std::size_t>(window, 1)) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const auto count = std::min<std::size_t>(threads, Paths_.size());
    try {
        for (std::size_t i = 0; i < count; ++i) Workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // No (further) threads to be had: Take() loads whatever no worker does.
    }
}

TMp3Preloader::~TMp3Preloader() {
    {
        std::lock_guard lock(Mutex_);
        Stopping_ = true;
    }
    WorkAvailable_.notify_all();
    Workers_.clear();
}

void TMp3Preloader::Work() {
    while (true) {
        std::size_t index = 0;
        {
            std::unique_lock lock(Mutex_);
            WorkAvailable_.wait(lock, [this] {
                return Stopping_ || NextToLoad_ >= Paths_.size() || NextToLoad_ < Consumed_ + Window_;
            });
            if (Stopping_ || NextToLoad_ >= Paths_.size()) return;
            index = NextToLoad_++;
        }
        TSlot loaded;
        loaded.Loaded = Load(Paths_[index]);
        loaded.Ready = true;
        {
            std::lock_guard lock(Mutex_);
            Slots_[index] = std::move(loaded);
        }
        SlotReady_.notify_all();
    }
}

std::unique_ptr<TMp3> TMp3Preloader::TLoaded::Get() {
    if (Failure) std::rethrow_exception(Failure);
    return std::move(Record);
}

TMp3Preloader::TLoaded TMp3Preloader::Take(std::size_t index) {
    TSlot slot;
    {
        std::unique_lock lock(Mutex_);
        if (Workers_.empty() && !Slots_[index].Ready) {
            lock.unlock();
            return Load(Paths_[index]);
        }
        SlotReady_.wait(lock, [&] { return Slots_[index].Ready; });
        slot = std::move(Slots_[index]);
        Consumed_ = std::max(Consumed_, index + 1);
    }
    WorkAvailable_.notify_all();
    return std::move(slot.Loaded);
}

}  // namespace varnel::core
