#pragma once

// The records of the checked rows for the long commands (batch, rename),
// loaded on worker threads ahead of the walk over the rows. Each record is
// handed out as GetMp3 would give it at that moment: a cache hit stays a
// hit, a record loaded ahead is used only when its file has not changed
// since, and a load that failed ahead is tried again.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "core/Mp3Cache.h"
#include "core/Mp3Preloader.h"
#include "core/Progress.h"
#include "core/Report.h"
#include "core/TrackList.h"
#include "tags/CommitQueue.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

class TCheckedRowLoader {
public:
    // Starts loading the files of the rows checked now, in `mode`.
    TCheckedRowLoader(const TTrackList& list, TMp3Cache& cache, tags::TLoadMode mode = tags::TLoadMode::Whole);

    // The cache's record for the current path of `row`. Rows must be asked
    // for in increasing order; rows checked after the start are loaded when
    // asked for. Throws when the file cannot be loaded.
    tags::TMp3& GetMp3(std::size_t row);

private:
    static std::vector<std::size_t> CheckedRows(const TTrackList& list);
    static std::vector<std::string> PathsOf(const TTrackList& list, const std::vector<std::size_t>& rows);

    const TTrackList& List_;
    TMp3Cache& Cache_;
    std::vector<std::size_t> Rows_;  // the rows checked at the start, in order
    tags::TLoadMode Mode_;
    TMp3Preloader Preloader_;  // loads the paths of Rows_
    std::size_t Next_ = 0;     // the next index of Rows_ to take
};

// The walk the long commands share. Refused (Info TMessage::Busy) while the list
// is busy; Info `nothingText` when no row is checked. Otherwise the list is
// busy meanwhile, progress reports 0/N, then every checked row in list order
// gets `step` with its record under a guard of its own (a failure is
// reported and the walk goes on), followed by progress k/CheckedCount.
//
// A step may leave writes pending in `commits`. A row is then done only when
// its writes are: its failure (the step's own or a pending write's) is
// reported, and its progress given, once the rows before it are done, so the
// report and the texts are those of a walk without the queue. A row's file
// has no pending write when the walk reaches another row of that file. The
// record of a row with pending writes is pinned in the cache until they are
// complete, so `progress` (which runs while later rows' writes are pending)
// may look records up in the cache meanwhile, the walk's pending ones among
// them: those are handed out as they are, their bookkeeping set when their
// writes complete. When an exception leaves the walk (one thrown by
// `progress`), the writes still pending stay in `commits` uncompleted and
// their records unpinned: the caller then drops the queue without completing
// them.
//
// With `lockFiles` each row's file is locked (tags::TFileLock) from before
// its record is fetched to the end of its step, so that the record the step
// writes from is the file as it is under the lock, and a save of that file by
// another process of this program comes before or after, never between.
// A row whose writes rewrote its file in place (its folder allows no new
// file) is listed in the report's SavedInPlace.
//
// With `stop`, the walk asks it before each checked row: once it is
// requested, the rows not reached yet are left alone, the writes pending for
// the rows handled complete as usual, and the report's Cancelled gives the
// number handled and the files of the checked rows left.
//
// `mode` TagsOnly hands the step records that may hold the tags alone
// (TMp3Cache::GetMp3): for a step that writes nothing.
using TCheckedRowStep = std::function<void(std::size_t row, tags::TMp3& record)>;
TReport ForEachCheckedRow(TTrackList& list, TMp3Cache& cache, TMessage nothingText, const TProgressFn& progress,
                          const TCheckedRowStep& step, tags::TCommitQueue* commits = nullptr, bool lockFiles = false,
                          const TStopRequest* stop = nullptr, tags::TLoadMode mode = tags::TLoadMode::Whole);

}  // namespace varnel::core
