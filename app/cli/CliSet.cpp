#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliBatch.h"
#include "app/cli/CliCommands.h"
#include "core/BatchEditor.h"

namespace varnel::cli {

namespace {

using core::TBatchSettings;
using core::TBatchTagAction;

// Sets one field row of the batch settings from NAME=VALUE; false for an
// unknown NAME or a missing "=".
bool SetField(TBatchSettings& settings, bool v2, const std::string& assignment) {
    const auto eq = assignment.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    if (!v2) {
        for (std::size_t i = 0; i < tags::kId3v1FieldCount; ++i) {
            const auto field = static_cast<tags::TId3v1Field>(i);
            if (name == tags::FieldName(field)) {
                settings.Field(field) = {true, value};
                return true;
            }
        }
        return false;
    }
    for (const tags::TId3v2Field field : core::kEditorId3v2Fields) {
        if (name == tags::FrameInfo(field).Name) {
            settings.Field(field) = {true, value};
            return true;
        }
    }
    return false;
}

}  // namespace

int RunSet(Args args, std::ostream& out, std::ostream& err) {
    TBatchSettings settings;
    settings.ID3v1 = TBatchTagAction::Keep;
    settings.ID3v2 = TBatchTagAction::Keep;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if ((arg == "--v1" || arg == "--v2") && i + 1 < args.size()) {
            const bool v2 = arg == "--v2";
            if (!SetField(settings, v2, args[++i])) {
                err << "varnel-cli set: unknown " << (v2 ? "ID3v2" : "ID3v1") << " member in '" << args[i]
                    << "'\n";
                return 2;
            }
            (v2 ? settings.ID3v2 : settings.ID3v1) = TBatchTagAction::Save;
        } else {
            err << "varnel-cli set: wrong option '" << arg << "'\n";
            PrintUsage(err);
            return 2;
        }
    }
    if (files.empty() || (settings.ID3v1 == TBatchTagAction::Keep && settings.ID3v2 == TBatchTagAction::Keep)) {
        err << "varnel-cli set: needs at least one --v1 or --v2 option and one FILE\n";
        PrintUsage(err);
        return 2;
    }

    return RunBatchOnFiles(files, settings, out);
}

}  // namespace varnel::cli
