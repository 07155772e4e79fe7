#pragma once

// The journal of rename runs, so that they can be undone and redone. Each run
// that renames a file leaves one file in the journal folder, inside the
// history's ($XDG_STATE_HOME/varnel/history/renames, else
// ~/.local/state/varnel/history/renames of the user's home; earlier versions
// wrote to varnel/renames, which is read still), named by the time of the run
// so that the names sort as the runs came. It is JSON lines: a head {"journal": "varnel renames", "time":
// ..., "undone": false}, then {"old": ..., "new": ...} per renamed file in the
// order of the run; an undo adds "undone": true to the lines it restored, and
// the head says "undone": true once no line is left to restore. Journals of
// earlier versions have no "journal" member and mark only the head, which
// then stands for every line. Paths are absolute. A path may hold any bytes:
// a byte that is not part of valid UTF-8 is written as \udcXX (XX the byte),
// as Python's "surrogateescape" reads it; control characters as \u00XX.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Mp3Cache.h"
#include "core/Report.h"
#include "core/TrackList.h"
#include "tags/FileLock.h"
#include "tags/Mp3Classes.h"
#include "tags/RewriteIo.h"

namespace varnel::core {

// The folder of the journals (not created here): in the state folder of
// $XDG_STATE_HOME, else of $HOME, else of the user's home in the password
// database; a relative value counts as none. Empty when there is no home.
std::filesystem::path RenameJournalFolder();
// Where earlier versions wrote them: varnel/renames of the state folder.
std::filesystem::path EarlierRenameJournalFolder();
// Both, the journal folder first.
std::vector<std::filesystem::path> RenameJournalFolders();

// The journal cannot be written: FileName() names its folder or file,
// Reason() says why.
class EJournalUnwritable : public tags::EMp3Error {
public:
    EJournalUnwritable(std::string path, tags::TCause cause)
        : tags::EMp3Error(Failure(std::move(path), std::move(cause))) {}
};

// One run's journal. Open creates it before the run moves a file: the head
// written, room for the lines reserved and both flushed to disk, so that a
// full disk or a folder that takes no file refuses the run, not its middle.
// Each rename then writes its line; Save flushes them and closes the journal.
// The journal stays locked (tags::TFileLock) while it is open, so that an
// undo by another process waits for the run to end.
class TRenameJournal {
public:
    // `io` the file-system calls (the real ones when null).
    explicit TRenameJournal(std::filesystem::path folder = RenameJournalFolder(), tags::TRewriteIo* io = nullptr);
    ~TRenameJournal();
    TRenameJournal(const TRenameJournal&) = delete;
    TRenameJournal& operator=(const TRenameJournal&) = delete;

    // Creates the folder and a new journal with room for `room` bytes of
    // lines (LineSize of each). Throws EJournalUnwritable, leaving no journal.
    void Open(std::size_t room = 0);
    // Writes the line of a renamed file, opening the journal first if need
    // be. Throws EJournalUnwritable; the journal then ends before the line.
    void Add(const std::string& oldPath, const std::string& newPath);
    // The bytes Add writes for these paths.
    static std::size_t LineSize(const std::string& oldPath, const std::string& newPath);
    // Flushes the lines and closes the journal; one without a line is
    // removed. Returns its path, or "" when none is left. Throws
    // EJournalUnwritable.
    std::string Save();

private:
    void Close() noexcept;

    std::filesystem::path Folder_;
    std::unique_ptr<tags::TRewriteIo> OwnIo_;
    tags::TRewriteIo* Io_;
    std::string Path_;  // "" until opened
    int Fd_ = -1;
    tags::TFileLock Lock_;
    std::int64_t Length_ = 0;    // the bytes written
    std::int64_t Reserved_ = 0;  // the length of the file with its room
    std::size_t Count_ = 0;      // lines written
};

struct TJournalLine {
    std::string OldPath;
    std::string NewPath;
    bool Undone = false;     // restored by an earlier undo
    std::size_t Number = 0;  // 1-based line number in the journal
};
struct TJournal {
    std::string Time;
    bool Undone = false;  // no line is left to restore
    std::vector<TJournalLine> Lines;
    std::vector<std::size_t> DamagedLines;  // 1-based line numbers
};

// The journal read as far as it goes: a damaged line is listed, the rest
// read on. Nothing (and no more than its first line read) when the file is
// not a journal: its first line is not a journal's head. Throws when the
// file cannot be read.
std::optional<TJournal> ReadRenameJournal(const std::filesystem::path& journal);

// The newest journal in `folders` with a line left to restore.
std::optional<std::filesystem::path> LastUndoableJournal(
    const std::vector<std::filesystem::path>& folders = RenameJournalFolders());

// Gives the files of the journal's open lines their old names back, the
// last renamed first, never replacing a file: a line whose file is gone
// (TMessage::RestoreFileGone) or whose old name is taken
// (TMessage::RestoreNameTaken) is reported and stays open for a later undo,
// as does a damaged line (TMessage::JournalLineDamaged, under the journal's
// path) or one with a relative path (TMessage::JournalLineRelative); the
// other lines go on. The lines restored are then marked undone in a new
// journal put in the old one's place; an undo that restored nothing leaves
// the journal as it was. Rows showing a new path show the old one again.
// With no journal given, the last undoable one; none: Info
// TMessage::NothingToUndo. A file that is not a journal is refused
// (NotAJournal, TMessage::NotAJournal) and left as it is. Refused (Info
// TMessage::Busy) while the list is busy.
struct TUndoResult {
    TReport Report;
    std::string Journal;                 // the journal undone ("" for none)
    std::vector<TJournalLine> Restored;  // in the order they were restored
    bool NotAJournal = false;
};
TUndoResult UndoRenames(TTrackList& list, TMp3Cache& cache, const std::optional<std::filesystem::path>& journal,
                        tags::TRewriteIo* io = nullptr);
// The undo's counterpart: gives the files of the journal's undone lines their
// new names again, the first renamed first, never replacing a file (a name
// taken since, TMessage::RedoNameTaken, or a file gone, TMessage::RedoFileGone,
// is reported and the line stays undone), then marks those lines done in a
// new journal in the old one's place; Restored lists the lines moved. Info
// TMessage::NothingToRedo when no line is undone.
TUndoResult RedoRenames(TTrackList& list, TMp3Cache& cache, const std::filesystem::path& journal,
                        tags::TRewriteIo* io = nullptr);

}  // namespace varnel::core
