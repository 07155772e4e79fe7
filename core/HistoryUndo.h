#pragma once

// Undo and redo of the commands in the history (core/History.h): each file
// of an entry gets back exactly the tag bytes it held before the command (or
// after it, for a redo), its audio untouched, through the engine's rewrite
// under the file's lock. A file whose stamp is not the one the history
// knows, or whose tags are no longer those the command left, is reported and
// left alone, and stays open for a later undo; a file that already holds the
// bytes wanted (an undo cut short) is only marked. The entry is then written
// anew with the files put back marked; an undo that put back nothing leaves
// it as it was.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/History.h"
#include "core/Report.h"
#include "tags/RewriteIo.h"

namespace varnel::core {

enum class THistoryDirection : std::uint8_t { Undo, Redo };

// The entry an undo takes without an id: the newest with a file left to
// undo. A redo: the oldest of the newest run of entries with files undone
// (the command undone last), else the newest with a file undone.
std::optional<THistoryEntry> EntryToRun(const THistoryStore& store, THistoryDirection direction, TReport& problems);

struct THistoryRunResult {
    TReport Report;
    std::string Id;                  // the entry run ("" for none)
    std::vector<std::string> Files;  // the files put back, in the order they were
};

// Undoes or redoes the entry `id` (a unique start of one will do), or the
// one EntryToRun picks. None: Info NothingToUndoInHistory or NothingToRedo.
// `written` is told each file put back. `io` the file-system calls (the
// real ones when null).
THistoryRunResult RunHistory(THistoryStore& store, THistoryDirection direction, const std::optional<std::string>& id,
                             const std::function<void(const std::string& path)>& written = {},
                             tags::TRewriteIo* io = nullptr);

}  // namespace varnel::core
