#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliStop.h"
#include "core/Application.h"
#include "core/NameMask.h"
#include "core/ShownValue.h"

namespace varnel::cli {

namespace {

void DescribeRename(std::ostream& out) {
    out << "Renames each file, in its own folder, to the name MASK gives followed by \".mp3\";\n"
           "a name another file has is numbered: NAME(1).mp3, NAME(2).mp3 ... Each of\n"
           "/ \\ : * ? < > \" | in the name is replaced by TEXT (default: removed). A file\n"
           "whose placeholders all come out empty keeps its name. Placeholders of MASK:\n";
    for (const core::TPlaceholder& placeholder : core::kPlaceholders) {
        out << "  %" << placeholder.Code << "  " << placeholder.Meaning;
        if (placeholder.Field) {
            out << ": " << tags::FieldName(*placeholder.Field) << ", or "
                << tags::FrameInfo(core::Id3v2FieldOf(*placeholder.Field)).Name << " when that is empty";
        }
        out << "\n";
    }
    out << "The track format (default XX) gives the width of %7: 5/12 gives 05 with XX.\n";
}

int RunRename(const TCommandLine& line, std::ostream& out, std::ostream&) {
    core::TRenameSettings settings;
    for (const auto& [option, value] : line.Options) {
        if (option == "--mask") {
            settings.Mask = value;
        } else if (option == "--replace") {
            settings.Replacement = value;
        } else {
            settings.TrackWidth = core::TrackWidth(value);
        }
    }

    core::TApplication app;
    const TStopOnInterrupt interrupt(app.StopRequest());
    core::TReport report = app.AddPaths(line.Operands);
    std::vector<std::string> oldPaths;
    for (std::size_t row = 0; row < app.List().RowCount(); ++row) oldPaths.push_back(app.List().Path(row));
    app.CheckAll();
    report.Append(app.Rename([&settings] { return settings; }, nullptr));

    std::unordered_map<std::string, std::string> newPaths;
    for (std::size_t row = 0; row < oldPaths.size(); ++row) newPaths.emplace(oldPaths[row], app.List().Path(row));
    // A file named twice was renamed once: it gets one line.
    std::vector<std::string> files;
    std::unordered_set<std::string> named;
    for (const std::string& file : line.Operands)
        if (named.insert(file).second) files.push_back(file);
    return PrintFileResults(files, report, out, newPaths);
}

constexpr TOption kRenameOptions[] = {
    {.Name = "--mask", .Argument = "MASK", .Needed = true},
    {.Name = "--track-format", .Argument = {}, .Choices = core::kTrackFormats},
    {.Name = "--replace", .Argument = "TEXT"},
};
constexpr TForm kRenameForms[] = {
    {.Mode = {}, .Options = kRenameOptions, .Operands = "FILE...", .Needs = "needs --mask MASK and at least one FILE"}};

}  // namespace

const TCommand kRenameCommand = {
    .Name = "rename",
    .Forms = kRenameForms,
    .Describe = DescribeRename,
    .Examples = {"rename --mask '%1 - %2' album/*.mp3",
                 "rename --mask '%7. %2' --track-format XXX --replace _ album/*.mp3"},
    .Run = RunRename,
};

}  // namespace varnel::cli
