/*
 * Runs one set of batch settings over a span of paths and turns two reports, one from loading and
 * one from writing, into result lines. The list and the cache live only for this call. The reports
 * are joined by path, so the lines follow the order of the given paths, and a path given twice is
 * printed twice.
 */
#include "app/cli/CliBatch.h"

#include <unordered_set>

#include "app/cli/CliText.h"
#include "core/ListCommands.h"
#include "core/Mp3Cache.h"
#include "core/TrackList.h"
#include "tags/CommitQueue.h"
#include "tags/PosixRewriteIo.h"

namespace varnel::cli {

int RunBatchOnFiles(std::span<const std::string> files, const core::TBatchSettings& settings, std::ostream& out) {
    core::TTrackList list;
    core::TMp3Cache cache;
    const core::TReport loading = core::AddPaths(list, cache, files);
    list.CheckAll();
    // One file's flush overlaps with writing the next ones, as in the window.
    tags::TPosixRewriteIo io;
    // Declared after io, which it is built on, so it is destroyed before io is.
    tags::TCommitQueue commits(io);
    const core::TReport writing = core::BatchChecked(list, cache, [&settings] { return settings; }, nullptr, &commits);
    auto reasons = loading.ReasonsByPath();
    // merge keeps an entry that is already there, so a file with a reason from both steps shows
    // the loading one.
    reasons.merge(writing.ReasonsByPath());
    const std::unordered_set<std::string> inPlace(writing.SavedInPlace().begin(), writing.SavedInPlace().end());
    int status = 0;
    for (const std::string& file : files) {
        const auto reason = reasons.find(file);
        if (reason != reasons.end()) {
            out << TerminalText(file) << ": " << TerminalText(reason->second) << "\n";
            status = 1;
        } else {
            out << TerminalText(file) << ": ok\n";
        }
        if (inPlace.contains(file)) out << TerminalText(file) << ": saved in place (the folder does not allow a new file)\n";
    }
    return status;
}

}  // namespace varnel::cli
