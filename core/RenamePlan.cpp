#include "core/RenamePlan.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <sys/stat.h>

#include "core/ForEachCheckedRow.h"
#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/NameMask.h"
#include "core/ParallelFor.h"
#include "core/RenameJournal.h"
#include "core/TakenNames.h"
#include "tags/FileReader.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {

namespace {

// One name in the file's own folder, without control characters.
bool IsPlainName(std::string_view name) {
    if (name == "." || name == "..") return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] == util::kPathSeparator || util::ControlCharLength(name, i) > 0) return false;
    return true;
}

std::string Numbered(const std::string& name, int n) { return name + "(" + std::to_string(n) + ").mp3"; }

// The name a step asks for first: its built name in the file's folder.
std::string FirstTarget(const TRenameInput& input) {
    return util::ExtractFilePath(input.OldPath) + input.Name + ".mp3";
}

// The folder lists an entry spelled exactly `fileName`; also when it cannot
// be listed, so that the caller takes the name for taken.
bool ListsExactly(const std::string& folder, std::string_view fileName) {
    std::error_code error;
    std::filesystem::directory_iterator entry(folder.empty() ? std::filesystem::path(".") : tags::PathOf(folder),
                                              error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        if (entry->path().filename().native() == fileName) return true;
    return static_cast<bool>(error);
}

class TFileSystemNames final : public TNameLookup {
public:
    bool Exists(const std::string& path) const override { return util::FileExists(path); }
    bool ListedExactly(const std::string& path) const override {
        return ListsExactly(util::ExtractFilePath(path), util::ExtractFileName(path));
    }
};

// The answers of `names` for the first name each step will ask about, looked
// up side by side before the plan's walk, which asks one after another: most
// names asked for are new ones, and a lookup that finds nothing searches the
// folder. Other names are asked of `names` when needed.
class TLookedUpNames final : public TNameLookup {
public:
    TLookedUpNames(const TNameLookup& names, std::vector<std::string> paths) : Names_(names), Paths_(std::move(paths)) {
        std::vector<char> taken(Paths_.size());
        ParallelFor(Paths_.size(), [&](std::size_t i) { taken[i] = Names_.Exists(Paths_[i]) ? 1 : 0; });
        Taken_.reserve(Paths_.size());
        for (std::size_t i = 0; i < Paths_.size(); ++i) Taken_.emplace(Paths_[i], taken[i] != 0);
    }
    bool Exists(const std::string& path) const override {
        const auto found = Taken_.find(path);
        return found != Taken_.end() ? found->second : Names_.Exists(path);
    }
    bool ListedExactly(const std::string& path) const override { return Names_.ListedExactly(path); }

private:
    const TNameLookup& Names_;
    std::vector<std::string> Paths_;
    std::unordered_map<std::string_view, bool> Taken_;  // views of Paths_
};

// Gives the file at `oldPath` the new spelling `target` of its name in two
// steps that never replace a file: to a free hidden name, then to the new
// one; back to the old name when the second step fails.
void Respell(const std::string& oldPath, const std::string& target) {
    const std::string hidden = util::ExtractFilePath(oldPath) + "." + util::ExtractFileName(oldPath) + ".varnel-case";
    std::string step;
    for (int i = 0;; ++i) {
        step = hidden + (i == 0 ? "" : std::to_string(i));
        try {
            util::RenameNoReplace(oldPath, step);
            break;
        } catch (const std::system_error& failure) {
            if (failure.code() != std::errc::file_exists || i == 99) throw;
        }
    }
    try {
        util::RenameNoReplace(step, target);
    } catch (const std::system_error&) {
        util::RenameNoReplace(step, oldPath);
        throw;
    }
}

// The file's stamp as the engine takes it; an empty one when it is gone.
tags::TFileStamp StampOfPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return tags::StampOf(st);
}

