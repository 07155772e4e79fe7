#include "core/Application.h"

#include "core/ListCommands.h"
#include "core/M3uPlaylist.h"
#include "tags/CommitQueue.h"
#include "tags/PosixRewriteIo.h"

namespace varnel::core {

TReport TApplication::AddPaths(std::span<const std::string> paths) {
    return KeepSorted(core::AddPaths(List_, Cache_, paths));
}

TReport TApplication::AddFiles(std::span<const std::string> paths) {
    return KeepSorted(core::AddFiles(List_, Cache_, paths));
}

TReport TApplication::AddFolder(std::string_view folder) { return KeepSorted(core::AddFolder(List_, Cache_, folder)); }

TReport TApplication::ImportList(const std::string& playlistPath) {
    return KeepSorted(core::ImportList(List_, Cache_, playlistPath));
}

TReport TApplication::ImportLists(std::span<const std::string> playlistPaths) {
    return KeepSorted(core::ImportLists(List_, Cache_, playlistPaths));
}

TReport TApplication::ExportList(const std::string& outPath) { return core::ExportList(List_, Cache_, outPath); }

void TApplication::Sort(const TListSort& sort) { EditorPage_.RowsMoved(List_.Sort(sort)); }

TReport TApplication::KeepSorted(TReport report) {
    if (List_.SortState().Order != TSortOrder::Added && !List_.Busy()) Sort(List_.SortState());
    return report;
}

TReport TApplication::RemoveFocused() { return RemoveFocusedRow(List_); }

TReport TApplication::Clear() { return ClearList(List_); }

TFocusView TApplication::ShowFocused() { return EditorPage_.Show(List_, Cache_); }

TTagEditorPage::TUpdated TApplication::Update(const TTagEditorState& state) {
    return EditorPage_.Update(List_, Cache_, state);
}

TReport TApplication::Batch(const TBatchSettingsFn& settings, const TProgressFn& progress) {
    tags::TPosixRewriteIo io;
    tags::TCommitQueue commits(io);
    return BatchChecked(List_, Cache_, settings, progress, &commits);
}

TReport TApplication::Rename(const TRenameSettingsFn& settings, const TProgressFn& progress) {
    return RenameChecked(List_, Cache_, settings, progress);
}

}  // namespace varnel::core
