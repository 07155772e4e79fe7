/*
 * Renames files by a mask, shows what a rename would do, or undoes an earlier one from its
 * journal. A rename loads the files into an application object, checks them all, computes a plan
 * and then either prints that plan or carries it out. Both ways use the same plan, so a dry run
 * goes through the same decisions as a real run. Failures of the folder walk and of loading are
 * gathered in one report along the way. Undo works from a journal alone and loads no operands.
 */
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/CliJson.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliStop.h"
#include "app/cli/CliText.h"
#include "core/Application.h"
#include "core/Messages.h"
#include "core/NameMask.h"
#include "core/ShownValue.h"
#include "core/TagTypes.h"
#include "util/FileUtils.h"

namespace varnel::cli {

namespace {

void DescribeRename(std::ostream& out) {
    out << "Renames each file, in its own folder, to the name MASK gives followed by \".mp3\";\n"
           "a name another file has is numbered: NAME(1).mp3, NAME(2).mp3 ... Each of\n"
           "/ \\ : * ? < > \" | in the name is replaced by TEXT (default: removed). A file\n"
           "whose placeholders all come out empty keeps its name. Placeholders of MASK:\n";
    for (const core::TPlaceholder& placeholder : core::kPlaceholders) {
        out << "  %" << placeholder.Code << "  " << placeholder.Meaning;
        // Only placeholders tied to a tag field get this second part: the ID3v1 name first, then
        // the ID3v2 name that stands in when the first is empty.
        if (placeholder.Field) {
            out << ": " << core::FieldName(*placeholder.Field) << ", or "
                << core::FrameInfo(core::Id3v2FieldOf(*placeholder.Field)).Name << " when that is empty";
        }
        out << "\n";
    }
    out << "The track format (default XX) gives the width of %7: 5/12 gives 05 with XX.\n"
           "--dry-run renames nothing: it prints the plan, one JSON line per file with\n"
           "FileName, NewName and status (unchanged, rename, numbered or refused, then\n"
           "with its reason). Each run that renames files leaves a journal in the\n"
           "history's folder, $XDG_STATE_HOME/varnel/history/renames (default\n"
           "~/.local/state/varnel/history/renames; those of earlier versions in\n"
           "varnel/renames are read still);\n"
           "when the journal cannot be written, nothing is renamed (exit 1) unless\n"
           "--no-journal is given. --undo gives the files of JOURNAL (default: the\n"
           "last run with files left to restore) their old names back, never replacing\n"
           "a file; a file whose old name is taken stays in the journal for a later\n"
           "--undo. A JOURNAL that is not a rename journal is refused (exit 2).\n";
}

// The plan as JSON lines, one per file named (a file named twice once).
int PrintPlan(const std::vector<std::string>& files, const core::TReport& added, const core::TRenamePlan& plan,
              const TTypedPaths& typed, std::ostream& out) {
    // Points into plan.Steps, so the plan must stay unchanged while the map is in use. The keys
    // are the old paths, the same absolute spelling that files holds.
    std::unordered_map<std::string, const core::TRenameStep*> steps;
    for (const core::TRenameStep& step : plan.Steps) steps.emplace(step.OldPath, &step);
    const auto reasons = added.ReasonsByPath();
    int status = 0;
    std::string text;
    for (const std::string& file : files) {
        TJsonLine json(text);
        json.String("FileName", typed.Of(file));
        const auto step = steps.find(file);
        // No step means that the path never became a row, such as a folder that could not be
        // listed or a file that failed to load. It still gets its line, with its own name as
        // NewName and the reason from the loading report, so the output has a line for each entry
        // of files.
        if (step == steps.end()) {
            const auto reason = reasons.find(file);
            json.String("NewName", typed.Of(file));
            json.String("status", core::RenameStatusWord(core::TRenameStatus::Refused));
            json.String("reason", reason != reasons.end() ? core::English(reason->second) : std::string());
            status = 1;
        } else {
            // The new path is absolute, so it is turned back into the spelling of the operand:
            // "album/a.mp3" is shown as "album/b.mp3".
            json.String("NewName", typed.OfRenamed(file, step->second->NewPath));
            json.String("status", core::RenameStatusWord(step->second->Status));
            if (step->second->Status == core::TRenameStatus::Refused) {
                json.String("reason", core::English(step->second->Reason));
                // One refused file makes the exit status 1, but the loop goes on so that the plan
                // is printed whole.
                status = 1;
            }
        }
        json.Finish();
    }
    out << text;
    return status;
}

int RunUndo(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    core::TApplication app;
    std::optional<std::filesystem::path> journal;
    if (line.Operands.size() > 1) {
        err << "varnel-cli rename: --undo takes one JOURNAL\n";
        return 2;
    }
    // Without an operand, journal stays empty, and UndoRename picks the run itself.
    if (!line.Operands.empty()) journal = core::PathOf(util::AbsoluteNormalPath(line.Operands.front()));
    const core::TUndoResult result = app.UndoRename(journal);
    if (result.NotAJournal) {
        err << "varnel-cli rename: " << TerminalText(line.Operands.front()) << ": "
            << TerminalText(core::MessageEnglish(core::TMessage::NotAJournal)) << "\n";
        return 2;
    }
    if (!result.Report.Info.Empty()) out << TerminalText(result.Report.Info) << "\n";
    // NewPath is the name the file had until now and OldPath the one it got back, so the arrow
    // runs from new to old. Quiet drops these lines but not the failures below.
    for (const core::TJournalLine& restored : result.Restored)
        if (!Quiet()) out << TerminalText(restored.NewPath) << " -> " << TerminalText(restored.OldPath) << "\n";
    for (const core::TReportItem& item : result.Report.Items())
        err << TerminalText(item.Path) << ": " << TerminalText(item.Reason) << "\n";
    return result.Report.Empty() ? 0 : 1;
}

int RunRename(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    // Undo leaves before any rename setting is read, since its form takes a JOURNAL where the
    // other takes files.
    if (line.Form->Mode == "--undo") return RunUndo(line, out, err);
    core::TRenameSettings settings;
    bool dryRun = false;
    bool withJournal = true;
    for (const auto& [option, value] : line.Options) {
        if (option == "--mask") {
            settings.Mask = value;
        } else if (option == "--replace") {
            settings.Replacement = value;
        } else if (option == "--dry-run") {
            dryRun = true;
        } else if (option == "--no-journal") {
            withJournal = false;
        } else {
            settings.TrackWidth = core::TrackWidth(value);
        }
    }

    const TOperandFiles operands = OperandFiles(line, line.Operands);
    core::TApplication app;
    // Declared after app, and so destroyed before it: the guard is given app's stop request and
    // must not outlive it.
    const TStopOnInterrupt interrupt(app.StopRequest());
    // A copy of the folder failures starts the report, so load and rename failures are added to
    // them and a single call prints them all.
    core::TReport report = operands.Folders;
    // The rows are only the plan's paths: its walk reads each file once, as
    // far as the mask needs, and refuses those that cannot be loaded.
    report.Append(app.AddUnloaded(operands.Files));
    // The old paths are saved by row now, because the rename changes the paths in the list. After
    // the run the row number is the only link between a file's old and new name.
    std::vector<std::string> oldPaths;
    for (std::size_t row = 0; row < app.List().RowCount(); ++row) oldPaths.push_back(app.List().Path(row));
    app.CheckAll();
    // Folders that failed come first, so that their reasons are found and printed ahead of the
    // files. They never became rows and so appear in neither the plan nor newPaths.
    std::vector<std::string> files;
    for (const core::TReportItem& folder : operands.Folders.Items()) files.push_back(folder.Path);
    files.insert(files.end(), operands.Files.begin(), operands.Files.end());
    const core::TRenamePlan plan = app.PlanRename([&settings] { return settings; }, nullptr);
    // Returns before RunRenamePlan, so neither a file nor a journal is touched.
    if (dryRun) return PrintPlan(files, report, plan, operands.Typed, out);
    try {
        report.Append(app.RunRenamePlan(plan, nullptr, withJournal));
    } catch (const core::EJournalUnwritable& refused) {
        err << "varnel-cli rename: " << TerminalText(refused.what()) << " (--no-journal renames without one)\n";
        return 1;
    }

    std::unordered_map<std::string, std::string> newPaths;
    // Pairs old and current path by row, which relies on the rename keeping the rows in place. A
    // row whose path did not change gets an entry too, so its line shows the same name on both
    // sides of the arrow.
    for (std::size_t row = 0; row < oldPaths.size(); ++row) newPaths.emplace(oldPaths[row], app.List().Path(row));
    return PrintFileResults(files, report, out, operands.Typed, newPaths);
}

constexpr TOption kRenameOptions[] = {
    {.Name = "--mask", .Argument = "MASK", .Needed = true},
    {.Name = "--track-format", .Argument = {}, .Choices = core::kTrackFormats},
    {.Name = "--replace", .Argument = "TEXT"},
    kRecursiveOption,
    kNulListOption,
    {.Name = "--dry-run", .Argument = {}},
    {.Name = "--no-journal", .Argument = {}},
};
// The second form has no options of its own, and its operand may be left out, which asks for the
// last run.
constexpr TForm kRenameForms[] = {
    {.Mode = {}, .Options = kRenameOptions, .Operands = "FILE...", .Needs = "needs --mask MASK and at least one FILE"},
    {.Mode = "--undo", .Options = {}, .Operands = "JOURNAL", .Needs = {}, .OperandsOptional = true}};

}  // namespace

const TCommand kRenameCommand = {
    .Name = "rename",
    .Forms = kRenameForms,
    .Describe = DescribeRename,
    .Examples = {"rename --mask '%1 - %2' album/*.mp3",
                 "rename --mask '%7. %2' --track-format XXX --replace _ album/*.mp3"},
    .Run = RunRename,
};

}  // namespace varnel::cli
