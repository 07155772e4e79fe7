/*
 * Runs one change rule over a set of files, either writing the changes or only printing them.
 * Writing goes through a core::TApplication, which loads and checks the files, proposes changes
 * for them and then applies that proposal, in this order. A dry run takes the proposal straight
 * from the files and prints it. Each way ties a stop request to the interrupt signal before it
 * proposes anything, and each turns what was reported into the exit status.
 */
#include "app/cli/CliChanges.h"

#include "app/cli/CliJson.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliStop.h"
#include "app/cli/CliText.h"
#include "core/Application.h"

namespace varnel::cli {

int RunChanges(const TOperandFiles& operands, const core::TChangeRule& rule, const core::TFieldSelection& fields,
               bool dryRun, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& files = operands.Files;
    const TTypedPaths& typed = operands.Typed;
    if (!dryRun) {
        const int folderStatus = PrintFolderFailures(operands, out);
        core::TApplication app;
        // A stop while the proposal reads the files stops the writes before their first file.
        const TStopOnInterrupt interrupt(app.StopRequest());
        core::TReport report = app.AddPaths(files);
        app.CheckAll();
        const core::TChangeProposal proposal = app.ProposeChanges(rule, fields, core::TChangeScope::Checked);
        report.Append(proposal.Report);
        report.Append(app.ApplyChanges(proposal.Changes, core::TChangeScope::Checked, nullptr));
        const int fileStatus = PrintFileResults(files, report, out, typed);
        // An interruption outranks a folder failure, so that the caller can tell a stopped run.
        // Otherwise a failed folder makes the run fail even when the files went well: folder
        // status 1 and file status 0 give 1.
        return folderStatus != 0 && fileStatus != InterruptedStatus() ? folderStatus : fileStatus;
    }
    // Nothing is written: each file is read once, with no list to keep.
    core::TStopRequest stop;
    const TStopOnInterrupt interrupt(stop);
    const core::TChangeProposal proposal = core::ProposeFiles(files, fields, rule, &stop);
    // Starts from a copy of the folder failures, so that they reach err and the exit status
    // together with those of the files.
    core::TReport report = operands.Folders;
    report.Append(proposal.Report);
    std::string lines;
    for (const core::TFieldChange& change : proposal.Changes) {
        TJsonLine json(lines);
        json.String("FileName", typed.Of(change.FileName));
        json.String("field", change.Field.Name());
        json.String("old", change.Old);
        json.String("new", change.New);
        json.String("from", change.From);
        json.Finish();
    }
    out << lines;
    for (const core::TReportItem& item : report.Items())
        err << TerminalText(typed.Of(item.Path)) << ": " << TerminalText(item.Reason) << "\n";
    if (report.Cancelled) return PrintInterrupted(report.Cancelled->NotDone, report.Cancelled->Done, typed, err);
    return report.Empty() ? 0 : 1;
}

}  // namespace varnel::cli
