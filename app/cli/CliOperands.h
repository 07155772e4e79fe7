#pragma once

// The --recursive switch of the commands over files: a folder among their
// FILE operands then stands for the ".mp3" files of the folder and all its
// subfolders, found by core's tree walk (core/FolderWalk.h), the same walk
// the window's tree add runs. Without it, operands are taken as they are.

#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "core/BatchEditor.h"
#include "core/Report.h"

namespace varnel::cli {

inline constexpr TOption kRecursiveOption = {.Name = "--recursive", .Argument = {}};

struct TOperandFiles {
    std::vector<std::string> Files;
    // The folders that could not be listed, with the system's reason.
    core::TReport Folders;
};

// `operands` (some or all of the line's), each folder replaced by its tree's
// files when the line has --recursive.
TOperandFiles OperandFiles(const TCommandLine& line, Args operands);

// The line of each folder that could not be listed; 1 when there is one.
int PrintFolderResults(const TOperandFiles& operands, std::ostream& out);

// RunBatchOnFiles over the files; a folder that could not be listed gets its
// line first and makes the status 1.
int RunBatchOnOperands(const TOperandFiles& operands, const core::TBatchSettings& settings, std::ostream& out);

}  // namespace varnel::cli
