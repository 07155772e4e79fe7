#include "core/HistoryRecording.h"

#include <atomic>
#include <utility>

namespace varnel::core {

struct THistoryCommandScope::TRecording {
    THistoryStore* Store;
    std::function<THistoryCommand()> Words;
    std::unique_ptr<THistoryRecorder> Recorder;
    TReport Problems;
    bool Finished = false;
};

namespace {

// The command the thread records now; the walks and saves run on the thread
// of their command.
thread_local THistoryCommandScope* tActive = nullptr;
std::atomic<bool> gDisabled{false};

}  // namespace

THistoryCommandScope::THistoryCommandScope(THistoryStore* store, std::function<THistoryCommand()> words)
    : Recording_(std::make_shared<TRecording>(TRecording{store, std::move(words), nullptr, {}, false})),
      Outer_(tActive) {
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
    TRecording& recording = *Recording_;
    std::string id;
    if (!recording.Finished && recording.Recorder) {
        try {
            id = recording.Recorder->Finish();
        } catch (const std::exception& failure) {
            recording.Problems.Add(recording.Store->Folder().string(), failure);
        }
    }
    recording.Finished = true;
    problems.Append(recording.Problems);
    recording.Problems = {};
    return id;
}

THistoryFileScope::THistoryFileScope(const std::string& path) : Path_(path) {
    if (tActive == nullptr || tActive->Recording_->Store == nullptr || tActive->Recording_->Finished ||
        gDisabled.load(std::memory_order_relaxed))
        return;
    Recording_ = tActive->Recording_;
    Observer_ = [this](const std::string& fileName, tags::TTagBlockViews before, tags::TTagBlockViews after) {
        return Writing(fileName, before, after);
    };
    Observing_.emplace(&Observer_);
}

THistoryFileScope::~THistoryFileScope() = default;

tags::TSaveHooks THistoryFileScope::Writing(const std::string&, tags::TTagBlockViews before,
                                            tags::TTagBlockViews after) {
    THistoryCommandScope::TRecording& recording = *Recording_;
    // Made at the first write, and tried again at the next while it cannot
    // be: each file is refused until the history takes it.
    if (!recording.Recorder)
        recording.Recorder = std::make_unique<THistoryRecorder>(*recording.Store, recording.Words());
    THistoryRecorder& recorder = *recording.Recorder;
    // A file saved twice in the scope (one tag, then the other) is one file
    // of the command: before its first write, after its last.
    if (Number_ == 0) Number_ = recorder.Before(Path_, recorder.Store(before.Id3v2, before.Id3v1));
    tags::TSaveHooks hooks;
    hooks.BeforeChange = recorder.DurableHook();
    hooks.Written = [recording = Recording_, number = Number_, stored = recorder.Store(after.Id3v2, after.Id3v1)](
                        const struct stat& status, std::int64_t length) {
        if (recording->Finished || !recording->Recorder) return;
        THistoryStamp stamp = StampOfStatus(status);
        stamp.Size = length;
        try {
            recording->Recorder->After(number, stored, stamp);
        } catch (const std::exception& failure) {
            recording->Problems.Add(recording->Store->Folder().string(), failure);
        }
    };
    return hooks;
}

void DisableHistory() noexcept { gDisabled.store(true, std::memory_order_relaxed); }

}  // namespace varnel::core
