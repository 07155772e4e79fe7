#include "app/cli/CliResults.h"

#include <unordered_set>

#include "app/cli/CliStop.h"
#include "app/cli/CliText.h"
#include "core/Application.h"

namespace varnel::cli {

int PrintFileResults(std::span<const std::string> files, const core::TReport& report, std::ostream& out,
                     const std::unordered_map<std::string, std::string>& newPaths) {
    const auto reasons = report.ReasonsByPath();
    const std::unordered_set<std::string> inPlace(report.SavedInPlace().begin(), report.SavedInPlace().end());
    std::unordered_set<std::string> notDone;
    if (report.Cancelled) notDone.insert(report.Cancelled->NotDone.begin(), report.Cancelled->NotDone.end());
    int status = 0;
    for (const std::string& file : files) {
        const std::string shown = TerminalText(file);
        if (const auto reason = reasons.find(file); reason != reasons.end()) {
            out << shown << ": " << TerminalText(reason->second) << "\n";
            status = 1;
        } else if (notDone.contains(file)) {
            out << shown << ": not handled (interrupted)\n";
        } else if (const auto renamed = newPaths.find(file); renamed != newPaths.end()) {
            out << shown << " -> " << TerminalText(renamed->second) << "\n";
        } else {
            out << shown << ": ok\n";
        }
        if (inPlace.contains(file)) out << shown << ": saved in place (the folder does not allow a new file)\n";
    }
    if (report.Cancelled) {
        out << TerminalText(core::TReport::CancelledHeader(*report.Cancelled, false)) << "\n";
        return kInterruptedStatus;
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
