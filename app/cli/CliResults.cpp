/*
 * Prints what became of each file and turns it into an exit status; RunBatchOnFiles gets there by
 * loading, checking and batch-editing the files in one application.
 */
#include "app/cli/CliResults.h"

#include <unordered_set>

#include "app/cli/CliText.h"
#include "core/Application.h"

namespace varnel::cli {

int PrintFileResults(std::span<const std::string> files, const core::TReport& report, std::ostream& out,
                     const std::unordered_map<std::string, std::string>& newPaths) {
    const auto reasons = report.ReasonsByPath();
    const std::unordered_set<std::string> inPlace(report.SavedInPlace().begin(), report.SavedInPlace().end());
    const std::unordered_set<std::string> cut(report.Id3v1Cut().begin(), report.Id3v1Cut().end());
    int status = 0;
    // Only paths in `files` are printed or counted: a reason for another path neither shows nor
    // changes the status. A path listed twice gets its lines twice.
    for (const std::string& file : files) {
        const std::string shown = TerminalText(file);
        // A failure hides a new path. The two notes below are independent of it and may follow any
        // of the three results.
        if (const auto reason = reasons.find(file); reason != reasons.end()) {
            out << shown << ": " << TerminalText(reason->second) << "\n";
            status = 1;
        } else if (const auto renamed = newPaths.find(file); renamed != newPaths.end()) {
            out << shown << " -> " << TerminalText(renamed->second) << "\n";
        } else {
            out << shown << ": ok\n";
        }
        if (inPlace.contains(file)) out << shown << ": saved in place (the folder does not allow a new file)\n";
        if (cut.contains(file)) out << shown << ": ID3v1 value cut or with characters lost (\"?\")\n";
    }
    return status;
}

int RunBatchOnFiles(std::span<const std::string> files, const core::TBatchSettings& settings, std::ostream& out) {
    core::TApplication app;
    // Loading failures stay in the report that the batch results join, so a file that never loaded
    // still shows its reason.
    core::TReport report = app.AddPaths(files);
    app.CheckAll();
    report.Append(app.Batch([&settings] { return settings; }, nullptr));
    return PrintFileResults(files, report, out);
}

}  // namespace varnel::cli
