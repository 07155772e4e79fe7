#include "app/cli/CliResults.h"

#include <iostream>
#include <unordered_set>

#include "app/cli/CliStop.h"
#include "app/cli/CliText.h"
#include "core/Application.h"

namespace varnel::cli {

namespace {

bool QuietRun = false;

}  // namespace

void SetQuiet(bool quiet) { QuietRun = quiet; }
bool Quiet() { return QuietRun; }

int PrintFileResults(std::span<const std::string> files, const core::TReport& report, std::ostream& out,
                     const std::unordered_map<std::string, std::string>& newPaths) {
    const auto reasons = report.ReasonsByPath();
    const std::unordered_set<std::string> inPlace(report.SavedInPlace().begin(), report.SavedInPlace().end());
    std::unordered_set<std::string> notDone;
    if (report.Cancelled) notDone.insert(report.Cancelled->NotDone.begin(), report.Cancelled->NotDone.end());
    const std::unordered_set<std::string> cut(report.Id3v1Cut().begin(), report.Id3v1Cut().end());
    // Each line in one write, so that lines of out and of standard error
    // sent to one file do not cut into each other.
    const auto message = [](const std::string& line) { std::cerr << line + "\n" << std::flush; };
    int status = 0;
    for (const std::string& file : files) {
        const std::string shown = TerminalText(file);
        if (const auto reason = reasons.find(file); reason != reasons.end()) {
            message(shown + ": " + TerminalText(reason->second));
            status = 1;
        } else if (notDone.contains(file)) {
            message(shown + ": not handled (interrupted)");
        } else if (!QuietRun) {
            const auto renamed = newPaths.find(file);
            out << shown + (renamed != newPaths.end() ? " -> " + TerminalText(renamed->second) : ": ok") + "\n";
        }
        if (inPlace.contains(file)) message(shown + ": saved in place (the folder does not allow a new file)");
        if (cut.contains(file)) message(shown + ": ID3v1 value cut or with characters lost (\"?\")");
    }
    if (report.Cancelled) {
        message(TerminalText(core::TReport::CancelledHeader(*report.Cancelled, false)));
        return InterruptedStatus();
    }
    return status;
}

int RunBatchOnFiles(std::span<const std::string> files, const core::TBatchSettings& settings, std::ostream& out) {
    core::TApplication app;
    const TStopOnInterrupt interrupt(app.StopRequest());
    core::TReport report = app.AddPaths(files);
    app.CheckAll();
    report.Append(app.Batch([&settings] { return settings; }, nullptr));
    return PrintFileResults(files, report, out);
}

}  // namespace varnel::cli
