// `varnel-cli number`: automatic track numbers, in the order of the files.

#include <charconv>
#include <ostream>
#include <string>

#include "app/cli/CliCommand.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliText.h"
#include "core/BatchEditor.h"

namespace varnel::cli {

namespace {

// Upper end of --start, inclusive. StartOf compares with it and AcceptsStart prints it, so both
// follow a change here.
constexpr int kMaxStart = 9999;

// The whole argument has to be the number: from_chars stops at the first character it cannot use,
// so "12x" parses as 12 but then fails the comparison with the end of the text. Empty text, a
// leading space, a "+" and a number too big for int give an error. "-3" parses and is turned away
// by the range, while "007" passes as 7.
std::optional<int> StartOf(const std::string& argument) {
    int start = 0;
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), start);
    if (error != std::errc() || end != argument.data() + argument.size() || start < 1 || start > kMaxStart)
        return std::nullopt;
    return start;
}

bool AcceptsStart(const std::string& argument, std::ostream& err) {
    if (StartOf(argument)) return true;
    err << "varnel-cli number: --start takes a whole number from 1 to " << kMaxStart << ", not '"
        << TerminalText(argument) << "'\n";
    return false;
}

void DescribeNumber(std::ostream& out) {
    out << "Numbers the files 1, 2, 3 ... (from --start N) in the order given and writes\n"
           "the number as the ID3v2 track (Track2). A file with an ID3v1 tag whose comment\n"
           "leaves room (28 bytes at most) also gets a number from 1 to 255 as its ID3v1.1\n"
           "track (a number above 255 clears that track); nothing else of that tag\n"
           "changes, and no ID3v1 tag is added. --total adds the last number of the\n"
           "count (3/12); --per-folder counts each folder's files from the start again.\n";
}

int RunNumber(const TCommandLine& line, std::ostream& out, std::ostream&) {
    core::TTrackNumbering numbering;
    for (const auto& [option, value] : line.Options) {
        // The same parse that AcceptsStart checks with, so a value accepted there gives its number
        // here; value_or(1) avoids reading an empty optional.
        if (option == "--start") numbering.Start = StartOf(value).value_or(1);
        if (option == "--total") numbering.Total = true;
        if (option == "--per-folder") numbering.PerFolder = true;
    }
    core::TBatchSettings settings;
    settings.ID3v1 = core::TBatchTagAction::Keep;
    settings.Numbering = numbering;
    // The numbers follow the order of this list. OperandFiles keeps a path once, so a file named
    // twice uses up one number.
    return RunBatchOnOperands(OperandFiles(line, line.Operands), settings, out);
}

constexpr TOption kNumberOptions[] = {
    {.Name = "--start", .Argument = "N", .Accepts = AcceptsStart},
    {.Name = "--total", .Argument = {}},
    {.Name = "--per-folder", .Argument = {}},
    kRecursiveOption,
    kNulListOption,
};
constexpr TForm kNumberForms[] = {
    {.Mode = {}, .Options = kNumberOptions, .Operands = "FILE...", .Needs = "needs at least one FILE"}};

}  // namespace

const TCommand kNumberCommand = {
    .Name = "number",
    .Forms = kNumberForms,
    .Describe = DescribeNumber,
    .Examples = {"number --total album/*.mp3", "number --per-folder --start 1 music/*/*.mp3"},
    .Run = RunNumber,
};

}  // namespace varnel::cli
