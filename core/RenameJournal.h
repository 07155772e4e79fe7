#pragma once

// The journal of rename runs, so that the last one can be undone. Each run
// that renames a file leaves one file in the journal folder
// ($XDG_STATE_HOME/varnel/renames, else ~/.local/state/varnel/renames), named
// by the time of the run so that the names sort as the runs came. It is JSON
// lines: a head {"time": ..., "undone": false}, then {"old": ..., "new": ...}
// per renamed file in the order of the run. A path may hold any bytes: a
// byte that is not part of valid UTF-8 is written as \udcXX (XX the byte),
// as Python's "surrogateescape" reads it; control characters as \u00XX.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Mp3Cache.h"
#include "core/Report.h"
#include "core/TrackList.h"

namespace varnel::core {

// The folder of the journals (not created here).
std::filesystem::path RenameJournalFolder();

// One run's journal, written through the safe file replacement when the run
// has renamed its first files and then every so often, and at the end
// (Save), so that a run cut short leaves the names it changed.
class TRenameJournal {
public:
    explicit TRenameJournal(std::filesystem::path folder = RenameJournalFolder());
    void Add(const std::string& oldPath, const std::string& newPath);
    // Writes what was added; nothing when no file was renamed. Throws on
    // failure (tags::EMp3Error naming the journal). Returns the journal's
    // path, or "" when none was written.
    std::string Save();

private:
    std::filesystem::path Folder_;
    std::string Path_;  // chosen at the first write
    std::string Head_;
    std::string Lines_;
    std::size_t Count_ = 0;
    std::size_t Saved_ = 0;
};

struct TJournalLine {
    std::string OldPath;
    std::string NewPath;
};
struct TJournal {
    std::string Time;
    bool Undone = false;
    std::vector<TJournalLine> Lines;
    std::vector<std::size_t> DamagedLines;  // 1-based line numbers
};

// The journal read as far as it goes: a damaged head or line is listed, the
// rest read on. Throws when the file cannot be read.
TJournal ReadRenameJournal(const std::filesystem::path& journal);

// The newest journal in `folder` whose head does not say it was undone.
std::optional<std::filesystem::path> LastUndoableJournal(const std::filesystem::path& folder = RenameJournalFolder());

// Gives the files of the journal their old names back, the last renamed
// first, never replacing a file: a line whose file is gone
// (TMessage::RestoreFileGone) or whose old name is taken
// (TMessage::RestoreNameTaken) is reported and skipped, as is a damaged line
// (TMessage::JournalLineDamaged, under the journal's path); the other lines
// go on. Then the journal is marked undone. Rows showing a new path show the
// old one again. With no journal given, the last undoable one; none: Info
// TMessage::NothingToUndo. Refused (Info kBusyText) while the list is busy.
struct TUndoResult {
    TReport Report;
    std::string Journal;                 // the journal undone ("" for none)
    std::vector<TJournalLine> Restored;  // in the order they were restored
};
TUndoResult UndoRenames(TTrackList& list, TMp3Cache& cache, const std::optional<std::filesystem::path>& journal);

}  // namespace varnel::core