// Renames one planned step; true when done, false when the new name was
// taken since the plan.
bool RenameStep(const TRenameStep& step) {
    const bool respelling = util::SameTextIgnoreAsciiCase(step.NewPath, step.OldPath);
    try {
        util::RenameNoReplace(step.OldPath, step.NewPath);
        return true;
    } catch (const std::system_error& failure) {
        if (failure.code() != std::errc::file_exists) throw;
        // A file system that ignores case may give each spelling an inode
        // number of its own (FUSE ones do), so that the rename takes the
        // file for another one: the folder's listing tells.
        if (respelling && !ListsExactly(util::ExtractFilePath(step.OldPath), util::ExtractFileName(step.NewPath))) {
            Respell(step.OldPath, step.NewPath);
            return true;
        }
        return false;
    }
}

// Writes the line of a step just renamed. When the journal cannot take it,
// `failure` says why the renames left are not made, and the file gets its
// old name back (false), so that the journal names every file the run
// renamed; one that cannot be moved back is reported where it is.
bool Journaled(TRenameJournal* journal, const TRenameStep& step, std::optional<tags::TCause>& failure,
               TReport& report) {
    if (journal == nullptr) return true;
    try {
        journal->Add(step.OldPath, step.NewPath);
        return true;
    } catch (const EJournalUnwritable& unwritable) {
        failure = Cause(TMessage::JournalCutShort).Because(unwritable.Reason());
    }
    try {
        util::RenameNoReplace(step.NewPath, step.OldPath);
        return false;
    } catch (const std::system_error& back) {
        tags::TCause reason = *failure;
        reason.Also(Cause(TMessage::RenamedWithoutJournal, step.NewPath))
            .Because(tags::TCause::Errno(back.code().value()));
        report.Add(step.OldPath, std::move(reason));
        return true;
    }
}

}  // namespace

std::string_view RenameStatusWord(TRenameStatus status) {
    switch (status) {
        case TRenameStatus::Unchanged: return "unchanged";
        case TRenameStatus::Rename: return "rename";
        case TRenameStatus::Numbered: return "numbered";
        case TRenameStatus::Refused: return "refused";
    }
    return {};
}

const TNameLookup& FileSystemNames() {
    static const TFileSystemNames names;
    return names;
}

std::vector<TRenameStep> PlanSteps(std::span<const TRenameInput> inputs, const TNameLookup& names) {
    std::vector<TRenameStep> steps;
    steps.reserve(inputs.size());
    TTakenNames known;
    // Handed out by an earlier step, by the path ignoring the case of ASCII
    // letters: a run never hands out two names that differ only in letter
    // case, which a file system that ignores case would take for one.
    // Both hold views of the steps' paths: `steps` never grows beyond what it
    // reserved, and a step's paths are not changed once handed out.
    std::unordered_set<std::string_view, util::TAsciiCaseHash, util::TAsciiCaseEqual> claimed;
    std::unordered_set<std::string_view> freed;  // moved away from by an earlier step
    claimed.reserve(inputs.size());
    freed.reserve(inputs.size());
    const auto claimedAlready = [&](const std::string& path) { return claimed.contains(path); };
    const auto taken = [&](const std::string& path) {
        return claimedAlready(path) || (!freed.contains(path) && names.Exists(path));
    };
    for (const TRenameInput& input : inputs) {
        TRenameStep& step = steps.emplace_back();
        step.Row = input.Row;
        step.OldPath = input.OldPath;
        step.NewPath = input.OldPath;
        step.Stamp = input.Stamp;
        if (!input.Refusal.Empty() || !IsPlainName(input.Name)) {
            step.Status = TRenameStatus::Refused;
            step.Reason = !input.Refusal.Empty()
                              ? input.Refusal
                              : Cause(TMessage::UnsafeName).Because(tags::TCause::Verbatim("\"" + input.Name + "\""));
            continue;
        }
        const std::string folder = util::ExtractFilePath(input.OldPath);
        const std::string base = folder + input.Name;
        std::string target = FirstTarget(input);
        if (target == input.OldPath) {
            step.Status = TRenameStatus::Unchanged;
            known.SetTaken(base, std::max(1, known.KnownTaken(base)));
            continue;
        }
        int n = 0;
        const bool ownName = util::SameTextIgnoreAsciiCase(target, input.OldPath);
        const bool free = ownName ? !claimedAlready(target) && (freed.contains(target) || !names.ListedExactly(target))
                                  : known.KnownTaken(base) == 0 && !taken(target);
        if (!free) {
            n = std::max(1, known.KnownTaken(base));
            while (taken(folder + Numbered(input.Name, n))) ++n;
            target = folder + Numbered(input.Name, n);
        }
        step.Status = n > 0 ? TRenameStatus::Numbered : TRenameStatus::Rename;
        if (!ownName || n > 0) known.SetTaken(base, n + 1);
        known.Freed(input.OldPath);
        step.NewPath = std::move(target);
        if (const auto own = claimed.find(step.OldPath); own != claimed.end() && *own == step.OldPath)
            claimed.erase(own);
        // A claim under other letter cases gives way to this spelling.
        claimed.erase(step.NewPath);
        claimed.insert(step.NewPath);
        freed.insert(step.OldPath);
        freed.erase(step.NewPath);
    }
    return steps;
}

