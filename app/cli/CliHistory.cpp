/*
 * Shows the history of the commands that wrote tags, clears it or sets its size, and undoes or
 * redoes one of its commands. Looking and clearing work directly on a core::THistoryStore, while
 * undo and redo go through core::TApplication and differ only in the direction they pass on.
 * Results go to out and problems to err, so that a script can read the JSON lines undisturbed.
 * Numbers in options are checked while the command line is parsed, and the handlers rely on that
 * when they read them again.
 */
#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/CliJson.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliText.h"
#include "core/Application.h"
#include "core/History.h"
#include "core/HistoryUndo.h"
#include "core/Messages.h"

namespace varnel::cli {

namespace {

// Has no word for a command still running, which is no THistoryState; RunHistory tests for that
// first. The return after the switch is for a value outside the enumeration.
std::string_view StateWord(core::THistoryState state) {
    switch (state) {
        case core::THistoryState::Done: return "done";
        case core::THistoryState::Undone: return "undone";
        case core::THistoryState::Partly: return "partly undone";
    }
    return {};
}

void PrintProblems(const core::TReport& report, std::ostream& err) {
    for (const core::TReportItem& item : report.Items())
        err << TerminalText(item.Path) << ": " << TerminalText(item.Reason) << "\n";
}

// Reads the whole text as a decimal number from 1 on. "0", "", "5x" and a number too large for
// size_t give nothing, so a caller that gets a value may subtract or shift it without testing for
// zero.
std::optional<std::size_t> CountOf(const std::string& text) {
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count == 0) return std::nullopt;
    return count;
}

bool AcceptsCount(const std::string& argument, std::ostream& err) {
    if (CountOf(argument)) return true;
    err << "varnel-cli history: --limit takes a number of commands from 1 on\n";
    return false;
}

bool AcceptsMegabytes(const std::string& argument, std::ostream& err) {
    // The upper bound keeps the later shift from MiB to bytes in range: 2^30 MiB shifted by 20 is
    // 2^50 bytes, which fits in 64 bits, whereas a huge count would lose its top bits.
    if (CountOf(argument) && *CountOf(argument) <= (std::uint64_t{1} << 30)) return true;
    err << "varnel-cli history: --max-size takes a number of MiB from 1 on\n";
    return false;
}

void DescribeHistory(std::ostream& out) {
    out << "Prints the commands in the history, oldest first, one JSON line each: id,\n"
           "time, kind, description, files (the files it changed), undone (how many of\n"
           "them are undone) and state (done, undone or partly undone). With ID, one\n"
           "JSON line per file of that command instead: path and undone. --limit N\n"
           "prints the last N commands. --clear removes the whole history. --max-size MB\n"
           "sets the size the history may take (default 1024 MiB), kept in its folder for\n"
           "the window too. Every command\n"
           "that writes tags keeps the tags it replaced in $XDG_STATE_HOME/varnel/history\n"
           "(default ~/.local/state/varnel/history), so that 'varnel-cli undo' can put\n"
           "them back; a command whose history cannot be written changes nothing unless\n"
           "it is given --no-history. The history keeps at least the last 100 commands\n"
           "and drops the oldest when it grows past its size. A damaged entry is named on\n"
           "standard error, and the others are listed.\n";
}

// Does one job per call, chosen in a fixed order: --max-size, then --clear, then the files of one
// ID, then the list. The first that applies ends the run.
int RunHistory(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    core::THistoryStore store;
    if (line.Operands.size() > 1) {
        err << "varnel-cli history: takes one ID\n";
        return 2;
    }
    for (const auto& [option, value] : line.Options) {
        if (option != "--max-size") continue;
        try {
            // Turns MiB into bytes: 1024 becomes 1073741824. CountOf cannot come back empty here,
            // because AcceptsMegabytes has already passed the text.
            store.SetLimit(*CountOf(value) << 20);
        } catch (const std::exception& failure) {
            err << "varnel-cli history: " << TerminalText(failure.what()) << "\n";
            return 1;
        }
        return 0;
    }
    if (line.Has("--clear")) {
        const core::TReport failed = store.Clear();
        PrintProblems(failed, err);
        return failed.Empty() ? 0 : 1;
    }
    core::TReport problems;
    std::vector<core::THistoryEntry> entries;
    if (!line.Operands.empty()) {
        // Find can add problems of its own, so a missing entry may be reported together with
        // whatever else it met on the way.
        std::optional<core::THistoryEntry> entry = store.Find(line.Operands.front(), problems);
        if (!entry) problems.Add(line.Operands.front(), core::Cause(core::TMessage::NoSuchHistoryEntry));
        std::string text;
        // Without an entry the loop runs over an empty list, so the same printing code serves both
        // cases and out gets nothing.
        for (const core::THistoryFile& file : entry ? entry->Files : std::vector<core::THistoryFile>{}) {
            // Leaves out files without a record and files the command left unchanged, so the lines
            // name only files it really changed.
            if (!file.Recorded || file.Unchanged) continue;
            TJsonLine json(text);
            json.String("path", file.Path);
            json.Flag("undone", file.Undone);
            json.Finish();
        }
        out << text;
        PrintProblems(problems, err);
        // With an ID the status tells only whether the entry was found. Problems met beside it are
        // printed but do not make the command fail, unlike in the list below.
        return entry ? 0 : 1;
    }
    entries = store.Entries(problems);
    std::size_t first = 0;
    for (const auto& [option, value] : line.Options)
        if (option == "--limit") first = entries.size() - std::min(entries.size(), *CountOf(value));
    std::string text;
    for (std::size_t i = first; i < entries.size(); ++i) {
        const core::THistoryEntry& entry = entries[i];
        TJsonLine json(text);
        json.String("id", entry.Id);
        json.String("time", entry.Time);
        json.String("kind", entry.Command.Kind);
        json.String("description", entry.Command.Text);
        json.Number("files", static_cast<std::int64_t>(entry.ChangedCount()));
        json.Number("undone", static_cast<std::int64_t>(entry.UndoneCount()));
        // Running is asked before State(), as a command still at work would otherwise be shown by
        // a word for a finished one.
        json.String("state", entry.Running ? "running" : StateWord(entry.State()));
        json.Finish();
    }
    out << text;
    PrintProblems(problems, err);
    return problems.Empty() ? 0 : 1;
}

// The shared body of undo and redo. The name is needed only for the message; what is done depends
// on the direction alone.
int RunDirection(core::THistoryDirection direction, const TCommandLine& line, std::ostream& out, std::ostream& err) {
    const std::string_view name = direction == core::THistoryDirection::Undo ? "undo" : "redo";
    if (line.Operands.size() > 1) {
        err << "varnel-cli " << name << ": takes one ID\n";
        return 2;
    }
    core::TApplication app;
    // Without an operand the id stays empty, which leaves the choice of the command to RunHistory
    // of the application.
    const std::optional<std::string> id =
        line.Operands.empty() ? std::nullopt : std::optional<std::string>(line.Operands.front());
    const core::THistoryRunResult result = app.RunHistory(direction, id);
    if (!result.Report.Info.Empty()) out << TerminalText(result.Report.Info) << "\n";
    // -q drops only the "ok" lines; the information above and the problems below are printed all
    // the same.
    if (!Quiet())
        for (const std::string& file : result.Files) out << TerminalText(file) << ": ok\n";
    PrintProblems(result.Report, err);
    // A run that put back some files and left others alone still returns 1, since any reported
    // file counts as a failure.
    return result.Report.Empty() ? 0 : 1;
}

int RunUndo(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    return RunDirection(core::THistoryDirection::Undo, line, out, err);
}

int RunRedo(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    return RunDirection(core::THistoryDirection::Redo, line, out, err);
}

void DescribeUndo(std::ostream& out) {
    out << "Puts back the tags the command ID of the history replaced (default: the last\n"
           "command not undone yet), byte for byte, the audio untouched; prints FILE: ok\n"
           "for each file put back. A file changed since the command is named on\n"
           "standard error and left as it is; a later undo tries it again.\n";
}

void DescribeRedo(std::ostream& out) {
    out << "Does again the command ID of the history (default: the command undone last)\n"
           "that an undo put back: its tags written again, or its files renamed again,\n"
           "the first renamed first; a file changed since the undo, or a new name another\n"
           "file has taken since, is named on standard error and left as it is.\n";
}

constexpr TOption kHistoryOptions[] = {
    {.Name = "--limit", .Argument = "N", .Accepts = AcceptsCount},
    {.Name = "--clear", .Argument = {}},
    {.Name = "--max-size", .Argument = "MB", .Accepts = AcceptsMegabytes},
};
// Needs is empty because nothing is required: the ID is optional and no option is marked Needed.
// The parser sets no upper limit, so RunHistory itself turns away a second ID.
constexpr TForm kHistoryForms[] = {
    {.Mode = {}, .Options = kHistoryOptions, .Operands = "ID", .Needs = {}, .OperandsOptional = true}};
// Shared by undo and redo, which take the same command line: no options of their own and at most
// one ID, a limit that RunDirection enforces.
constexpr TForm kRunForms[] = {{.Mode = {}, .Options = {}, .Operands = "ID", .Needs = {}, .OperandsOptional = true}};

}  // namespace

const TCommand kHistoryCommand = {
    .Name = "history",
    .Forms = kHistoryForms,
    .Describe = DescribeHistory,
    .Examples = {"history --limit 10", "history 20270102T041000"},
    .Run = RunHistory,
};

const TCommand kUndoCommand = {
    .Name = "undo",
    .Forms = kRunForms,
    .Describe = DescribeUndo,
    .Examples = {"undo", "undo 20270102T041000"},
    .Run = RunUndo,
};

const TCommand kRedoCommand = {
    .Name = "redo",
    .Forms = kRunForms,
    .Describe = DescribeRedo,
    .Examples = {"redo", "redo 20270102T041000"},
    .Run = RunRedo,
};

}  // namespace varnel::cli
