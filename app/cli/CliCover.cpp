// `varnel-cli cover`: save a file's cover out, set or remove pictures.

#include <sys/stat.h>

#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>

#include "app/cli/CliCommand.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliStop.h"
#include "app/cli/CliText.h"
#include "core/CoverCommands.h"
#include "core/Messages.h"
#include "core/TagTypes.h"
#include "util/FileUtils.h"

namespace varnel::cli {

namespace {

// The range 0 to 20 and the exit statuses in this text repeat what PictureType and RunExport do,
// so a change there needs one here.
void DescribeCover(std::ostream& out) {
    out << "export saves the front cover of FILE (else its first picture) as OUT; exit\n"
           "status 1 when FILE holds no picture. OUT without an extension gets the picture's\n"
           "(.jpg, .png); an extension of another kind of image is refused (exit 2). An\n"
           "existing OUT that is not a JPEG or PNG image is refused unless --force is given.\n"
           "export --to FOLDER saves the cover of each FILE into FOLDER, named after the\n"
           "song (\"Song.mp3\" gives \"Song.jpg\"). No file there is written over: a name\n"
           "taken by another file or song gets a number, \"Song(1).jpg\"; a file that\n"
           "already holds the same picture is kept. A FILE without a picture is reported.\n"
           "set makes IMAGE (JPEG or PNG, at most 16 MB) the picture of each FILE: the\n"
           "front cover (picture type 3) unless --type N (0 to 20) names another; an\n"
           "earlier picture of that type is replaced where it stands.\n"
           "remove takes the pictures of type N out of each FILE, all of them without\n"
           "--type. Every other frame is kept.\n";
}

// Reads the whole text as a decimal number from 0 to 20. "3" gives 3; "", "-1", "3x" and "21" give
// nothing, and so does a number too large for unsigned.
std::optional<std::uint8_t> PictureType(const std::string& text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit and still reports success, so "3x"
    // is caught only by comparing ptr with end. The range is tested before the cast, which would
    // otherwise turn 256 into 0.
    if (ec != std::errc() || ptr != end || value > 20) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// The parser calls this as it reads --type, so TypeOption later finds only texts that PictureType
// can read.
bool AcceptsType(const std::string& argument, std::ostream& err) {
    if (PictureType(argument)) return true;
    err << "varnel-cli cover: --type takes a picture type from 0 to 20, not \"" << TerminalText(argument) << "\"\n";
    return false;
}

// Gives nothing when --type is absent, and the callers differ in what they make of that: set falls
// back to the front cover, while remove passes it on and takes out pictures of every type.
std::optional<std::uint8_t> TypeOption(const TCommandLine& line) {
    std::optional<std::uint8_t> type;
    for (const auto& [option, argument] : line.Options)
        if (option == "--type") type = PictureType(argument);
    return type;
}

// A complaint about one file, on err.
void Complain(const std::string& path, const std::string& reason, std::ostream& err) {
    // With an empty path the reason follows the command's name directly, without a stray ": ".
    err << "varnel-cli cover: " << (path.empty() ? "" : TerminalText(path) + ": ") << TerminalText(reason) << "\n";
}

// Saves one file's cover. Status 2 means that the command line or OUT will not do, 1 that there
// was no picture or that reading or writing failed.
int RunExport(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    // The parser only makes sure of at least one operand, so one or three of them are caught here.
    if (line.Operands.size() != 2) {
        err << "varnel-cli cover: export needs FILE and OUT\n";
        return 2;
    }
    const std::string& file = line.Operands[0];
    std::optional<core::TPicture> cover;
    try {
        // A file that cannot be read throws, while a readable one without a picture gives an empty
        // result; the two get different messages but the same status.
        cover = core::ReadCover(file);
    } catch (const tags::EMp3Error& e) {
        Complain(e.FileName(), core::English(e.Reason()), err);
        return 1;
    }
    if (!cover) {
        Complain(file, std::string(core::MessageEnglish(core::TMessage::NoPicture)), err);
        return 1;
    }
    // The path may differ from the operand, as when an extension is added, so from here on the
    // checks, the writing and the messages use target.Path. Only a refusal names OUT as it was
    // typed.
    const core::TExportPath target = core::ExportPathFor(*cover, line.Operands[1]);
    if (!target.Refusal.Empty()) {
        Complain(line.Operands[1], core::English(target.Refusal), err);
        return 2;
    }
    // A song named as OUT by mistake must not become a picture.
    if (!line.Has("--force") && util::FileExists(target.Path) && !core::IsImageFile(target.Path)) {
        Complain(target.Path, "exists and is not a JPEG or PNG image; --force replaces it", err);
        return 2;
    }
    const core::TReport report = core::WritePicture(*cover, target.Path);
    for (const core::TReportItem& item : report.Items()) Complain(item.Path, core::English(item.Reason), err);
    if (!report.Empty()) return 1;
    out << TerminalText(file) << " -> " << TerminalText(target.Path) << "\n";
    return 0;
}

// Saves the covers of many files into one folder. The folder is tested before the operands are
// expanded, so a wrong --to costs no walk through the folders of --recursive.
int RunExportTo(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    std::string folder;
    for (const auto& [option, argument] : line.Options)
        if (option == "--to") folder = argument;
    struct stat st {};
    // stat follows symbolic links, so a link to a folder will do. A missing path and a plain file
    // get the same complaint.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Complain(folder, "not a folder", err);
        return 2;
    }
    const TOperandFiles operands = OperandFiles(line, line.Operands);
    const int folderStatus = PrintFolderFailures(operands, out);
    // The covers are named in the folder as it was typed.
    TTypedPaths typed = operands.Typed;
    const std::string absolute = util::AbsoluteNormalPath(folder);
    // ExportCovers works with the absolute folder; this pair lets the result lines show it as
    // typed. The entry goes into a copy because operands is const.
    typed.Add(folder, absolute);
    core::TStopRequest stop;
    const TStopOnInterrupt interrupt(stop);
    // Lent to ExportCovers and then given to PrintFileResults, in the place where fix-text --names
    // passes its map from old paths to new ones.
    std::unordered_map<std::string, std::string> written;
    const core::TReport report = core::ExportCovers(operands.Files, absolute, written, &stop);
    const int fileStatus = PrintFileResults(operands.Files, report, out, typed, written);
    // The same precedence as in RunChanges: an interrupted status stands, and any other gives way
    // to a folder failure.
    return folderStatus != 0 && fileStatus != InterruptedStatus() ? folderStatus : fileStatus;
}

int RunCover(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    // Both export forms have the same Mode, so the presence of --to tells them apart.
    if (line.Form->Mode == "export") return line.Has("--to") ? RunExportTo(line, out, err) : RunExport(line, out, err);
    if (line.Form->Mode == "remove")
        return RunBatchOnOperands(OperandFiles(line, line.Operands), core::CoverRemoveSettings(TypeOption(line)), out);
    // The first operand is IMAGE, so a single one, which the parser accepts, would leave no file
    // to change.
    if (line.Operands.size() < 2) {
        err << "varnel-cli cover: set needs IMAGE and at least one FILE\n";
        return 2;
    }
    std::string description;
    for (const auto& [option, argument] : line.Options)
        if (option == "--description") description = argument;
    core::TBatchSettings settings;
    try {
        // The settings are built before the batch starts, so an IMAGE that cannot be used ends the
        // command with no FILE changed.
        settings =
            core::CoverSetSettings(line.Operands.front(), TypeOption(line).value_or(core::kFrontCover), description);
    } catch (const tags::EMp3Error& e) {
        err << "varnel-cli cover: " << TerminalText(e.FileName()) << ": " << TerminalText(e.Reason()) << "\n";
        return 1;
    }
    // Skips IMAGE, so that it is not edited as a song: "front.jpg a.mp3 b.mp3" leaves a.mp3 and
    // b.mp3.
    return RunBatchOnOperands(OperandFiles(line, Args(line.Operands).subspan(1)), settings, out);
}

// --force belongs to the export of one file only; the export into a folder never writes over a
// file there and so has no use for it.
constexpr TOption kExportOptions[] = {{.Name = "--force", .Argument = {}}};
constexpr TOption kExportToOptions[] = {
    {.Name = "--to", .Argument = "FOLDER", .Needed = true}, kRecursiveOption, kNulListOption};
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
    {.Mode = "export", .Options = kExportToOptions, .Operands = "FILE...", .Needs = "export --to needs a FILE"},
    {.Mode = "set", .Options = kSetOptions, .Operands = "IMAGE FILE...", .Needs = "set needs IMAGE and a FILE"},
    {.Mode = "remove", .Options = kRemoveOptions, .Operands = "FILE...", .Needs = "remove needs a FILE"},
};

}  // namespace

const TCommand kCoverCommand = {
    .Name = "cover",
    .Forms = kCoverForms,
    .Describe = DescribeCover,
    .Examples = {"cover set front.jpg album/*.mp3", "cover export --to covers --recursive Music"},
    .Run = RunCover,
};

}  // namespace varnel::cli
