#pragma once

// The work set of one run of the program and the entry point of every
// command on it. The window and varnel-cli each drive one: it owns the track
// list, the record cache, the single-file page's state and, while a batch
// runs, the commit queue with its file-system calls; the busy state is the
// list's. The commands themselves stay core's free functions (ListCommands,
// M3uPlaylist, TagEditor, BatchEditor, Renamer): each method here hands them
// what they work on. A new command becomes one more method of this kind.
//
// Through this header the window gets what it needs of the tag engine (the
// field enums, the genre names, the record's facts) without including it.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/BatchEditor.h"
#include "core/FieldChange.h"
#include "core/History.h"
#include "core/HistoryUndo.h"
#include "core/HistoryWords.h"
#include "core/Id3v1Stored.h"
#include "core/LegacyText.h"
#include "core/ListCommands.h"
#include "core/Mp3Cache.h"
#include "core/Progress.h"
#include "core/RenameJournal.h"
#include "core/RenamePlan.h"
#include "core/Renamer.h"
#include "core/Report.h"
#include "core/TagEditor.h"
#include "core/TagFromName.h"
#include "core/TrackList.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

class TApplication {
public:
    TApplication() = default;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // What the list shows. The non-const one is for the window's item
    // model, which listens to the list; commands go through the methods below.
    const TTrackList& List() const { return List_; }
    TTrackList& List() { return List_; }
    // A batch or a rename is walking the rows.
    bool Busy() const { return List_.Busy(); }

    // --- filling and emptying the list (ListCommands, M3uPlaylist) --------
    // The files of `paths` whatever their extension (the command-line tool).
    TReport AddPaths(std::span<const std::string> paths);
    // Rows for `paths` without reading a file (core::AddUnloaded).
    TReport AddUnloaded(std::span<const std::string> paths);
    // The ".mp3" files among `paths` (the window's file dialog).
    TReport AddFiles(std::span<const std::string> paths);
    TReport AddFolder(std::string_view folder);
    // The ".mp3" files of a folder and all its subfolders (core/FolderWalk.h).
    TReport AddTree(std::string_view root);
    // Records loaded ahead on another thread (ListCommands' TLoadedFile),
    // appended in the order given; KeepSorted puts them in place at the end.
    TReport AddLoaded(std::span<TLoadedFile> files);
    // A sorted list sorted again, after rows were appended unsorted or cells
    // of its column changed (the other adds insert their rows in place).
    void KeepSorted();
    // The entries of one playlist, whatever its extension.
    TReport ImportList(const std::string& playlistPath);
    // The playlists among `playlistPaths` (by extension), in order.
    TReport ImportLists(std::span<const std::string> playlistPaths);
    TReport ExportList(const std::string& outPath, bool shownOnly = false);
    TReport RemoveFocused();
    // Reads every row's file again (the cache cleared first, so that no
    // record is trusted) and refreshes its cells in place; check marks, focus
    // and order stay. The files are read on worker threads ahead of the rows
    // (core/Mp3Preloader.h); each row shows its file as it is when the row is
    // reached, a file changed after it was read ahead being read again. A
    // file that is gone is reported and its row marked (TTrackList::Gone).
    // The report's Walked counts the rows reached. The stop request is asked
    // before each row. Refused (Info TMessage::Busy) while busy.
    TReport Reload(const TProgressFn& progress = nullptr);
    // The stamp check of one row, for the row the user turns to and for the
    // focused row when the window comes back: true when another program
    // changed its file since it was read (whether or not its record is
    // still cached) or it is gone, with the row's cells refreshed. A cached
    // record of an unchanged file costs one stat; one that left the cache
    // is read again, and an unchanged file is still not called changed.
    bool RefreshIfChanged(std::size_t row, TReport& report);
    TReport Clear();

    // --- check marks and focus ---------------------------------------------
    void CheckAll() { List_.CheckAll(); }
    void CheckInvert() { List_.CheckInvert(); }
    void CheckCancel() { List_.CheckCancel(); }
    // Space on the list: the focused row's check mark (nothing without one).
    void ToggleFocusedCheck() {
        if (const std::optional<std::size_t> row = List_.FocusedRow()) List_.ToggleCheck(*row);
    }
    // One row's check mark (TTrackList::ToggleCheck).
    void ToggleCheck(std::size_t row) { List_.ToggleCheck(row); }
    void SetFocusedRow(std::optional<std::size_t> row) { List_.SetFocusedRow(row); }

    // --- order and filter of the list (ListOrder, ListFilter) ---------------
    // Sorts the list (TTrackList::Sort; throws EBusy while busy); the rows
    // added afterwards are sorted in by the add commands.
    void Sort(const TListSort& sort);
    // Shows only the rows matching `typed` (TTrackList::SetFilter).
    void SetFilter(std::string_view typed) { List_.SetFilter(typed); }

    // --- the single-file editor (TTagEditorSession) -------------------------
    // Fills the editors from the focused row: after a focus change, Reset and
    // the end of a batch.
    TFocusView ShowFocused();
    TTagEditorSession::TUpdated Update(const TTagEditorState& state);
    // Whether the editors' `state` holds edits Update has not written
    // (TTagEditorSession::Changed), and the row they belong to.
    bool EditorChanged(const TTagEditorState& state) const { return EditorSession_.Changed(state); }
    void MarkEditorChanged() { EditorSession_.MarkChanged(); }
    std::optional<std::size_t> EditorRow() const { return EditorSession_.ShownRow(); }