TRenamePlan PlanRename(TTrackList& list, TMp3Cache& cache, const TRenameSettingsFn& settings,
                       const TProgressFn& progress, const TStopRequest* stop) {
    std::unordered_map<std::size_t, TRenameInput> built;
    // Names from tags alone need no audio: most masks read far less of each
    // file. The settings are read for every row, the first row's before the
    // walk starts loading; a mask changed to one with an audio fact
    // meanwhile gets its file loaded whole.
    std::optional<TRenameSettings> first = settings ? settings() : TRenameSettings{};
    const tags::TLoadMode mode = MaskLoadMode(first->Mask);
    const auto step = [&](std::size_t row, tags::TMp3& loaded) {
        const TRenameSettings current =
            first ? *std::exchange(first, std::nullopt) : (settings ? settings() : TRenameSettings{});
        const bool needsWhole =
            loaded.LoadMode() == tags::TLoadMode::TagsOnly && MaskLoadMode(current.Mask) == tags::TLoadMode::Whole;
        // Loaded beside the cache: reloading the cache's slot would destroy
        // the record the walk still holds.
        std::optional<tags::TMp3> whole;
        if (needsWhole) whole.emplace(list.Path(row), tags::TLoadMode::Whole);
        const tags::TMp3& record = whole ? *whole : loaded;
        TRenameInput input{row, list.Path(row), record.FileStamp(), {}, {}};
        const TBuiltName name = BuildName(current.Mask, record, current.TrackWidth);
        if (name.OnlyEmptyValues)
            input.Refusal = Cause(TMessage::TagsEmpty);
        else
            input.Name = ReplaceInvalidChars(name.Name, current.Replacement);
        built.emplace(row, std::move(input));
    };
    const TReport walk =
        ForEachCheckedRow(list, cache, TMessage::NothingToRename, progress, step, nullptr, false, stop, mode);
    TRenamePlan plan;
    plan.Info = walk.Info;
    if (!plan.Info.Empty()) return plan;
    // A stop that came after the walk's last look still stops the rename:
    // the run would otherwise go ahead as if none had come.
    if (walk.Cancelled || (stop != nullptr && stop->Requested())) {
        // Nothing was renamed yet: every checked row is left as it was.
        TReport::TCancelled cancelled;
        for (std::size_t row = 0; row < list.RowCount(); ++row)
            if (list.IsChecked(row)) cancelled.NotDone.push_back(list.Path(row));
        plan.Cancelled = std::move(cancelled);
        return plan;
    }
    const auto reasons = walk.ReasonsByPath();
    std::vector<TRenameInput> inputs;
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        if (!list.IsChecked(row)) continue;
        if (auto found = built.find(row); found != built.end()) {
            inputs.push_back(std::move(found->second));
            continue;
        }
        // Not loaded: the walk reported why.
        const auto reason = reasons.find(list.Path(row));
        inputs.push_back(
            {row, list.Path(row), {}, {}, reason != reasons.end() ? reason->second : Cause(TMessage::UnknownError)});
    }
    std::vector<std::string> firstAsked;
    firstAsked.reserve(inputs.size());
    for (const TRenameInput& input : inputs)
        if (input.Refusal.Empty() && IsPlainName(input.Name)) firstAsked.push_back(FirstTarget(input));
    plan.Steps = PlanSteps(inputs, TLookedUpNames(FileSystemNames(), std::move(firstAsked)));
    return plan;
}

