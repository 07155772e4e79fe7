#pragma once

// Tags from file names: every checked file's name read by a mask
// (core/NameParser.h), its values written into the tags chosen, through the
// batch's save (ApplyBatch) with its locks, commit queue and report.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/BatchEditor.h"
#include "core/Mp3Cache.h"
#include "core/NameParser.h"
#include "core/Progress.h"
#include "core/Report.h"
#include "core/TrackList.h"
#include "tags/CommitQueue.h"

namespace varnel::core {

struct TTagFromNameSettings {
    std::string Mask{"%1 - %2"};
    bool ID3v1 = false;
    bool ID3v2 = true;
};

// The batch that writes the values read: each value's field ticked in the
// tags chosen, the others left as they are. The ID3v1 tag takes the six
// fields it has (a genre only when it is one of the ID3v1 genre names), the
// ID3v2 tag those six and the track.
TBatchSettings TagFromNameBatch(const TNameValues& values, bool id3v1, bool id3v2);

struct TNamePreviewRow {
    std::size_t Row = 0;
    std::string Path;
    std::optional<TNameValues> Values;  // nullopt: the name does not match (or cannot be read)
};
// What the checked rows would get, from their paths alone (no file is read).
std::vector<TNamePreviewRow> PreviewTagsFromNames(const TTrackList& list, std::string_view mask);

// The command: each checked row in list order whose name matches gets its
// values written (BatchCheckedRows, the file locked meanwhile) and its cells
// refreshed; a row whose name does not match is reported
// (TMessage::NameDoesNotMatch) and its file not touched. Progress, the busy
// state, the report (ID3v1 values cut or with characters lost included) and
// the commit queue as BatchChecked's; with no checked row, Info
// TMessage::NothingToEdit. With `stop` the run ends after the file in hand
// once it is requested (ForEachCheckedRow).
TReport TagsFromNamesChecked(TTrackList& list, TMp3Cache& cache, const TTagFromNameSettings& settings,
                             const TProgressFn& progress, tags::TCommitQueue* commits = nullptr,
                             const TStopRequest* stop = nullptr);

}  // namespace varnel::core
