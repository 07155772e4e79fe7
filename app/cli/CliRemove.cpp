#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliBatch.h"
#include "app/cli/CliCommands.h"
#include "core/BatchEditor.h"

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

    return RunBatchOnFiles(files, settings, out);
}

}  // namespace varnel::cli
