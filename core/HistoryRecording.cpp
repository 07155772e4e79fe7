#include "core/HistoryRecording.h"

#include <atomic>
#include <utility>

namespace varnel::core {

namespace {

// The command the thread records now; the walks and saves run on the thread
// of their command.
thread_local THistoryCommandScope* tActive = nullptr;
std::atomic<bool> gDisabled{false};

}  // namespace

THistoryCommandScope::THistoryCommandScope(THistoryStore* store, std::function<THistoryCommand()> words)
    : Store_(store), Words_(std::move(words)), Outer_(tActive) {
    tActive = this;
}

THistoryCommandScope::THistoryCommandScope(THistoryStore* store, THistoryCommand command)
    : THistoryCommandScope(store, [command] { return command; }) {}

THistoryCommandScope::~THistoryCommandScope() {
    TReport ignored;
    Finish(ignored);
    tActive = Outer_;
}

std::string THistoryCommandScope::Finish(TReport& problems) {
    std::string id;
    if (!Finished_ && Recorder_) {
        try {
            id = Recorder_->Finish();
        } catch (const std::exception& failure) {
            Problems_.Add(Store_->Folder().string(), failure);
        }
    }
    Finished_ = true;
    problems.Append(Problems_);
    Problems_ = {};
    return id;
}

std::size_t THistoryCommandScope::Before(const std::string& path) {
    if (Store_ == nullptr || Finished_ || gDisabled.load(std::memory_order_relaxed)) return 0;
    // Made at the first file, and tried again at the next while it cannot
    // be: each file is refused until the history takes it.
    if (!Recorder_) Recorder_ = std::make_unique<THistoryRecorder>(*Store_, Words_());
    return Recorder_->Before(path);
}

void THistoryCommandScope::After(std::size_t number) noexcept {
    if (number == 0 || !Recorder_) return;
    try {
        Recorder_->After(number);
    } catch (const std::exception& failure) {
        Problems_.Add(Store_->Folder().string(), failure);
    }
}

THistoryFileScope::THistoryFileScope(const std::string& path) {
    if (tActive != nullptr) Number_ = tActive->Before(path);
}

THistoryFileScope::~THistoryFileScope() { RecordAfterSave(Number_); }

std::size_t THistoryFileScope::Defer() { return std::exchange(Number_, 0); }

void DisableHistory() noexcept { gDisabled.store(true, std::memory_order_relaxed); }

void RecordAfterSave(std::size_t number) noexcept {
    if (tActive != nullptr) tActive->After(number);
}

}  // namespace varnel::core