TReport RunRenamePlan(TTrackList& list, TMp3Cache& cache, const TRenamePlan& plan, const TProgressFn& progress,
                      TRenameJournal* journal, const TStopRequest* stop) {
    TReport report;
    if (list.Busy()) {
        report.Info = Cause(TMessage::Busy);
        return report;
    }
    report.Info = plan.Info;
    report.Cancelled = plan.Cancelled;
    if (plan.Steps.empty()) return report;
    const auto renames = [](const TRenameStep& step) {
        return step.Status == TRenameStatus::Rename || step.Status == TRenameStatus::Numbered;
    };
    if (journal != nullptr) {
        // No file moves unless the journal has room for every line.
        std::size_t room = 0;
        for (const TRenameStep& step : plan.Steps)
            if (renames(step)) room += TRenameJournal::LineSize(step.OldPath, step.NewPath);
        if (room > 0) journal->Open(room);
    }
    const TTrackList::TBusyScope busy(list);
    const int total = static_cast<int>(plan.Steps.size());
    if (progress) progress(MakeProgress(0, total));
    // Whether each file is still as the plan saw it, looked at side by side
    // as the run starts. A step cannot change what a later one finds, except
    // where an old name is also a new name or is named twice: those files
    // are looked at when their step comes.
    std::unordered_set<std::string_view> newPaths;
    std::unordered_map<std::string_view, int> oldPaths;
    for (const TRenameStep& step : plan.Steps) {
        if (!renames(step)) continue;
        newPaths.insert(step.NewPath);
        ++oldPaths[step.OldPath];
    }
    std::vector<std::optional<tags::TFileStamp>> stamps(plan.Steps.size());
    ParallelFor(plan.Steps.size(), [&](std::size_t i) {
        const TRenameStep& step = plan.Steps[i];
        if (renames(step) && !newPaths.contains(step.OldPath) && oldPaths.find(step.OldPath)->second == 1)
            stamps[i] = StampOfPath(step.OldPath);
    });
    int done = 0;
    // Set when the journal could not take a line: the renames left are not made.
    std::optional<tags::TCause> journalFailure;
    for (std::size_t i = 0; i < plan.Steps.size(); ++i) {
        const TRenameStep& step = plan.Steps[i];
        // A stop comes between two files: the steps not reached are named.
        if (stop != nullptr && stop->Requested()) {
            TReport::TCancelled cancelled;
            cancelled.Done = done;
            for (std::size_t left = i; left < plan.Steps.size(); ++left)
                cancelled.NotDone.push_back(plan.Steps[left].OldPath);
            report.Cancelled = std::move(cancelled);
            break;
        }
        ++done;
        try {
            if (step.Status == TRenameStatus::Refused) {
                report.Add(step.OldPath, step.Reason);
            } else if (journalFailure && renames(step)) {
                report.Add(step.OldPath, *journalFailure);
            } else if (step.Status != TRenameStatus::Unchanged) {
                if (step.Row >= list.RowCount() || list.Path(step.Row) != step.OldPath ||
                    (stamps[i] ? *stamps[i] : StampOfPath(step.OldPath)) != step.Stamp) {
                    report.Add(step.OldPath, Cause(TMessage::ChangedSincePlan));
                } else if (!RenameStep(step)) {
                    report.Add(step.OldPath, Cause(TMessage::TakenSincePlan));
                } else if (!Journaled(journal, step, journalFailure, report)) {
                    report.Add(step.OldPath, *journalFailure);
                } else {
                    cache.FileRenamed(step.OldPath, step.NewPath);
                    list.SetCellText(step.Row, colPath, step.NewPath);
                }
            }
        } catch (const std::exception& failure) {
            report.Add(step.OldPath, failure);
        }
        if (progress) progress(MakeProgress(done, total));
    }
    report.Walked = done;
    return report;
}

}  // namespace varnel::core
