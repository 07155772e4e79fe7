#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"
#include "core/ListCommands.h"
#include "core/M3uPlaylist.h"
#include "core/Mp3Cache.h"
#include "core/TrackList.h"

namespace varnel::cli {

namespace {

int PrintFailures(const core::TReport& report, std::ostream& err) {
    for (const core::TReportItem& item : report.Items())
        err << "varnel-cli m3u: " << (item.Path.empty() ? "" : item.Path + ": ") << item.Reason << "\n";
    return report.Empty() ? 0 : 1;
}

}  // namespace

int RunM3u(Args args, std::ostream& out, std::ostream& err) {
    const std::string mode = args.empty() ? std::string() : args[0];
    if ((mode == "export" && args.size() >= 2) || (mode == "import" && args.size() >= 2)) {
        core::TTrackList list;
        core::TMp3Cache cache;
        core::TReport report;
        if (mode == "export") {
            const std::vector<std::string> files(args.begin() + 2, args.end());
            report.Append(core::AddPaths(list, cache, files));
            report.Append(core::ExportList(list, cache, args[1]));
        } else {
            for (std::size_t i = 1; i < args.size(); ++i) report.Append(core::ImportList(list, cache, args[i]));
            for (std::size_t row = 0; row < list.RowCount(); ++row) out << list.Path(row) << "\n";
        }
        return PrintFailures(report, err);
    }
    err << "varnel-cli m3u: use 'm3u export OUT FILE...' or 'm3u import LIST...'\n";
    PrintUsage(err);
    return 2;
}

}  // namespace varnel::cli
