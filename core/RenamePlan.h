#pragma once

// The rename in two halves: the plan says, for every checked row, which name
// its file will get (or why it keeps its own), without touching a file; the
// run carries out exactly such a plan. The window shows the plan before it
// runs, varnel-cli prints it for --dry-run, and a rename without a look at
// the plan is the one after the other (RenameChecked).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Mp3Cache.h"
#include "core/Progress.h"
#include "core/Renamer.h"
#include "core/Report.h"
#include "core/TrackList.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

class TRenameJournal;

enum class TRenameStatus : std::uint8_t {
    Unchanged,  // the file has the name already
    Rename,     // the file gets the name the mask builds
    Numbered,   // that name is taken: the file gets name(n).mp3
    Refused,    // the file keeps its name; Reason says why
};
// "unchanged", "rename", "numbered", "refused".
std::string_view RenameStatusWord(TRenameStatus status);

struct TRenameStep {
    std::size_t Row = 0;
    std::string OldPath;
    std::string NewPath;  // OldPath when unchanged or refused
    TRenameStatus Status = TRenameStatus::Unchanged;
    tags::TCause Reason;       // why refused
    tags::TFileStamp Stamp{};  // the file as the plan saw it
};

struct TRenamePlan {
    std::vector<TRenameStep> Steps;  // the checked rows in list order
    // Why there is no plan: nothing checked, or the list busy (TReport::Info).
    tags::TCause Info;
    // Stopped while it was made: no step, and every checked row not done.
    std::optional<TReport::TCancelled> Cancelled;
};

// One checked row as the plan's rule takes it: its built name (already
// through the replacement of invalid characters), or why it has none.
struct TRenameInput {
    std::size_t Row = 0;
    std::string OldPath;
    tags::TFileStamp Stamp{};
    std::string Name;      // without folder and ".mp3"
    tags::TCause Refusal;  // not empty: the row is refused for this reason
};

// What the plan asks of the folders: whether a name is taken, and whether an
// entry spelled exactly so is listed (on a file system that ignores letter
// case the first is true for every spelling, the second for one).
class TNameLookup {
public:
    virtual ~TNameLookup() = default;
    virtual bool Exists(const std::string& path) const = 0;
    virtual bool ListedExactly(const std::string& path) const = 0;
};
// The lookup of the real file system.
const TNameLookup& FileSystemNames();

// The plan's rule, on names alone. The steps follow one another as the run
// will: a name handed out is taken for the later steps, a name a step moves
// away from is free for them. A taken name is numbered name(1).mp3,
// name(2).mp3 ...; a name that differs from the file's own only in the case
// of ASCII letters is its own (respelled), unless another file is listed
// exactly so.
std::vector<TRenameStep> PlanSteps(std::span<const TRenameInput> inputs, const TNameLookup& names);

// The plan of the rename command for the checked rows, each name built by
// the settings read for that row. A file that cannot be loaded, whose tags
// are all empty (TMessage::TagsEmpty) or whose name would not be a plain file
// name (TMessage::UnsafeName) is refused. Progress 0/N, then after each row. No
// file is changed. A `stop` requested meanwhile (or found still requested
// at its end) ends it without steps, its Cancelled naming every checked row.
TRenamePlan PlanRename(TTrackList& list, TMp3Cache& cache, const TRenameSettingsFn& settings,
                       const TProgressFn& progress, const TStopRequest* stop = nullptr);

// Carries out the plan's renames in its order, each only when its row still
// shows the old path and its file still has the plan's size and modification
// time (else kChangedSincePlan), never replacing a file (a new name taken
// since: kTakenSincePlan). Refused steps are reported with their reason; the
// run goes on after every failure. Each renamed row gets its new path, the
// cache's record with it, and `journal` (when given) a line. The journal is
// opened with room for every line before the first file moves: when it
// cannot be, EJournalUnwritable leaves the run with no file moved. A line it
// cannot take later stops the renames there (TMessage::JournalCutShort for
// each file left, the file in hand back at its old name). Progress 0/N, then
// after each step. Refused (Info TMessage::Busy) while the list is busy. A `stop`
// requested between two steps ends the run there; the report's Cancelled
// counts the steps handled and names those not reached.
TReport RunRenamePlan(TTrackList& list, TMp3Cache& cache, const TRenamePlan& plan, const TProgressFn& progress,
                      TRenameJournal* journal = nullptr, const TStopRequest* stop = nullptr);

}  // namespace varnel::core
