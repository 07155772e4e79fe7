/*
 * Hands the commands of one run to the core functions that do the work, and keeps the list, the
 * record cache, the editor page and the history in step around those calls. Adds that may insert
 * rows go through KeepSorted, which moves the page's row along before it sorts. Commands that
 * write tags open a history scope with their words before writing and finish it with the report
 * afterwards. Reload, RunHistory and SetLegacyEncoding refuse a busy list, and clear the cache
 * before they fill cells from files again. The stop request and the words set for the next command
 * are shared state, used up by the run that takes them.
 */
#include "core/Application.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/HistoryRecording.h"
#include "core/HistoryWords.h"
#include "core/ListCommands.h"
#include "core/M3uPlaylist.h"
#include "core/Messages.h"
#include "core/Mp3Preloader.h"
#include "tags/CommitQueue.h"
#include "tags/PosixRewriteIo.h"

namespace varnel::core {

namespace {

// Clears a stop request when the outermost run ends, however it ends.
class TStopScope {
public:
    // A nested run passes false and holds no pointer, so its end leaves the request standing for
    // the run around it.
    TStopScope(TStopRequest& stop, bool outermost) : Stop_(outermost ? &stop : nullptr) {}
    ~TStopScope() {
        if (Stop_ != nullptr) Stop_->Clear();
    }
    // A copy would clear the request a second time, at its own end.
    TStopScope(const TStopScope&) = delete;
    TStopScope& operator=(const TStopScope&) = delete;

private:
    TStopRequest* Stop_;
};

}  // namespace

// The add runs first, as the argument, so KeepSorted finds the insertions it has just recorded in
// the list.
TReport TApplication::AddPaths(std::span<const std::string> paths) {
    return KeepSorted(core::AddPaths(List_, Cache_, paths));
}

TReport TApplication::AddUnloaded(std::span<const std::string> paths) {
    return KeepSorted(core::AddUnloaded(List_, paths));
}

TReport TApplication::AddFiles(std::span<const std::string> paths) {
    return KeepSorted(core::AddFiles(List_, Cache_, paths));
}

TReport TApplication::AddFolder(std::string_view folder) { return KeepSorted(core::AddFolder(List_, Cache_, folder)); }

TReport TApplication::AddTree(std::string_view root) { return KeepSorted(core::AddTree(List_, Cache_, root)); }

// Leaves the order alone, so a caller that appends several portions can sort once at the end with
// KeepSorted().
TReport TApplication::AddLoaded(std::span<TLoadedFile> files) { return core::AddLoaded(List_, Cache_, files); }

TReport TApplication::ImportList(const std::string& playlistPath) {
    return KeepSorted(core::ImportList(List_, Cache_, playlistPath));
}

TReport TApplication::ImportLists(std::span<const std::string> playlistPaths) {
    return KeepSorted(core::ImportLists(List_, Cache_, playlistPaths));
}

TReport TApplication::ExportList(const std::string& outPath, bool shownOnly) {
    return core::ExportList(List_, Cache_, outPath, shownOnly);
}

// The list's account of where its rows went is passed straight to the editor session, so the page
// stays with its file and not with a row number.
void TApplication::Sort(const TListSort& sort) { EditorSession_.RowsMoved(List_.Sort(sort)); }

void TApplication::KeepSorted() {
    // Sorting a busy list throws EBusy, so a list out of order stays so until a later call finds
    // it idle.
    if (!List_.InOrder() && !List_.Busy()) Sort(List_.SortState());
}

TReport TApplication::KeepSorted(TReport report) {
    // Rows inserted in place pushed the rows after them down.
    if (const std::optional<std::size_t> row = EditorSession_.ShownRow())
        EditorSession_.RowsMoved(List_.RowsAfterInsertions(*row + 1));
    // Dropped only after the page has followed its row; kept any longer, the same insertions would
    // shift that row again at the next add. The sort comes after this and reports its own moves.
    List_.ForgetInsertions();
    KeepSorted();
    return report;
}

TReport TApplication::RemoveFocused() { return RemoveFocusedRow(List_); }

TReport TApplication::Clear() { return ClearList(List_); }

TFocusView TApplication::ShowFocused() { return EditorSession_.Show(List_, Cache_); }

TTagEditorSession::TUpdated TApplication::Update(const TTagEditorState& state) {
    const std::optional<std::size_t> row = List_.FocusedRow();
    // The words are settled before the write, from the focused row's path or from an empty string
    // when no row has the focus.
    THistoryCommandScope history(HistoryIfEnabled(), WordsOf(UpdateWords(row ? List_.Path(*row) : std::string())));
    TTagEditorSession::TUpdated updated = EditorSession_.Update(List_, Cache_, state);
    history.Finish(updated.Report);
    return updated;
}

// The queue holds a reference to the file-system calls, so io must be declared before it: locals
// are destroyed in reverse order and the queue has to go first.
TReport TApplication::Batch(const TBatchSettingsFn& settings, const TProgressFn& progress) {
    tags::TPosixRewriteIo io;
    tags::TCommitQueue commits(io);
    const TStopScope scope(Stop_, !Busy());
    // The history's words come from the settings the first file is given,
    // read once for both.
    std::optional<TBatchSettings> peeked;
    // The words are passed as a function that also fills peeked, so peeked must be declared before
    // this scope.
    THistoryCommandScope history(HistoryIfEnabled(), [&] {
        peeked = settings();
        return WordsOf(BatchWords(*peeked, FieldNames_ ? &*FieldNames_ : nullptr));
    });
    // Gives out the peeked settings once and asks the caller from then on. With three reads after
    // a peek, settings() runs three times in all: once for the words and the first read together,
    // then once for each of the other two. Without a peek each read asks directly.
    const TBatchSettingsFn read = [&] {
        if (!peeked) return settings();
        TBatchSettings first = std::move(*peeked);
        // Moving the value out leaves the optional engaged; without the reset the next read would
        // return the moved-from settings.
        peeked.reset();
        return first;
    };
    TReport report = BatchChecked(List_, Cache_, read, progress, &commits, &Stop_);
    history.Finish(report);
    return report;
}

TReport TApplication::Rename(const TRenameSettingsFn& settings, const TProgressFn& progress) {
    const TStopScope scope(Stop_, !Busy());
    const TRenamePlan plan = PlanRename(settings, progress);
    return RunRenamePlan(plan, nullptr);
}

TRenamePlan TApplication::PlanRename(const TRenameSettingsFn& settings, const TProgressFn& progress) {
    const TStopScope scope(Stop_, !Busy());
    return core::PlanRename(List_, Cache_, settings, progress, &Stop_);
}

// The run itself stands outside the try, so a journal that cannot be started throws to the caller.
// Once the run is over, files may have moved, so a failure to save the journal or to write the
// history becomes an item of the report and the account of the moves is still returned.
TReport TApplication::RunRenamePlan(const TRenamePlan& plan, const TProgressFn& progress, bool withJournal) {
    const TStopScope scope(Stop_, !Busy());
    TRenameJournal journal;
    TReport report = core::RunRenamePlan(List_, Cache_, plan, progress, withJournal ? &journal : nullptr, &Stop_);
    try {
        // The run's steps are its journal's, and the history names it beside the tag commands.
        if (const std::string saved = journal.Save(); !saved.empty() && HistoryIfEnabled() != nullptr) {
            // Reached only with a saved journal and the history on. The entry holds the journal's
            // path, which is how RunHistory later tells a rename from a tag command.
            THistoryRecorder recorder(History_, WordsOf({"rename", std::string(MessageEnglish(TMessage::HistoryRename)),
                                                         std::string(MessageChinese(TMessage::HistoryRename))}));
            recorder.AddJournal(saved);
            recorder.Finish();
        }
    } catch (const EJournalUnwritable& failure) {
        report.Add(failure.FileName(), failure.Reason());
    } catch (const EHistoryUnwritable& failure) {
        report.Add(failure.FileName(), failure.Reason());
    }
    return report;
}

TReport TApplication::TagsFromNames(const TTagFromNameSettings& settings, const TProgressFn& progress) {
    tags::TPosixRewriteIo io;
    tags::TCommitQueue commits(io);
    THistoryCommandScope history(HistoryIfEnabled(), WordsOf(TagsFromNamesWords(settings)));
    TReport report = TagsFromNamesChecked(List_, Cache_, settings, progress, &commits);
    history.Finish(report);
    return report;
}

TUndoResult TApplication::UndoRename(const std::optional<std::filesystem::path>& journal) {
    return UndoRenames(List_, Cache_, journal);
}

TChangeProposal TApplication::ProposeChanges(const TChangeRule& rule, const TFieldSelection& fields,
                                             TChangeScope scope) {
    return scope == TChangeScope::Focused ? ProposeFocused(List_, Cache_, fields, rule)
                                          : ProposeChecked(List_, Cache_, fields, rule);
}

TReport TApplication::ApplyChanges(std::span<const TFieldChange> changes, TChangeScope scope,
                                   const TProgressFn& progress) {
    THistoryCommandScope history(HistoryIfEnabled(),
                                 WordsOf(ChangesWords(changes, FieldNames_ ? &*FieldNames_ : nullptr)));
    TReport report;
    // The focused file is written directly, without queue or progress. The queue of the other
    // branch ends with that branch, before the history is finished.
    if (scope == TChangeScope::Focused) {
        report = ApplyFocused(List_, Cache_, changes);
    } else {
        tags::TPosixRewriteIo io;
        tags::TCommitQueue commits(io);
        report = ApplyChecked(List_, Cache_, changes, progress, &commits);
    }
    history.Finish(report);
    return report;
}

// Merges member by member: given words with only Text filled replace Text, while Kind and
// TextChinese stay as the command made them.
THistoryCommand TApplication::WordsOf(THistoryCommand words) {
    if (NextWords_) {
        for (auto [mine, given] : {std::pair{&words.Kind, &NextWords_->Kind},
                                   {&words.Text, &NextWords_->Text},
                                   {&words.TextChinese, &NextWords_->TextChinese}})
            if (!given->empty()) *mine = std::move(*given);
        // Given words serve one command; left in place they would also name the one after it.
        NextWords_.reset();
    }
    return words;
}

// Finds the entry first, by id or as the next one in the direction, because its kind decides the
// way: an entry with a journal moves files back or forth, any other puts tags back through
// core::RunHistory.
THistoryRunResult TApplication::RunHistory(THistoryDirection direction, const std::optional<std::string>& id) {
    THistoryRunResult result;
    if (Busy()) {
        result.Report.Info = Cause(TMessage::Busy);
        return result;
    }
    TReport problems;
    const std::optional<THistoryEntry> chosen =
        id ? History_.Find(*id, problems) : EntryToRun(History_, direction, problems);
    if (chosen && !chosen->Journal.empty()) {
        result.Id = chosen->Id;
        const bool undo = direction == THistoryDirection::Undo;
        TUndoResult moved =
            undo ? UndoRenames(List_, Cache_, chosen->Journal) : RedoRenames(List_, Cache_, chosen->Journal);
        result.Report = std::move(moved.Report);
        // Lists the files under the names they have now. For a step from a.mp3 to b.mp3, undo
        // gives a.mp3 and redo gives b.mp3.
        for (const TJournalLine& step : moved.Restored) result.Files.push_back(undo ? step.OldPath : step.NewPath);
        return result;
    }
    // By its id: the entry found is not looked for again.
    result = core::RunHistory(History_, direction, chosen ? std::optional<std::string>(chosen->Id) : id);
    // With no file written the cached records still hold, so neither the cache nor a row is
    // touched.
    if (result.Files.empty()) return result;
    // A tag put back in place may keep the file's size and time: no record
    // of the files is to be trusted.
    Cache_.Clear();
    // A set lets one pass over the rows find the written files. Paths are compared as exact
    // strings.
    const std::unordered_set<std::string> written(result.Files.begin(), result.Files.end());
    for (std::size_t row = 0; row < List_.RowCount(); ++row) {
        const std::string path = List_.Path(row);
        if (!written.contains(path)) continue;
        ShowRecordOfRow(row, result.Report);
    }
    return result;
}

// Fills the cells only after the record has loaded, so a file that fails to load leaves the row's
// old cells standing. Success also takes back an earlier gone mark.
void TApplication::ShowRecordOfRow(std::size_t row, TReport& report, const TMp3Cache::TLoader* loadOnMiss,
                                   std::unique_ptr<tags::TMp3>* pushedOut) {
    const std::string path = List_.Path(row);
    try {
        const tags::TMp3& record =
            loadOnMiss ? Cache_.GetMp3(path, *loadOnMiss, tags::TLoadMode::Whole, pushedOut) : Cache_.GetMp3(path);
        List_.SetID3v1Cells(row, record);
        List_.SetID3v2Cells(row, record, !record.HasID3v2());
        List_.SetGone(row, false);
    } catch (const std::exception& failure) {
        report.Add(path, failure);
        std::error_code ignored;
        // A missing file gives false with no error code. When the check itself fails, the code is
        // set and nothing is proved, so the row keeps the mark it had.
        if (!std::filesystem::exists(std::filesystem::path(path), ignored) && !ignored) List_.SetGone(row, true);
    }
}

TReport TApplication::Reload(const TProgressFn& progress) {
    TReport report;
    if (Busy()) {
        report.Info = Cause(TMessage::Busy);
        return report;
    }
    // Must come after the Busy() test above, since the scope itself makes the list busy. It is
    // released on every way out, exceptions included.
    const TTrackList::TBusyScope busy(List_);
    Cache_.Clear();
    // No row comes, goes or moves while the list is busy: the paths taken
    // now stay the rows' to the end.
    std::vector<std::string> paths;
    paths.reserve(List_.RowCount());
    for (std::size_t row = 0; row < List_.RowCount(); ++row) paths.push_back(List_.Path(row));
    // The paths are moved away here; from now on they are read through the preloader.
    TMp3Preloader preloader(std::move(paths));
    const int total = static_cast<int>(preloader.Size());
    if (progress) progress(MakeProgress(0, total));
    for (std::size_t row = 0; row < preloader.Size(); ++row) {
        // Rows not reached keep their old cells, though their records have left the cache.
        if (Stop_.Requested()) break;
        TMp3Preloader::TLoaded ahead = preloader.Take(row);
        // Refers to ahead, so it may only be called within this turn of the loop, as
        // ShowRecordOfRow does on a cache miss.
        const TMp3Cache::TLoader fresh = [&] { return ahead.Fresh(preloader.Path(row)); };
        std::unique_ptr<tags::TMp3> pushedOut;
        ShowRecordOfRow(row, report, &fresh, &pushedOut);
        preloader.Discard(std::move(pushedOut));
        // Counts rows whose file failed to load too. In a list of five, a stop seen before the
        // fourth row leaves 3.
        ++report.Walked;
        if (progress) progress(MakeProgress(report.Walked, total));
    }
    Stop_.Clear();
    return report;
}

bool TApplication::RefreshIfChanged(std::size_t row, TReport& report) {
    if (Busy() || row >= List_.RowCount()) return false;
    const bool wasGone = List_.Gone(row);
    const std::size_t changesBefore = Cache_.ChangeCount();
    // A cached record compares its stamp with the file and loads it afresh
    // when they differ; a record that left the cache is loaded again, and
    // counts as changed only when its file's size or time moved meanwhile.
    ShowRecordOfRow(row, report);
    // The mark is compared with its earlier state, so a file that vanishes gives true once and
    // false while it stays missing. One that comes back gives true again.
    return Cache_.ChangeCount() != changesBefore || List_.Gone(row) != wasGone;
}

TReport TApplication::SetLegacyEncoding(std::string_view name) {
    TReport report;
    if (Busy()) {
        report.Info = Cause(TMessage::Busy);
        return report;
    }
    // Tried only after the busy test, so a refused call leaves the encoding as it was. An unknown
    // name returns before the cache is cleared.
    if (!SetLegacyEncodingByName(name)) {
        report.Add("", Cause(TMessage::UnknownLegacyEncoding));
        return report;
    }
    // Records loaded under the former encoding must not be served to the loop below.
    Cache_.Clear();
    for (std::size_t row = 0; row < List_.RowCount(); ++row) {
        const std::string path = List_.Path(row);
        try {
            List_.SetID3v1Cells(row, Cache_.GetMp3(path));
        } catch (const std::exception& e) {
            // A file that fails keeps its row's old cells and its gone mark unchanged, and the
            // loop goes on.
            report.Add(path, e);
        }
    }
    return report;
}

namespace {

// What `read` makes of the focused row's record; `none` without a row or
// when its file cannot be loaded (the page and Update report that themselves).
template <class T, class F>
T OfFocusedRecord(const TTrackList& list, TMp3Cache& cache, T none, F&& read) {
    const std::optional<std::size_t> row = list.FocusedRow();
    if (!row) return none;
    try {
        // The result is returned by value, so nothing the caller gets points into the cache. An
        // exception thrown by read itself also ends in none.
        return read(cache.GetMp3(list.Path(*row)));
    } catch (const std::exception&) {
        return none;
    }
}

}  // namespace

std::vector<TId3v1Loss> TApplication::FocusedId3v1Losses(const TTagEditorState& state) {
    // Answers before the focused file is looked up or loaded.
    if (!state.ID3v1) return {};
    return OfFocusedRecord(List_, Cache_, std::vector<TId3v1Loss>{},
                           [&](const tags::TMp3& record) { return Id3v1Losses(record, state.V1); });
}

TId3v1Held TApplication::FocusedId3v1Held() {
    return OfFocusedRecord(List_, Cache_, TId3v1Held{}, [](const tags::TMp3& record) { return Id3v1HeldOf(record); });
}

TId3v1Shape TApplication::FocusedId3v1Shape() {
    return OfFocusedRecord(List_, Cache_, TId3v1Shape{}, [](const tags::TMp3& record) { return Id3v1ShapeOf(record); });
}

}  // namespace varnel::core
