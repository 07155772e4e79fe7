#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"
#include "core/BatchEditor.h"
#include "core/ListCommands.h"
#include "core/Mp3Cache.h"
#include "core/TrackList.h"

namespace varnel::cli {

int RunRemove(Args args, std::ostream& out, std::ostream& err) {
    core::TBatchSettings settings;
    settings.ID3v1 = core::TBatchTagAction::Keep;
    settings.ID3v2 = core::TBatchTagAction::Keep;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--v1") {
            settings.ID3v1 = core::TBatchTagAction::Remove;
        } else if (arg == "--v2") {
            settings.ID3v2 = core::TBatchTagAction::Remove;
        } else {
            err << "varnel-cli remove: wrong option '" << arg << "'\n";
            PrintUsage(err);
            return 2;
        }
    }
    if (files.empty() ||
        (settings.ID3v1 == core::TBatchTagAction::Keep && settings.ID3v2 == core::TBatchTagAction::Keep)) {
        err << "varnel-cli remove: needs --v1 and/or --v2 and at least one FILE\n";
        PrintUsage(err);
        return 2;
    }

    core::TTrackList list;
    core::TMp3Cache cache;
    const core::TReport loading = core::AddPaths(list, cache, files);
    list.CheckAll();
    const core::TReport writing =
        core::BatchChecked(list, cache, [&settings] { return settings; }, nullptr);
    auto reasons = loading.ReasonsByPath();
    reasons.merge(writing.ReasonsByPath());
    int status = 0;
    for (const std::string& file : files) {
        const auto reason = reasons.find(file);
        if (reason != reasons.end()) {
            out << file << ": " << reason->second << "\n";
            status = 1;
        } else {
            out << file << ": ok\n";
        }
    }
    return status;
}

}  // namespace varnel::cli