    // --- the long commands over the checked rows ----------------------------
    // The batch editor; one file's flush and rename overlap with writing the
    // next ones (a commit queue that lives for this run only, so that no
    // worker thread waits idle between batches).
    TReport Batch(const TBatchSettingsFn& settings, const TProgressFn& progress);
    TReport Rename(const TRenameSettingsFn& settings, const TProgressFn& progress);
    // Asked between the files of the batch and the rename; a request made
    // before a run starts stops it at once, and each run clears it at its
    // end (also when the request came too late to stop anything). The
    // window's cancel button and the command-line tool's SIGINT handler set it.
    TStopRequest& StopRequest() { return Stop_; }

    // --- field changes by a rule: proposed, confirmed, written (FieldChange) --
    // The rule's changes among `fields` of the focused or the checked files.
    TChangeProposal ProposeChanges(const TChangeRule& rule, const TFieldSelection& fields, TChangeScope scope);
    // Writes the confirmed ones; the checked files' with the batch's commit
    // queue, progress and report.
    TReport ApplyChanges(std::span<const TFieldChange> changes, TChangeScope scope, const TProgressFn& progress);
    // --- the legacy code page (core/LegacyText.h) ------------------------------
    // Sets it by name and reads the list again: the cache is cleared and each
    // row's cells come from its file loaded afresh. Unknown names and a busy
    // list change nothing (a report item, an Info).
    TReport SetLegacyEncoding(std::string_view name);
    // How the focused row's ID3v1 block takes text (the default shape without a row).
    TId3v1Shape FocusedId3v1Shape();
    // The focused row's block as the room marks read it (none without a row).
    TId3v1Held FocusedId3v1Held();
    // The changed ID3v1 values of `state` that the focused row's block cannot
    // hold as typed (core/Id3v1Stored.h); none without a row or an ID3v1 box ticked.
    std::vector<TId3v1Loss> FocusedId3v1Losses(const TTagEditorState& state);

    // --- the rename in two halves, and its undo (RenamePlan, RenameJournal) ---
    TRenamePlan PlanRename(const TRenameSettingsFn& settings, const TProgressFn& progress);
    // Runs the plan and writes its journal (RenameJournalFolder) unless
    // `withJournal` is false. A journal that cannot be written refuses the
    // run before any file moves (EJournalUnwritable, core/RenameJournal.h);
    // one that fails later is reported (core::RunRenamePlan).
    TReport RunRenamePlan(const TRenamePlan& plan, const TProgressFn& progress, bool withJournal = true);
    // The journal given, or the last run not undone yet.
    TUndoResult UndoRename(const std::optional<std::filesystem::path>& journal = std::nullopt);
    // Tags read from the checked files' names, saved as the batch saves.
    TReport TagsFromNames(const TTagFromNameSettings& settings, const TProgressFn& progress);

    // --- the history of what the commands write (History, HistoryUndo) --------
    // Every command above that writes tags is one entry of the history; off
    // (the command line's --no-history), none writes to it.
    void SetHistoryEnabled(bool enabled) { HistoryEnabled_ = enabled; }
    THistoryStore& History() { return History_; }
    // The words of the next command that writes tags, in place of those its
    // settings give (core/HistoryWords.h); empty members keep theirs.
    void NameNextCommand(THistoryCommand words) { NextWords_ = std::move(words); }
    // The window's names of the fields, for the Chinese words of a batch.
    void SetHistoryFieldNames(THistoryFieldNames names) { FieldNames_ = std::move(names); }
    // Undoes or redoes the command `id` of the history, or the last one; the
    // rows of the files put back show their tags again. Refused (Info
    // TMessage::Busy) while the list is busy.
    THistoryRunResult RunHistory(THistoryDirection direction, const std::optional<std::string>& id = std::nullopt);

private:
    // The words of a command about to run: `words`, or what NameNextCommand gave.
    THistoryCommand WordsOf(THistoryCommand words);
    THistoryStore* HistoryIfEnabled() { return HistoryEnabled_ ? &History_ : nullptr; }
    THistoryStore History_;
    bool HistoryEnabled_ = true;
    std::optional<THistoryCommand> NextWords_;
    std::optional<THistoryFieldNames> FieldNames_;

    TStopRequest Stop_;
    // After an add: the single-file page follows its row, and a list out of
    // order is sorted again.
    TReport KeepSorted(TReport report);
    // The row's cells from its record in the cache; a file that cannot be
    // read is reported and, when it no longer exists, its row marked gone.
    // A miss takes its record from `loadOnMiss` when given, and hands the
    // record it pushes out to `pushedOut` (TMp3Cache::GetMp3).
    void ShowRecordOfRow(std::size_t row, TReport& report, const TMp3Cache::TLoader* loadOnMiss = nullptr,
                         std::unique_ptr<tags::TMp3>* pushedOut = nullptr);

    TTrackList List_;
    TMp3Cache Cache_;
    TTagEditorSession EditorSession_;
};

}  // namespace varnel::core
