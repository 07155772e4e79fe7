#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"
#include "app/cli/CliText.h"
#include "core/ListCommands.h"
#include "core/M3uPlaylist.h"
#include "core/Mp3Cache.h"
#include "core/TrackList.h"
#include "util/FileUtils.h"

namespace varnel::cli {

namespace {

int PrintFailures(const core::TReport& report, std::ostream& err) {
    for (const core::TReportItem& item : report.Items()) {
        err << "varnel-cli m3u: " << (item.Path.empty() ? "" : TerminalText(item.Path) + ": ")
            << TerminalText(item.Reason) << "\n";
    }
    return report.Empty() ? 0 : 1;
}

int Wrong(std::ostream& err, const std::string& why) {
    err << "varnel-cli m3u: " << why << "\n";
    PrintCommandUsage("m3u", err);
    return 2;
}

}  // namespace

int RunM3u(Args args, std::ostream& out, std::ostream& err) {
    const std::string mode = args.empty() ? std::string() : args[0];
    if (mode != "export" && mode != "import") return Wrong(err, "use 'm3u export OUT FILE...' or 'm3u import LIST...'");
    bool force = false;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--force" && mode == "export") {
            force = true;
        } else {
            return Wrong(err, "wrong option '" + TerminalText(arg) + "'");
        }
    }
    if (operands.empty()) return Wrong(err, mode == "export" ? "export needs OUT" : "import needs a LIST");

    core::TTrackList list;
    core::TMp3Cache cache;
    core::TReport report;
    if (mode == "export") {
        const std::string& outPath = operands.front();
        // A song named first by mistake must not become a playlist.
        if (!force && util::FileExists(outPath) && !core::IsPlaylistFile(outPath)) {
            err << "varnel-cli m3u: " << TerminalText(outPath)
                << ": exists and is not a playlist (.m3u or .m3u8 text); --force replaces it\n";
            return 2;
        }
        const std::vector<std::string> files(operands.begin() + 1, operands.end());
        report.Append(core::AddPaths(list, cache, files));
        report.Append(core::ExportList(list, cache, outPath));
    } else {
        for (const std::string& playlist : operands) report.Append(core::ImportList(list, cache, playlist));
        for (std::size_t row = 0; row < list.RowCount(); ++row) out << TerminalText(list.Path(row)) << "\n";
    }
    return PrintFailures(report, err);
}

}  // namespace varnel::cli
