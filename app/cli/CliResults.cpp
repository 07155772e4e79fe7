/*
 * Prints what became of each file and translates absolute paths back to the way they were typed. A
 * batch run loads the files, applies the settings and merges both reports; the printer then looks
 * up each file in the merged report to choose its line and the exit status. The quiet flag is
 * shared by the whole process, so it has to be set before results are printed.
 */
#include "app/cli/CliResults.h"

#include <iostream>
#include <unordered_set>

#include "app/cli/CliStop.h"
#include "app/cli/CliText.h"
#include "core/Application.h"
#include "util/FileUtils.h"

namespace varnel::cli {

// emplace does not overwrite: after "./a.mp3", a second spelling "a.mp3" of the same path is
// ignored.
void TTypedPaths::Add(const std::string& typed, const std::string& absolute) { Typed_.emplace(absolute, typed); }

std::string TTypedPaths::Of(const std::string& path) const {
    if (const auto typed = Typed_.find(path); typed != Typed_.end()) return typed->second;
    // A file found in a typed folder: the nearest folder above it that was typed.
    for (auto sep = path.rfind(util::kPathSeparator); sep != std::string::npos;
         sep = sep == 0 ? std::string::npos : path.rfind(util::kPathSeparator, sep - 1)) {
        // The search climbs one folder at a time. With "music" typed for /home/u/music, the path
        // /home/u/music/x/a.mp3 is tried as /home/u/music/x, then as /home/u/music, and comes out
        // as music/x/a.mp3. At the root, substr would give an empty name, so the separator itself
        // is looked up.
        const std::string folder = sep == 0 ? std::string(1, util::kPathSeparator) : path.substr(0, sep);
        if (const auto typed = Typed_.find(folder); typed != Typed_.end())
            return util::IncludeTrailingSeparator(typed->second) + path.substr(sep + 1);
    }
    return path;
}

std::string TTypedPaths::OfRenamed(const std::string& oldPath, const std::string& newPath) const {
    // The typed folder can only be reused when the folder stayed the same; otherwise the new path
    // is looked up by itself.
    if (util::ExtractFilePath(oldPath) != util::ExtractFilePath(newPath)) return Of(newPath);
    return util::ExtractFilePath(Of(oldPath)) + util::ExtractFileName(newPath);
}

namespace {

bool QuietRun = false;

}  // namespace

void SetQuiet(bool quiet) { QuietRun = quiet; }
bool Quiet() { return QuietRun; }

int PrintFileResults(std::span<const std::string> files, const core::TReport& report, std::ostream& out,
                     const TTypedPaths& typed, const std::unordered_map<std::string, std::string>& newPaths) {
    // Lookup tables are built first, since the loop below asks several questions of each file.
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
        const std::string shown = TerminalText(typed.Of(file));
        // A reason comes before the other outcomes, so a file that failed is never shown as
        // interrupted or ok.
        if (const auto reason = reasons.find(file); reason != reasons.end()) {
            message(shown + ": " + TerminalText(reason->second));
            status = 1;
        } else if (notDone.contains(file)) {
            message(shown + ": not handled (interrupted)");
        } else if (!QuietRun) {
            const auto renamed = newPaths.find(file);
            out << shown +
                       (renamed != newPaths.end() ? " -> " + TerminalText(typed.OfRenamed(file, renamed->second))
                                                  : ": ok") +
                       "\n";
        }
        // These warnings stand outside the branches above: they come in addition to the file's
        // line, and quiet does not drop them.
        if (inPlace.contains(file)) message(shown + ": saved in place (the folder does not allow a new file)");
        if (cut.contains(file)) message(shown + ": ID3v1 value cut or with characters lost (\"?\")");
    }
    // The interrupted status replaces a 1 from failed files, so a caller can tell a stopped run
    // from one that reached its end.
    if (report.Cancelled) {
        message(TerminalText(core::TReport::CancelledHeader(*report.Cancelled, core::TLanguage::English)));
        return InterruptedStatus();
    }
    return status;
}

int PrintInterrupted(std::span<const std::string> notDone, int done, const TTypedPaths& typed, std::ostream& err) {
    for (const std::string& file : notDone) err << TerminalText(typed.Of(file)) + ": not handled (interrupted)\n";
    const core::TReport::TCancelled cancelled{done, {notDone.begin(), notDone.end()}};
    err << TerminalText(core::TReport::CancelledHeader(cancelled, core::TLanguage::English)) + "\n" << std::flush;
    return InterruptedStatus();
}

int RunBatchOnFiles(std::span<const std::string> files, const core::TBatchSettings& settings, std::ostream& out,
                    const TTypedPaths& typed) {
    core::TApplication app;
    const TStopOnInterrupt interrupt(app.StopRequest());
    core::TReport report = app.AddPaths(files);
    // The batch editor works on checked rows, so they have to be checked after loading and before
    // Batch.
    app.CheckAll();
    report.Append(app.Batch([&settings] { return settings; }, nullptr));
    return PrintFileResults(files, report, out, typed);
}

}  // namespace varnel::cli
