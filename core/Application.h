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
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/BatchEditor.h"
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
    // The ".mp3" files among `paths` (the window's file dialog).
    TReport AddFiles(std::span<const std::string> paths);
    TReport AddFolder(std::string_view folder);
    // The entries of one playlist, whatever its extension.
    TReport ImportList(const std::string& playlistPath);
    // The playlists among `playlistPaths` (by extension), in order.
    TReport ImportLists(std::span<const std::string> playlistPaths);
    TReport ExportList(const std::string& outPath);
    TReport RemoveFocused();
    TReport Clear();

    // --- check marks and focus ---------------------------------------------
    void CheckAll() { List_.CheckAll(); }
    void CheckInvert() { List_.CheckInvert(); }
    void CheckCancel() { List_.CheckCancel(); }
    // TTrackList::MouseDown: true when a row's check mark was toggled.
    bool MouseDown(bool leftButton, int x, int checkColumnWidth, std::optional<std::size_t> rowAt) {
        return List_.MouseDown(leftButton, x, checkColumnWidth, rowAt);
    }
    void SetFocusedRow(std::optional<std::size_t> row) { List_.SetFocusedRow(row); }

    // --- the single-file editor (TTagEditorPage) ----------------------------
    // Fills the editors from the focused row: after a focus change, Reset and
    // the end of a batch.
    TFocusView ShowFocused();
    TTagEditorPage::TUpdated Update(const TTagEditorState& state);

    // --- the long commands over the checked rows ----------------------------
    // The batch editor; one file's flush and rename overlap with writing the
    // next ones (a commit queue that lives for this run only, so that no
    // worker thread waits idle between batches).
    TReport Batch(const TBatchSettingsFn& settings, const TProgressFn& progress);
    TReport Rename(const TRenameSettingsFn& settings, const TProgressFn& progress);

    // --- the rename in two halves, and its undo (RenamePlan, RenameJournal) ---
    TRenamePlan PlanRename(const TRenameSettingsFn& settings, const TProgressFn& progress);
    // Runs the plan and writes its journal (RenameJournalFolder); a journal
    // that cannot be written is reported under its path.
    TReport RunRenamePlan(const TRenamePlan& plan, const TProgressFn& progress);
    // The journal given, or the last run not undone yet.
    TUndoResult UndoRename(const std::optional<std::filesystem::path>& journal = std::nullopt);
    // Tags read from the checked files' names, saved as the batch saves.
    TReport TagsFromNames(const TTagFromNameSettings& settings, const TProgressFn& progress);

private:
    TTrackList List_;
    TMp3Cache Cache_;
    TTagEditorPage EditorPage_;
};

}  // namespace varnel::core
