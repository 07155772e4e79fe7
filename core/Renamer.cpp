/*
 * Joins planning and running a batch rename under one stop request.
 */
#include "core/Renamer.h"

#include "core/Messages.h"
#include "core/RenamePlan.h"

namespace varnel::core {

TReport RenameChecked(TTrackList& list, TMp3Cache& cache, const TRenameSettingsFn& settings,
                      const TProgressFn& progress, const TStopRequest* stop) {
    const TRenamePlan plan = PlanRename(list, cache, settings, progress, stop);
    // Progress went to the planning half; null keeps it from restarting at 0/N.
    return RunRenamePlan(list, cache, plan, nullptr, nullptr, stop);
}

}  // namespace varnel::core
