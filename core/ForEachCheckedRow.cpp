#include "core/ForEachCheckedRow.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/HistoryRecording.h"
#include "core/ListCommands.h"
#include "tags/FileLock.h"

namespace varnel::core {

using tags::TMp3;

std::vector<std::size_t> TCheckedRowLoader::CheckedRows(const TTrackList& list) {
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < list.RowCount(); ++row)
        if (list.IsChecked(row)) rows.push_back(row);
    return rows;
}

std::vector<std::string> TCheckedRowLoader::PathsOf(const TTrackList& list, const std::vector<std::size_t>& rows) {
    std::vector<std::string> paths;
    paths.reserve(rows.size());
    for (const std::size_t row : rows) paths.push_back(list.Path(row));
    return paths;
}

TCheckedRowLoader::TCheckedRowLoader(const TTrackList& list, TMp3Cache& cache, tags::TLoadMode mode)
    : List_(list),
      Cache_(cache),
      Rows_(CheckedRows(list)),
      Mode_(mode),
      Preloader_(PathsOf(list, Rows_), 0, 256, mode) {}

TMp3& TCheckedRowLoader::GetMp3(std::size_t row) {
    const std::string& path = List_.Path(row);
    while (Next_ < Rows_.size() && Rows_[Next_] < row) Preloader_.Take(Next_++);
    if (Next_ == Rows_.size() || Rows_[Next_] != row) return Cache_.GetMp3(path, Mode_);
    const std::size_t index = Next_++;
    TMp3Preloader::TLoaded ahead = Preloader_.Take(index);
    if (Preloader_.Path(index) != path) return Cache_.GetMp3(path, Mode_);
    std::unique_ptr<TMp3> pushedOut;
    TMp3& record = Cache_.GetMp3(
        path,
        [&] {
            // Loaded ahead, and the file is as it was then: the same record a
            // load now would give. Otherwise (changed since, or failed) load
            // now. A record of the tags alone is taken as it was loaded: it
            // is never written, and the rename's run compares the file with
            // the stamp the record took.
            if (ahead.Record && Mode_ == tags::TLoadMode::TagsOnly) return std::move(ahead.Record);
            return ahead.Fresh(path, Mode_);
        },
        Mode_, &pushedOut);
    Preloader_.Discard(std::move(pushedOut));
    return record;
}

namespace {

// Keeps a record in the cache, at its address, while a write to its file is
// pending; released also when the walk is left by an exception.
using TPin = std::unique_ptr<const TMp3, std::function<void(const TMp3*)>>;

TPin PinRecord(TMp3Cache& cache, const TMp3& record) {
    cache.Pin(record);
    return TPin(&record, [&cache](const TMp3* pinned) { cache.Unpin(*pinned); });
}

// A row whose writes are still pending in the queue (or that waits for the
// rows before it).
struct TWaitingRow {
    std::string Path;
    std::size_t Commits = 0;  // the queue's next ones, in order
    TPin Pin;                 // held while Commits > 0
    std::exception_ptr Failure;
    std::uint32_t InPlaceBefore = 0;  // the record's count before the step
    bool SavedInPlace = false;        // known so far
};

bool SavedInPlaceSince(const TMp3* record, std::uint32_t before) {
    return record != nullptr && record->InPlaceRewrites() > before;
}

}  // namespace

TReport ForEachCheckedRow(TTrackList& list, TMp3Cache& cache, TMessage nothingText, const TProgressFn& progress,
                          const TCheckedRowStep& step, tags::TCommitQueue* commits, bool lockFiles,
                          const TStopRequest* stop, tags::TLoadMode mode) {
    TReport report;
    if (list.Busy()) {
        report.Info = Cause(TMessage::Busy);
        return report;
    }
    const int total = list.CheckedCount();
    if (total == 0) {
        report.Info = Cause(nothingText);
        return report;
    }
    const TTrackList::TBusyScope busy(list);
    TCheckedRowLoader records(list, cache, mode);
    if (progress) progress(MakeProgress(0, total));
    int done = 0;
    std::deque<TWaitingRow> waiting;
    const auto finish = [&](const std::string& path, std::exception_ptr failure, bool savedInPlace) {
        ++done;
        if (savedInPlace) report.AddSavedInPlace(path);
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                report.Add(path, e);
            }
        }
        if (progress) progress(MakeProgress(done, list.CheckedCount()));
    };
    const auto finishOldest = [&] {
        TWaitingRow row = std::move(waiting.front());
        waiting.pop_front();
        std::exception_ptr firstFailure;
        for (std::size_t i = 0; i < row.Commits; ++i) {
            try {
                commits->CompleteOldest();
            } catch (...) {
                if (!firstFailure) firstFailure = std::current_exception();
            }
        }
        if (SavedInPlaceSince(row.Pin.get(), row.InPlaceBefore)) row.SavedInPlace = true;
        // Its bookkeeping is set: from here on the cache may check it against
        // the file, and push it out.
        row.Pin.reset();
        // A pending write came before any failure of the step itself.
        finish(row.Path, firstFailure ? firstFailure : row.Failure, row.SavedInPlace);
    };
    const auto waitingFor = [&waiting](const std::string& path) {
        return std::any_of(waiting.begin(), waiting.end(),
                           [&path](const TWaitingRow& waitingRow) { return waitingRow.Path == path; });
    };
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        if (!list.IsChecked(row)) continue;
        if (stop != nullptr && stop->Requested()) {
            TReport::TCancelled cancelled;
            for (std::size_t left = row; left < list.RowCount(); ++left)
                if (list.IsChecked(left)) cancelled.NotDone.push_back(list.Path(left));
            report.Cancelled = std::move(cancelled);
            break;
        }
        const std::string path = list.Path(row);
        while (!waiting.empty() &&
               (commits->Full() || waitingFor(path) || cache.PinnedCount() >= TMp3Cache::kMaxPinned))
            finishOldest();
        const std::size_t pendingBefore = commits ? commits->Pending() : 0;
        TMp3* record = nullptr;
        std::uint32_t inPlaceBefore = 0;
        std::exception_ptr failure;
        try {
            // Another process's save of the file waits until the record is
            // loaded (or found to match the file) and its writes are under
            // way; those writes share this lock and hold it until done.
            const tags::TFileLock lock = lockFiles ? tags::TFileLock(tags::PathOf(path)) : tags::TFileLock();
            record = &records.GetMp3(row);
            inPlaceBefore = record->InPlaceRewrites();
            const THistoryFileScope recorded(path);
            step(row, *record);
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
        const std::size_t deferred = commits ? commits->Pending() - pendingBefore : 0;
        // Written already, unless deferred; an unpinned record may be pushed out before its row is done.
        const bool savedInPlace = deferred == 0 && SavedInPlaceSince(record, inPlaceBefore);
        if (deferred == 0 && waiting.empty()) {
            finish(path, failure, savedInPlace);
        } else {
            waiting.push_back({path, deferred, deferred > 0 ? PinRecord(cache, *record) : TPin(), failure,
                               inPlaceBefore, savedInPlace});
        }
    }
    while (!waiting.empty()) finishOldest();
    if (report.Cancelled) report.Cancelled->Done = done;
    report.Walked = done;
    return report;
}

}  // namespace varnel::core
