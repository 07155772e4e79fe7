/*
 * Maps the two tag options to batch actions and hands the files to the shared batch run, which
 * saves and prints the results. No tag is touched here directly. The options are read by presence
 * alone, so their order on the line does not matter.
 */
#include <ostream>

#include "app/cli/CliCommand.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliResults.h"
#include "core/BatchEditor.h"

namespace varnel::cli {

namespace {

void DescribeRemove(std::ostream& out) {
    out << "Removes the ID3v1 tag (--v1), the ID3v2 tag (--v2) or both from each file.\n";
}

int RunRemove(const TCommandLine& line, std::ostream& out, std::ostream&) {
    core::TBatchSettings settings;
    // Each action is set in both cases, so "remove --v1" asks for ID3v2 to be kept and does not
    // rely on the defaults of TBatchSettings.
    settings.ID3v1 = line.Has("--v1") ? core::TBatchTagAction::Remove : core::TBatchTagAction::Keep;
    settings.ID3v2 = line.Has("--v2") ? core::TBatchTagAction::Remove : core::TBatchTagAction::Keep;
    return RunBatchOnOperands(OperandFiles(line, line.Operands), settings, out);
}

// Both tag options are marked Needed, yet either one is enough, as the first example with --v1
// alone shows.
constexpr TOption kRemoveOptions[] = {
    {.Name = "--v1", .Argument = {}, .Needed = true},
    {.Name = "--v2", .Argument = {}, .Needed = true},
    kRecursiveOption,
    kNulListOption,
};
constexpr TForm kRemoveForms[] = {{.Mode = {},
                                   .Options = kRemoveOptions,
                                   .Operands = "FILE...",
                                   .Needs = "needs --v1 and/or --v2 and at least one FILE"}};

}  // namespace

const TCommand kRemoveCommand = {
    .Name = "remove",
    .Forms = kRemoveForms,
    .Describe = DescribeRemove,
    .Examples = {"remove --v1 song.mp3", "remove --v1 --v2 album/*.mp3"},
    .Run = RunRemove,
};

}  // namespace varnel::cli
