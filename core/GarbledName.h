#pragma once

// Whether a new file name is likely built from text that was read wrong: it
// holds U+FFFD (bytes no code page read), or a value it is built from is
// recognised as misread (tags/TextDetect). Such a name is better not given
// before the user looks at it: the rename plan marks it and leaves it out
// unless the user ticks it.

#include <string_view>
#include <vector>

#include "core/RenamePlan.h"
#include "core/TrackList.h"

namespace varnel::core {

// Text that holds U+FFFD, is recognised as a wrong conversion, or reads as
// no language would write it (tags/TextDetect's plausibility).
bool LooksMisread(std::string_view text);

// For each step of the plan: it gives a new name that LooksMisread, or that
// holds a shown value of its row (title, artist, album, comment) that does.
std::vector<bool> SuspectNames(const TRenamePlan& plan, const TTrackList& list);

}  // namespace varnel::core
