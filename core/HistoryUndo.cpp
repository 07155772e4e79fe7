#include "core/HistoryUndo.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>

#include "core/Messages.h"
#include "tags/CommitQueue.h"
#include "tags/FileLock.h"
#include "tags/FileRewrite.h"
#include "tags/PosixRewriteIo.h"

namespace varnel::core {

namespace {

bool HasDone(const THistoryEntry& entry) { return entry.UndoneCount() < entry.ChangedCount(); }
bool HasUndone(const THistoryEntry& entry) { return entry.UndoneCount() > 0; }

// The stored blocks loaded, each object read once for the whole run.
class TBlockLoader {
public:
    explicit TBlockLoader(const THistoryStore& store) : Store_(store) {}
    TTagBlocks Load(const std::string& id3v2, const std::string& id3v1) { return {LoadOne(id3v2), LoadOne(id3v1)}; }

private:
    const std::string& LoadOne(const std::string& stored) {
        auto found = Loaded_.find(stored);
        if (found == Loaded_.end()) {
            // Blocks of one command repeat (the same new tag on many files)
            // only when they are small; large ones share their objects.
            if (Loaded_.size() > 4096) Loaded_.clear();
            found = Loaded_.emplace(stored, Store_.LoadBlock(stored)).first;
        }
        return found->second;
    }

