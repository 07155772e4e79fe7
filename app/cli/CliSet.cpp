#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliBatch.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliText.h"
#include "core/BatchEditor.h"
#include "tags/TextCodec.h"

namespace varnel::cli {

namespace {

using core::TBatchSettings;
using core::TBatchTagAction;

bool IsGenreName(std::string_view name) {
    for (const std::string_view genre : tags::GenreNames)
        if (genre == name) return true;
    return false;
}

struct TWrongField {
    std::string Reason;
    bool Genre = false;  // the genres are worth listing
};

// Sets one field row of the batch settings from NAME=VALUE. Returns why it
// cannot, or nullopt.
std::optional<TWrongField> SetField(TBatchSettings& settings, bool v2, const std::string& assignment) {
    const auto eq = assignment.find('=');
    const std::string name = assignment.substr(0, eq);
    const auto unknown = [&] {
        return TWrongField{std::string("unknown ") + (v2 ? "ID3v2" : "ID3v1") + " member in '" + TerminalText(assignment) +
               "'" + (eq == std::string::npos ? " (NAME=VALUE)" : "") + "; see 'varnel-cli set --help'"};
    };
    if (eq == std::string::npos) return unknown();
    const std::string value = assignment.substr(eq + 1);
    if (!tags::IsValidUtf8(value)) return TWrongField{"the value of " + TerminalText(name) + " is not UTF-8: '" + TerminalText(value) + "'"};
    if (!v2) {
        for (std::size_t i = 0; i < tags::kId3v1FieldCount; ++i) {
            const auto field = static_cast<tags::TId3v1Field>(i);
            if (name != tags::FieldName(field)) continue;
            if (field == tags::TId3v1Field::Genre && !value.empty() && !IsGenreName(value))
                return TWrongField{"'" + TerminalText(value) + "' is not an ID3v1 genre", true};
            settings.Field(field) = {true, value};
            return std::nullopt;
        }
        return unknown();
    }
    for (const tags::TId3v2Field field : core::kEditorId3v2Fields) {
        if (name == tags::FrameInfo(field).Name) {
            settings.Field(field) = {true, value};
            return std::nullopt;
        }
    }
    return unknown();
}

void PrintGenres(std::ostream& err) {
    err << "The ID3v1 genres (an empty value clears the genre):\n";
    PrintWrapped(err, std::vector<std::string>(tags::GenreNames.begin(), tags::GenreNames.end()), ", ", "  ");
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
            if (const auto wrong = SetField(settings, v2, args[++i])) {
                err << "varnel-cli set: " << wrong->Reason << "\n";
                if (wrong->Genre) PrintGenres(err);
                return 2;
            }
            (v2 ? settings.ID3v2 : settings.ID3v1) = TBatchTagAction::Save;
        } else {
            err << "varnel-cli set: wrong option '" << TerminalText(arg) << "'\n";
            PrintCommandUsage("set", err);
            return 2;
        }
    }
    if (files.empty() || (settings.ID3v1 == TBatchTagAction::Keep && settings.ID3v2 == TBatchTagAction::Keep)) {
        err << "varnel-cli set: needs at least one --v1 or --v2 option and one FILE\n";
        PrintCommandUsage("set", err);
        return 2;
    }

    return RunBatchOnFiles(files, settings, out);
}

}  // namespace varnel::cli
