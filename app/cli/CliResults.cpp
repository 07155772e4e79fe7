#include "app/cli/CliResults.h"

#include <unordered_set>

#include "app/cli/CliStop.h"
#include "app/cli/CliText.h"
#include "core/Application.h"
#include "util/FileUtils.h"

namespace varnel::cli {

void TTypedPaths::Add(const std::string& typed, const std::string& absolute) { Typed_.emplace(absolute, typed); }

std::string TTypedPaths::Of(const std::string& path) const {
    if (const auto typed = Typed_.find(path); typed != Typed_.end()) return typed->second;
    // A file found in a typed folder: the nearest folder above it that was typed.
    for (auto sep = path.rfind(util::kPathSeparator); sep != std::string::npos;
         sep = sep == 0 ? std::string::npos : path.rfind(util::kPathSeparator, sep - 1)) {
        const std::string folder = sep == 0 ? std::string(1, util::kPathSeparator) : path.substr(0, sep);
        if (const auto typed = Typed_.find(folder); typed != Typed_.end())
            return util::IncludeTrailingSeparator(typed->second) + path.substr(sep + 1);
    }
    return path;
}

std::string TTypedPaths::OfRenamed(const std::string& oldPath, const std::string& newPath) const {
    if (util::ExtractFilePath(oldPath) != util::ExtractFilePath(newPath)) return Of(newPath);
    return util::ExtractFilePath(Of(oldPath)) + util::ExtractFileName(newPath);
}

int PrintFileResults(std::span<const std::string> files, const core::TReport& report, std::ostream& out,
                     const TTypedPaths& typed, const std::unordered_map<std::string, std::string>& newPaths) {
    const auto reasons = report.ReasonsByPath();
    const std::unordered_set<std::string> inPlace(report.SavedInPlace().begin(), report.SavedInPlace().end());
    std::unordered_set<std::string> notDone;
    if (report.Cancelled) notDone.insert(report.Cancelled->NotDone.begin(), report.Cancelled->NotDone.end());
    const std::unordered_set<std::string> cut(report.Id3v1Cut().begin(), report.Id3v1Cut().end());
    int status = 0;
    for (const std::string& file : files) {
        const std::string shown = TerminalText(typed.Of(file));
        if (const auto reason = reasons.find(file); reason != reasons.end()) {
            out << shown << ": " << TerminalText(reason->second) << "\n";
            status = 1;
        } else if (notDone.contains(file)) {
            out << shown << ": not handled (interrupted)\n";
        } else if (const auto renamed = newPaths.find(file); renamed != newPaths.end()) {
            out << shown << " -> " << TerminalText(typed.OfRenamed(file, renamed->second)) << "\n";
        } else {
            out << shown << ": ok\n";
        }
        if (inPlace.contains(file)) out << shown << ": saved in place (the folder does not allow a new file)\n";
        if (cut.contains(file)) out << shown << ": ID3v1 value cut or with characters lost (\"?\")\n";
    }
    if (report.Cancelled) {
        out << TerminalText(core::TReport::CancelledHeader(*report.Cancelled, false)) << "\n";
        return kInterruptedStatus;
    }
    return status;
}

int RunBatchOnFiles(std::span<const std::string> files, const core::TBatchSettings& settings, std::ostream& out,
                    const TTypedPaths& typed) {
    core::TApplication app;
    const TStopOnInterrupt interrupt(app.StopRequest());
    core::TReport report = app.AddPaths(files);
    app.CheckAll();
    report.Append(app.Batch([&settings] { return settings; }, nullptr));
    return PrintFileResults(files, report, out, typed);
}

}  // namespace varnel::cli
