#pragma once

// The batch rename: every checked file renamed, in its own folder, to the
// name its tags give through the mask.

#include <functional>
#include <string>
#include <string_view>

#include "core/Mp3Cache.h"
#include "core/Progress.h"
#include "core/Report.h"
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

// The rename command without a look at its plan: PlanRename, then
// RunRenamePlan (core/RenamePlan.h) of that plan. Each file is renamed, in its
// own folder, to the built name followed by ".mp3"; when that name is taken
// by another file, name(1).mp3, name(2).mp3 ... are tried. Never replaces an
// existing file. A name that differs from the current one at most in the
// case of ASCII letters is used as it is (on a file system that ignores
// letter case the file is respelled), unless another file has it (on one
// that tells cases apart): it is then numbered. A file whose placeholders
// all came out empty (TMessage::TagsEmpty), or whose built name is not one plain
// file name (it holds a separator or a control character, or is "." or
// ".."; TMessage::UnsafeName), keeps its name. Reports progress 0/N first and
// after each checked row while the plan is made. Failures (files that cannot be loaded or
// renamed) are gathered in the report; the run goes on. With no checked row
// the report's Info holds TMessage::NothingToRename. The list is busy meanwhile.
// With `stop` the run ends early, between two renames, when it is requested.
TReport RenameChecked(TTrackList& list, TMp3Cache& cache, const TRenameSettingsFn& settings,
                      const TProgressFn& progress, const TStopRequest* stop = nullptr);

}  // namespace varnel::core
