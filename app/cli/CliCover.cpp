// `varnel-cli cover`: save a file's cover out, set or remove pictures.

#include <charconv>
#include <optional>
#include <ostream>
#include <string>

#include "app/cli/CliCommand.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliText.h"
#include "core/CoverCommands.h"
#include "tags/Mp3Classes.h"
#include "util/FileUtils.h"

namespace varnel::cli {

namespace {

void DescribeCover(std::ostream& out) {
    out << "export saves the front cover of FILE (else its first picture) as OUT; exit\n"
           "status 1 when FILE holds no picture. An existing OUT that is not a JPEG or PNG\n"
           "image is refused unless --force is given.\n"
           "set makes IMAGE (JPEG or PNG, at most 16 MB) the picture of each FILE: the\n"
           "front cover (picture type 3) unless --type N (0 to 20) names another; an\n"
           "earlier picture of that type is replaced where it stands.\n"
           "remove takes the pictures of type N out of each FILE, all of them without\n"
           "--type. Every other frame is kept.\n";
}

std::optional<std::uint8_t> PictureType(const std::string& text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value > 20) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

bool AcceptsType(const std::string& argument, std::ostream& err) {
    if (PictureType(argument)) return true;
    err << "varnel-cli cover: --type takes a picture type from 0 to 20, not \"" << TerminalText(argument) << "\"\n";
    return false;
}

std::optional<std::uint8_t> TypeOption(const TCommandLine& line) {
    std::optional<std::uint8_t> type;
    for (const auto& [option, argument] : line.Options)
        if (option == "--type") type = PictureType(argument);
    return type;
}

int RunExport(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    if (line.Operands.size() != 2) {
        err << "varnel-cli cover: export needs FILE and OUT\n";
        return 2;
    }
    const std::string& file = line.Operands[0];
    const std::string& outPath = line.Operands[1];
    // A song named as OUT by mistake must not become a picture.
    if (!line.Has("--force") && util::FileExists(outPath) && !core::IsImageFile(outPath)) {
        err << "varnel-cli cover: " << TerminalText(outPath)
            << ": exists and is not a JPEG or PNG image; --force replaces it\n";
        return 2;
    }
    const core::TReport report = core::ExportCover(file, outPath);
    for (const core::TReportItem& item : report.Items())
        err << "varnel-cli cover: " << (item.Path.empty() ? "" : TerminalText(item.Path) + ": ")
            << TerminalText(item.Reason) << "\n";
    if (!report.Empty()) return 1;
    out << TerminalText(file) << " -> " << TerminalText(outPath) << "\n";
    return 0;
}

int RunCover(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    if (line.Form->Mode == "export") return RunExport(line, out, err);
    if (line.Form->Mode == "remove")
        return RunBatchOnOperands(OperandFiles(line, line.Operands), core::CoverRemoveSettings(TypeOption(line)), out);
    if (line.Operands.size() < 2) {
        err << "varnel-cli cover: set needs IMAGE and at least one FILE\n";
        return 2;
    }
    std::string description;
    for (const auto& [option, argument] : line.Options)
        if (option == "--description") description = argument;
    core::TBatchSettings settings;
    try {
        settings =
            core::CoverSetSettings(line.Operands.front(), TypeOption(line).value_or(tags::kFrontCover), description);
    } catch (const tags::EMp3Error& e) {
        err << "varnel-cli cover: " << TerminalText(e.FileName()) << ": " << TerminalText(e.Reason()) << "\n";
        return 1;
    }
    return RunBatchOnOperands(OperandFiles(line, Args(line.Operands).subspan(1)), settings, out);
}

constexpr TOption kExportOptions[] = {{.Name = "--force", .Argument = {}}};
constexpr TOption kSetOptions[] = {
    {.Name = "--type", .Argument = "N", .Accepts = AcceptsType},
    {.Name = "--description", .Argument = "TEXT"},
    kRecursiveOption,
    kNulListOption,
};
constexpr TOption kRemoveOptions[] = {
    {.Name = "--type", .Argument = "N", .Accepts = AcceptsType}, kRecursiveOption, kNulListOption};
constexpr TForm kCoverForms[] = {
    {.Mode = "export", .Options = kExportOptions, .Operands = "FILE OUT", .Needs = "export needs FILE and OUT"},
    {.Mode = "set", .Options = kSetOptions, .Operands = "IMAGE FILE...", .Needs = "set needs IMAGE and a FILE"},
    {.Mode = "remove", .Options = kRemoveOptions, .Operands = "FILE...", .Needs = "remove needs a FILE"},
};

}  // namespace

const TCommand kCoverCommand = {
    .Name = "cover",
    .Forms = kCoverForms,
    .Describe = DescribeCover,
    .Examples = {"cover set front.jpg album/*.mp3", "cover export song.mp3 cover.jpg"},
    .Run = RunCover,
};

}  // namespace varnel::cli
