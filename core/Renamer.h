#pragma once

// The batch rename: every checked file renamed, in its own folder, to the
// name its tags give through the mask.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Mp3Cache.h"
#include "core/Progress.h"
#include "core/Report.h"
#include "core/TakenNames.h"
#include "core/TrackList.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

struct TRenameSettings {
    std::string Mask{"%1 - %2"};
    int TrackWidth = 2;
    std::string Replacement;
};
// Read anew for every file, so that changes made while the rename runs count.
using TRenameSettingsFn = std::function<TRenameSettings()>;

// The information text when no row is checked.
extern const std::string_view kNothingToRenameText;
// Why a file keeps its name when every placeholder of the mask came out empty.
extern const std::string_view kEmptyTagsReason;
// Why a file keeps its name when the built one is not a plain file name; the
// name follows after ": ".
extern const std::string_view kUnsafeNameReason;

// Renames the record's file to the built name followed by ".mp3" in the same
// folder; when that name is taken by another file, name(1).mp3, name(2).mp3
// ... are tried. Never replaces an existing file. A name that differs from
// the current one at most in the case of ASCII letters is used as it is
// (on a file system that ignores letter case the file is respelled), unless
// another file has it (on one that tells cases apart): it is then numbered. Sets the record's FileName on success and
// returns it. Throws std::runtime_error (reason for the user) when every
// placeholder of the mask came out empty (kEmptyTagsReason), or when the
// built name is not one plain file name (it holds a separator or a control
// character, or is "." or ".."; kUnsafeNameReason), and std::system_error when the file system
// refuses.
std::string RenameByMask(tags::TMp3& record, std::string_view mask, int trackWidth, std::string_view replacement);
// As above, within a run that renames many files: the numbering starts at
// the first candidate `taken` does not know to be taken, and `taken` learns
// the name handed out and the name given up.
std::string RenameByMask(tags::TMp3& record, std::string_view mask, int trackWidth, std::string_view replacement,
                         TTakenNames& taken);

// The rename command: for each checked row in list order, fetch its record,
// RenameByMask, and on success set the row's path. Reports progress 0/N
// first and after each checked row. Failures (files that cannot be loaded or
// renamed) are gathered in the report; the run goes on. With no checked row
// the report's Info holds kNothingToRenameText. The list is busy meanwhile.
// With `stop` the run ends early when it is requested (ForEachCheckedRow).
TReport RenameChecked(TTrackList& list, TMp3Cache& cache, const TRenameSettingsFn& settings,
                      const TProgressFn& progress, const TStopRequest* stop = nullptr);

}  // namespace varnel::core
