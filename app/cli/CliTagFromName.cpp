// `varnel-cli tag-from-name`: tag values read from the files' names.

#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/CliJson.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliStop.h"
#include "app/cli/CliText.h"
#include "core/Application.h"
#include "core/NameParser.h"

namespace varnel::cli {

namespace {

// The JSON keys of %1 ... %7, in the order of core::kNameCodes.
constexpr std::string_view kValueKeys[] = {"Artist", "Title", "Album", "Year", "Comment", "Genre", "Track"};

// The text is written by hand, not derived from the parser: a change to the placeholders, to the
// default of --v2 in RunTagFromName or to the keys of its JSON lines must be made here as well.
void DescribeTagFromName(std::ostream& out) {
    out << "Reads tag values from each file's name (without its extension) by MASK and\n"
           "writes them into the ID3v1 tag (--v1), the ID3v2 tag (--v2, the default when\n"
           "neither is given) or both. Placeholders of MASK: %1 artist, %2 title, %3 album,\n"
           "%4 year, %5 comment, %6 genre (into ID3v1 only when it is an ID3v1 genre), %7\n"
           "track (digits, or digits/digits; into ID3v2), %X text to skip. The text between\n"
           "them must be in the name as it is; each \"/\" takes one folder above the file.\n"
           "A name that does not match the whole mask leaves the file alone. --dry-run\n"
           "writes nothing: it prints one JSON line per file with the values read, or\n"
           "\"match\": false (with \"error\" when the name could not be read).\n";
}

// Two separate paths follow the checks: the dry run calls core::ParseName itself and returns
// before any TApplication exists, while the real run loads the files into one and has it write the
// tags.
int RunTagFromName(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    core::TTagFromNameSettings settings;
    settings.ID3v1 = line.Has("--v1");
    // --v1 alone leaves ID3v2 off; --v2 alone or neither option gives ID3v2 only; both options
    // give both tags.
    settings.ID3v2 = line.Has("--v2") || !settings.ID3v1;
    // The loop does not stop at a match, so of several --mask entries the last one counts.
    for (const auto& [option, value] : line.Options)
        if (option == "--mask") settings.Mask = value;
    // Checked before the operands are expanded, so a mask that cannot work ends with 2 and no file
    // is looked at.
    if (const std::optional<char> code = core::UnreadablePlaceholder(settings.Mask)) {
        err << "varnel-cli tag-from-name: a file name cannot give %" << TerminalText(std::string(1, *code)) << "\n";
        return 2;
    }
    const TOperandFiles operands = OperandFiles(line, line.Operands);
    // A folder that failed does not stop the command: its status is kept and the files that were
    // found are still handled.
    const int folderStatus = PrintFolderFailures(operands, out);
    if (line.Has("--dry-run")) {
        std::string text;
        int status = folderStatus;
        for (const std::string& file : operands.Files) {
            TJsonLine json(text);
            json.String("FileName", operands.Typed.Of(file));
            try {
                const std::optional<core::TNameValues> values = core::ParseName(settings.Mask, file);
                json.Flag("match", values.has_value());
                if (values) {
                    // One index walks the codes, the values and kValueKeys, so the three must keep
                    // the same order and length. A value the mask did not give leaves its key out.
                    for (std::size_t i = 0; i < core::kNameCodes.size(); ++i)
                        if (values->Values[i]) json.String(kValueKeys[i], *values->Values[i]);
                }
            } catch (const std::exception& failure) {
                json.Flag("match", false);
                json.String("error", failure.what());
                // An unreadable name costs only its own line and the loop goes on. A name that
                // merely does not match leaves the status as it was.
                status = 1;
            }
            json.Finish();
        }
        out << text;
        return status;
    }
    core::TApplication app;
    // Declared after `app` and so destroyed before it: the signal handler holds a pointer to the
    // stop request of `app`, which must not outlive it.
    const TStopOnInterrupt interrupt(app.StopRequest());
    core::TReport report = app.AddPaths(operands.Files);
    app.CheckAll();
    report.Append(app.TagsFromNames(settings, nullptr));
    const int fileStatus = PrintFileResults(operands.Files, report, out, operands.Typed);
    // A folder failure outranks the files' status unless a signal stopped the command: 1 and 0
    // give 1, but 1 and 130 after Ctrl+C give 130.
    return folderStatus != 0 && fileStatus != InterruptedStatus() ? folderStatus : fileStatus;
}

constexpr TOption kTagFromNameOptions[] = {
    {.Name = "--mask", .Argument = "MASK", .Needed = true},
    {.Name = "--v1", .Argument = {}},
    {.Name = "--v2", .Argument = {}},
    kRecursiveOption,
    kNulListOption,
    {.Name = "--dry-run", .Argument = {}},
};
constexpr TForm kTagFromNameForms[] = {{.Mode = {},
                                        .Options = kTagFromNameOptions,
                                        .Operands = "FILE...",
                                        .Needs = "needs --mask MASK and at least one FILE"}};

}  // namespace

const TCommand kTagFromNameCommand = {
    .Name = "tag-from-name",
    .Forms = kTagFromNameForms,
    .Describe = DescribeTagFromName,
    .Examples = {"tag-from-name --mask '%7 %1 - %2' --v1 --v2 album/*.mp3",
                 "tag-from-name --dry-run --mask '%1/%3/%7 - %2' music/*/*/*.mp3"},
    .Run = RunTagFromName,
};

}  // namespace varnel::cli
