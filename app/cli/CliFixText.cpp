// `varnel-cli fix-text`: legacy bytes and mojibake repaired into Unicode.

#include <algorithm>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/cli/CliChanges.h"
#include "app/cli/CliCommand.h"
#include "app/cli/CliJson.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliStop.h"
#include "app/cli/CliText.h"
#include "core/Application.h"
#include "core/LegacyText.h"
#include "core/TagTypes.h"
#include "core/TextRepair.h"

namespace varnel::cli {

namespace {

// The names of the code pages a user can name ("gbk, ..., cp949 or cp1252").
std::string CodePageNames(std::string_view lastSeparator) {
    // Leaves out the automatic choices, since the callers write "auto" themselves where they offer
    // it. The separator before the last name is the caller's, so the list can end in "or".
    std::vector<std::string_view> names;
    for (const core::TLegacyEncodingChoice& choice : core::LegacyEncodingChoices())
        if (!choice.Setting.Automatic) names.push_back(choice.Name);
    return Join(names, ", ", lastSeparator);
}

// The names after --from come from the core's table through CodePageNames, so the help and the
// message of AcceptsCodePage list the same code pages.
void DescribeFixText(std::ostream& out) {
    out << "Repairs the text of every field read wrong: legacy bytes (the ID3v1 tag,\n"
           "  ID3v2 frames of encoding 0) decoded in their code page, and mojibake\n"
           "  (UTF-8 read as Latin-1, GBK, Big5, Shift-JIS or CP949 read as Latin-1 ...)\n"
           "  given back its characters, all its layers in one run. Each field is read\n"
           "  as UTF-8, gbk, big5, shift_jis, cp949 and cp1252, and the likeliest text is\n"
           "  taken; a field that reads right is changed only for a clearly likelier\n"
           "  reading, and only where its source decodes every byte. ID3v2 values are\n"
           "  written as Unicode; an ID3v1 value is changed only where the tag's code\n"
           "  page holds it and reads it back the same (else its bytes stay, it is\n"
           "  reported, and the text goes to the ID3v2 field of the same value when\n"
           "  that is empty).\n"
           "--from auto detects the code page of each field (the default); --from NAME\n"
           "  takes it: "
        << CodePageNames(" or ") << ".\n"
        << "--v1, --v2: only that tag's fields (both without either).\n"
           "--names repairs the files' names instead of their tags: a name that is not\n"
           "  UTF-8 (GBK names from Windows archives ...) gets the detection's reading,\n"
           "  through the rename's plan and journal ('rename --undo' gives the old names\n"
           "  back); with --dry-run one JSON line per such file: {\"FileName\",\n"
           "  \"NewName\", \"status\"} (and \"reason\").\n"
           "--dry-run writes nothing and prints one JSON line per field it would change:\n"
           "  {\"FileName\", \"field\", \"old\", \"new\", \"from\"}.\n";
}

// Repairs file names instead of tags: the files go into a list, a rename plan is made from it, and
// the plan is either printed or run. It does not pass through RunChanges, because its result is a
// set of renames and not of field changes.
int RunNameRepair(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    const TOperandFiles operands = OperandFiles(line, line.Operands);
    core::TApplication app;
    const TStopOnInterrupt interrupt(app.StopRequest());
    // Folder failures go in first and stay in the one report, which both the dry run and the real
    // run turn into their messages and status.
    core::TReport report = operands.Folders;
    report.Append(app.AddUnloaded(operands.Files));
    app.CheckAll();
    const core::TRenamePlan plan = core::PlanNameRepair(app.List());
    if (line.Has("--dry-run")) {
        std::string lines;
        for (const core::TRenameStep& step : plan.Steps) {
            TJsonLine json(lines);
            json.String("FileName", operands.Typed.Of(step.OldPath));
            json.String("NewName", operands.Typed.OfRenamed(step.OldPath, step.NewPath));
            json.String("status", core::RenameStatusWord(step.Status));
            // Only a refused step carries a reason in its line; for the others the status word is
            // enough.
            if (step.Status == core::TRenameStatus::Refused) json.String("reason", core::English(step.Reason));
            json.Finish();
        }
        out << lines;
        for (const core::TReportItem& item : report.Items())
            err << TerminalText(operands.Typed.Of(item.Path)) << ": " << TerminalText(item.Reason) << "\n";
        // A refusal is part of the plan and not of the report, so the steps must be searched as
        // well: a dry run with an empty report and one refused name still returns 1.
        const bool refused = std::any_of(plan.Steps.begin(), plan.Steps.end(), [](const core::TRenameStep& step) {
            return step.Status == core::TRenameStatus::Refused;
        });
        return report.Empty() && !refused ? 0 : 1;
    }
    // The old paths are copied before the plan runs, because afterwards the list holds the new
    // ones. The row number is the only link between the two, so nothing may add, remove or reorder
    // rows in between.
    std::vector<std::string> oldPaths;
    for (std::size_t row = 0; row < app.List().RowCount(); ++row) oldPaths.push_back(app.List().Path(row));
    report.Append(app.RunRenamePlan(plan, nullptr));
    std::unordered_map<std::string, std::string> newPaths;
    // Only rows whose path changed get an entry. If row 0 goes from "a.mp3" to "b.mp3" and row 1
    // stays as it was, the map holds the single pair "a.mp3", "b.mp3".
    for (std::size_t row = 0; row < oldPaths.size(); ++row)
        if (app.List().Path(row) != oldPaths[row]) newPaths.emplace(oldPaths[row], app.List().Path(row));
    std::vector<std::string> files;
    // The failed folders are not among the operand files, so they are put in front of them; their
    // entries in the report then have a path to be printed under.
    for (const core::TReportItem& folder : operands.Folders.Items()) files.push_back(folder.Path);
    files.insert(files.end(), operands.Files.begin(), operands.Files.end());
    return PrintFileResults(files, report, out, operands.Typed, newPaths);
}

int RunFixText(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    // Decided before the other options are looked at: RunNameRepair reads only --dry-run, while
    // --from, --v1 and --v2 concern tags.
    if (line.Has("--names")) return RunNameRepair(line, out, err);
    core::TRepairSettings settings;
    for (const auto& [option, argument] : line.Options)
        if (option == "--from" && argument != "auto") settings.From = core::ParseLegacyEncoding(argument);
    core::TFieldSelection fields = core::TFieldSelection::All();
    // The two switches narrow the selection only when exactly one is given. Neither or both means
    // the fields of both tags; --v1 alone gives true != false and keeps the ID3v1 fields.
    if (line.Has("--v1") != line.Has("--v2"))
        fields = fields.OnlyTag(line.Has("--v1") ? core::TChangeTag::ID3v1 : core::TChangeTag::ID3v2);
    return RunChanges(OperandFiles(line, line.Operands), core::TextRepairRule(settings), fields, line.Has("--dry-run"),
                      out, err);
}

// Called while the command line is read, so an unknown name stops the command before any file is
// opened.
bool AcceptsCodePage(const std::string& name, std::ostream& err) {
    if (core::ParseLegacyEncoding(name)) return true;
    err << "varnel-cli fix-text: unknown code page '" << TerminalText(name) << "'; use auto, " << CodePageNames(" or ")
        << "\n";
    return false;
}

// --from has no Choices but asks AcceptsCodePage, so the names it takes are kept in the core
// alone. The two dry runs, of tags and of names, share one switch.
constexpr TOption kFixTextOptions[] = {
    {.Name = "--from", .Argument = "auto|NAME", .Accepts = AcceptsCodePage},
    {.Name = "--v1", .Argument = {}},
    {.Name = "--v2", .Argument = {}},
    {.Name = "--names", .Argument = {}},
    kNulListOption,
    {.Name = "--dry-run", .Argument = {}},
    kRecursiveOption,
};
// No option is marked Needed, so the text speaks of FILE alone.
constexpr TForm kFixTextForms[] = {
    {.Mode = {}, .Options = kFixTextOptions, .Operands = "FILE...", .Needs = "needs at least one FILE"}};

}  // namespace

const TCommand kFixTextCommand = {
    .Name = "fix-text",
    .Forms = kFixTextForms,
    .Describe = DescribeFixText,
    .Examples = {"fix-text --dry-run album/*.mp3", "fix-text --from big5 --v2 song.mp3"},
    .Run = RunFixText,
};

}  // namespace varnel::cli