    const THistoryStore& Store_;
    std::unordered_map<std::string, std::string> Loaded_;
};

// The stamp of each file after the last write of the history's commands,
// undos and redos: an undo of a later command puts back the bytes an earlier
// one left, under a stamp of its own.
using TLastStamps = std::unordered_map<std::string, THistoryStamp>;

TLastStamps LastStamps(const std::vector<THistoryEntry>& entries) {
    TLastStamps last;
    for (const THistoryEntry& entry : entries)
        for (const THistoryFile& file : entry.Files) {
            if (!file.Recorded || file.Unchanged) continue;
            auto [found, added] = last.emplace(file.Path, file.Stamp);
            if (!added && found->second.ModifiedNs < file.Stamp.ModifiedNs) found->second = file.Stamp;
        }
    return last;
}

// Puts `file` from the bytes `from` to `to`, or leaves it alone (reported,
// false). `done` gets its stamp then: at once, or, for a file that goes
// through a new file, once `commits` has renamed that into place; `settle`
// runs before an outcome given at once, so that the files are marked in
// their order.
bool PutBack(THistoryFile& file, bool undo, const THistoryStamp& expected, TBlockLoader& loader,
             tags::TCommitQueue& commits, TReport& report, const std::function<void()>& settle,
             const std::function<void(const THistoryStamp&)>& done) {
    auto rewrite = std::make_unique<tags::TFileRewrite>(file.Path, commits.Io());
    const TTagBlocks current = ReadTagBlocks(file.Path, rewrite->Descriptor(), rewrite->Length());
    const TTagBlocks to = undo ? loader.Load(file.Old2, file.Old1) : loader.Load(file.New2, file.New1);
    if (current == to) {
        // Already so: a run cut short before it could mark the file.
        settle();
        done(StampOfStatus(rewrite->Status()));
        return true;
    }
    const TTagBlocks from = undo ? loader.Load(file.New2, file.New1) : loader.Load(file.Old2, file.Old1);
    const THistoryStamp now = StampOfStatus(rewrite->Status());
    if (!(now == file.Stamp || now == expected) || current != from) {
        report.Add(file.Path, Cause(TMessage::ChangedSinceCommand));
        return false;
    }
    const auto audioStart = static_cast<std::int64_t>(current.Id3v2.size());
    const std::int64_t audioLength = rewrite->Length() - audioStart - static_cast<std::int64_t>(current.Id3v1.size());
    tags::TRewritePlan plan;
    plan.AddBytes(to.Id3v2);
    plan.AddRange(audioStart, audioLength);
    plan.AddBytes(to.Id3v1);
    const std::int64_t length = plan.NewLength();
    const auto stampOf = [length](const tags::TFileRewrite& written) {
        THistoryStamp stamp = StampOfStatus(written.NewStatus());
        stamp.Size = length;
        return stamp;
    };
    // The rewrite's rule keeps a change of both tags from being two writes
    // in place, which a kill between them would leave neither old nor new.
    if (commits.Full()) {
        rewrite->Commit(plan);
    } else if (!rewrite->BeginCommit(std::move(plan))) {
        commits.Defer(std::move(rewrite), [done, stampOf](const tags::TFileRewrite& written, tags::TRewriteMethod) {
            done(stampOf(written));
        });
        return true;
    }
    settle();
    done(stampOf(*rewrite));
    return true;
}

std::optional<THistoryEntry> EntryToRunOf(std::vector<THistoryEntry> entries, THistoryDirection direction) {
    std::erase_if(entries, [](const THistoryEntry& entry) { return entry.Running; });
    if (direction == THistoryDirection::Undo) {
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            if (HasDone(*entry)) return std::move(*entry);
        return std::nullopt;
    }
    std::optional<std::size_t> oldestOfRun;
    for (std::size_t i = entries.size(); i-- > 0 && HasUndone(entries[i]);) oldestOfRun = i;
    if (oldestOfRun) return std::move(entries[*oldestOfRun]);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (HasUndone(*entry)) return std::move(*entry);
    return std::nullopt;
}

}  // namespace

std::optional<THistoryEntry> EntryToRun(const THistoryStore& store, THistoryDirection direction, TReport& problems) {
    return EntryToRunOf(store.Entries(problems), direction);
}

THistoryRunResult RunHistory(THistoryStore& store, THistoryDirection direction, const std::optional<std::string>& id,
                             const std::function<void(const std::string& path)>& written, tags::TRewriteIo* io) {
    THistoryRunResult result;
    TReport& report = result.Report;
    const bool undo = direction == THistoryDirection::Undo;
    const tags::TCause nothing = Cause(undo ? TMessage::NothingToUndoInHistory : TMessage::NothingToRedo);
    const THistoryUseScope use(store);
    TReport problems;
    // The entries read once: for the one to run, and for the stamps the
    // others left.
    std::vector<THistoryEntry> entries = store.Entries(problems);
    TLastStamps last = LastStamps(entries);
    std::optional<THistoryEntry> chosen =
        id ? FindHistoryEntry(std::move(entries), *id) : EntryToRunOf(std::move(entries), direction);
    if (!chosen) {
        if (id)
            report.Add(*id, Cause(TMessage::NoSuchHistoryEntry));
        else
            report.Info = nothing;
        return result;
    }
    result.Id = chosen->Id;
    // Under the entry's lock, read again: another process may have run it meanwhile.
    const tags::TFileLock lock(chosen->File);
    std::optional<THistoryEntry> entry;
    try {
        entry = ReadHistoryEntry(chosen->File);
    } catch (const std::exception& failure) {
        report.Add(chosen->File.string(), failure);
        return result;
    }
    if (!entry) {
        report.Add(chosen->File.string(), Cause(TMessage::NotAHistoryEntry));
        return result;
    }
    if (chosen->Running) {
        report.Add(entry->File.string(), Cause(TMessage::HistoryRunning));
        return result;
    }
    for (const std::size_t line : entry->DamagedLines)
        report.Add(entry->File.string(), Cause(TMessage::HistoryLineDamaged, std::to_string(line)));
    if (!(undo ? HasDone(*entry) : HasUndone(*entry)) && !entry->Files.empty()) {
        report.Info = nothing;
        return result;
    }
    tags::TPosixRewriteIo posix;
    tags::TRewriteIo& files = io != nullptr ? *io : posix;
    TBlockLoader loader(store);
    // The files that go through a new file are written, flushed and renamed
    // on the queue's workers while the next ones are read.
    tags::TCommitQueue commits(files);
    std::deque<THistoryFile*> pending;  // in the queue, oldest first
    const auto completeOldest = [&] {
        THistoryFile* const file = pending.front();
        pending.pop_front();
        try {
            commits.CompleteOldest();
        } catch (const std::exception& failure) {
            report.Add(file->Path, failure);
        }
    };
    const auto settle = [&] {
        while (!pending.empty()) completeOldest();
    };
    const auto runOne = [&](THistoryFile& file) {
        if (file.Unchanged) return;
        if (!file.Recorded) {
            if (undo) {
                // Its write may or may not have happened: only a file that
                // still holds its old tags is known to be as before.
                try {
                    if (!(ReadTagBlocks(file.Path) == loader.Load(file.Old2, file.Old1)))
                        report.Add(file.Path, Cause(TMessage::ChangeNotRecorded));
                } catch (const std::exception& failure) {
                    report.Add(file.Path, failure);
                }
            }
            return;
        }
        if (file.Undone == undo) return;
        // A file is in the queue once at most.
        if (std::any_of(pending.begin(), pending.end(), [&](const THistoryFile* p) { return p->Path == file.Path; }))
            settle();
        if (commits.Full()) completeOldest();
        const auto done = [&result, &last, &written, &file, undo](const THistoryStamp& stamp) {
            file.Undone = undo;
            file.Stamp = stamp;
            last[file.Path] = stamp;
            result.Files.push_back(file.Path);
            if (written) written(file.Path);
        };
        try {
            const auto found = last.find(file.Path);
            const std::size_t before = commits.Pending();
            if (PutBack(file, undo, found != last.end() ? found->second : file.Stamp, loader, commits, report, settle,
                        done) &&
                commits.Pending() > before)
                pending.push_back(&file);
        } catch (const std::exception& failure) {
            report.Add(file.Path, failure);
        }
    };
    if (undo)
        for (auto file = entry->Files.rbegin(); file != entry->Files.rend(); ++file) runOne(*file);
    else
        for (THistoryFile& file : entry->Files) runOne(file);
    settle();
    if (result.Files.empty()) return result;
    try {
        store.Rewrite(*entry);
    } catch (const std::exception& failure) {
        report.Add(entry->File.string(), failure);
    }
    return result;
}

}  // namespace varnel::core
