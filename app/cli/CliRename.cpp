#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/cli/CliCommands.h"
#include "app/cli/CliText.h"
#include "core/ListCommands.h"
#include "core/Mp3Cache.h"
#include "core/NameMask.h"
#include "core/Renamer.h"
#include "core/TrackList.h"

namespace varnel::cli {

int RunRename(Args args, std::ostream& out, std::ostream& err) {
    core::TRenameSettings settings;
    bool haveMask = false;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const bool takesValue = arg == "--mask" || arg == "--track-format" || arg == "--replace";
        if (!takesValue || i + 1 >= args.size()) {
            err << "varnel-cli rename: wrong option '" << TerminalText(arg) << "'\n";
            PrintCommandUsage("rename", err);
            return 2;
        }
        const std::string& value = args[++i];
        if (arg == "--mask") {
            settings.Mask = value;
            haveMask = true;
        } else if (arg == "--replace") {
            settings.Replacement = value;
        } else {
            bool known = false;
            for (const std::string_view format : core::kTrackFormats) known = known || value == format;
            if (!known) {
                err << "varnel-cli rename: --track-format takes X, XX or XXX\n";
                return 2;
            }
            settings.TrackWidth = core::TrackWidth(value);
        }
    }
    if (!haveMask || files.empty()) {
        err << "varnel-cli rename: needs --mask MASK and at least one FILE\n";
        PrintCommandUsage("rename", err);
        return 2;
    }

    core::TTrackList list;
    core::TMp3Cache cache;
    const core::TReport loading = core::AddPaths(list, cache, files);
    std::vector<std::string> oldPaths;
    for (std::size_t row = 0; row < list.RowCount(); ++row) oldPaths.push_back(list.Path(row));
    list.CheckAll();
    const core::TReport renaming =
        core::RenameChecked(list, cache, [&settings] { return settings; }, nullptr);

    auto reasons = loading.ReasonsByPath();
    reasons.merge(renaming.ReasonsByPath());
    std::unordered_map<std::string, std::size_t> rowOf;
    for (std::size_t row = 0; row < oldPaths.size(); ++row) rowOf.emplace(oldPaths[row], row);
    int status = 0;
    std::unordered_set<std::string> printed;
    for (const std::string& file : files) {
        if (!printed.insert(file).second) continue;
        const auto reason = reasons.find(file);
        if (reason != reasons.end()) {
            out << TerminalText(file) << ": " << TerminalText(reason->second) << "\n";
            status = 1;
        } else if (const auto row = rowOf.find(file); row != rowOf.end()) {
            out << TerminalText(file) << " -> " << TerminalText(list.Path(row->second)) << "\n";
        }
    }
    return status;
}

}  // namespace varnel::cli
