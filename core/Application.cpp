#include "core/Application.h"

#include "core/ListCommands.h"
#include "core/M3uPlaylist.h"
#include "tags/CommitQueue.h"
#include "tags/PosixRewriteIo.h"

namespace varnel::core {

TReport TApplication::AddPaths(std::span<const std::string> paths) { return core::AddPaths(List_, Cache_, paths); }

TReport TApplication::AddFiles(std::span<const std::string> paths) { return core::AddFiles(List_, Cache_, paths); }

TReport TApplication::AddFolder(std::string_view folder) { return core::AddFolder(List_, Cache_, folder); }

TReport TApplication::ImportList(const std::string& playlistPath) {
    return core::ImportList(List_, Cache_, playlistPath);
}

TReport TApplication::ImportLists(std::span<const std::string> playlistPaths) {
    return core::ImportLists(List_, Cache_, playlistPaths);
}

TReport TApplication::ExportList(const std::string& outPath) { return core::ExportList(List_, Cache_, outPath); }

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
    const TRenamePlan plan = PlanRename(settings, progress);
    if (!plan.Info.empty()) {
        TReport report;
        report.Info = plan.Info;
        return report;
    }
    return RunRenamePlan(plan, nullptr);
}

TRenamePlan TApplication::PlanRename(const TRenameSettingsFn& settings, const TProgressFn& progress) {
    return core::PlanRename(List_, Cache_, settings, progress);
}

TReport TApplication::RunRenamePlan(const TRenamePlan& plan, const TProgressFn& progress) {
    TRenameJournal journal;
    TReport report = core::RunRenamePlan(List_, Cache_, plan, progress, &journal);
    try {
        journal.Save();
    } catch (const std::exception& failure) {
        report.Add(RenameJournalFolder().string(), failure);
    }
    return report;
}

TReport TApplication::TagsFromNames(const TTagFromNameSettings& settings, const TProgressFn& progress) {
    tags::TPosixRewriteIo io;
    tags::TCommitQueue commits(io);
    return TagsFromNamesChecked(List_, Cache_, settings, progress, &commits);
}

TUndoResult TApplication::UndoRename(const std::optional<std::filesystem::path>& journal) {
    return UndoRenames(List_, Cache_, journal);
}

}  // namespace varnel::core
