/*
 * Writes a playlist from the files given, or prints the paths that playlists name, depending on
 * the mode word. Both ways go through the list of one TApplication: export adds the files and then
 * saves the list, import loads the playlists and then prints the rows. The steps add their
 * problems to one shared report, which is printed at the end and decides between exit status 0 and
 * 1. The refusal to replace a file that is not a playlist comes before all of this and gives 2.
 */
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliText.h"
#include "core/Application.h"
#include "core/M3uPlaylist.h"
#include "util/FileUtils.h"

namespace varnel::cli {

namespace {

void DescribeM3u(std::ostream& out) {
    out << "export writes an extended M3U playlist of the files (UTF-8, absolute paths) to\n"
           "OUT. An existing OUT that is not a playlist (an .m3u or .m3u8 text file) is\n"
           "refused unless --force is given.\n"
           "import prints the paths of the files the playlists name, one per line: lines\n"
           "not starting with \"#\", relative ones taken from the playlist's folder.\n";
}

// A single item in the report is enough for status 1. An item without a path prints its reason
// alone.
int PrintFailures(const core::TReport& report, std::ostream& err, const TTypedPaths& typed) {
    for (const core::TReportItem& item : report.Items()) {
        err << "varnel-cli m3u: " << (item.Path.empty() ? "" : TerminalText(typed.Of(item.Path)) + ": ")
            << TerminalText(item.Reason) << "\n";
    }
    return report.Empty() ? 0 : 1;
}

// Parse has made sure of at least one operand, so front() is valid here.
int RunM3u(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    core::TApplication app;
    core::TReport report;
    TOperandFiles operands;
    if (line.Form->Mode == "export") {
        const std::string& outPath = line.Operands.front();
        // A song named first by mistake must not become a playlist.
        if (!line.Has("--force") && util::FileExists(outPath) && !core::IsPlaylistFile(outPath)) {
            err << "varnel-cli m3u: " << TerminalText(outPath)
                << ": exists and is not a playlist (.m3u or .m3u8 text); --force replaces it\n";
            return 2;
        }
        // The first operand is OUT, so the files start at the second: "export a.m3u x.mp3 y.mp3"
        // reads x.mp3 and y.mp3. Files that fail are reported, but the export still runs.
        operands = OperandFiles(line, Args(line.Operands).subspan(1));
        report.Append(operands.Folders);
        report.Append(app.AddPaths(operands.Files));
        report.Append(app.ExportList(outPath));
    } else {
        // The playlists add to one list in the order given, and one that fails does not stop the
        // next. The rows are printed even when the report holds failures.
        for (const std::string& playlist : line.Operands) report.Append(app.ImportList(playlist));
        for (std::size_t row = 0; row < app.List().RowCount(); ++row) out << TerminalText(app.List().Path(row)) << "\n";
    }
    return PrintFailures(report, err, operands.Typed);
}

// An empty Argument and no Choices make --force an option without a value.
constexpr TOption kExportOptions[] = {{.Name = "--force", .Argument = {}}, kRecursiveOption, kNulListOption};
constexpr TForm kM3uForms[] = {
    {.Mode = "export", .Options = kExportOptions, .Operands = "OUT FILE...", .Needs = "export needs OUT"},
    {.Mode = "import", .Options = {}, .Operands = "LIST...", .Needs = "import needs a LIST"},
};

}  // namespace

const TCommand kM3uCommand = {
    .Name = "m3u",
    .Forms = kM3uForms,
    .Describe = DescribeM3u,
    .Examples = {"m3u export album.m3u album/*.mp3", "m3u import album.m3u other.m3u8"},
    .Run = RunM3u,
};

}  // namespace varnel::cli
