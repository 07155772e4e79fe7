#pragma once

// The FILE operands of the commands over files. Each path is made absolute and
// normal here, once (util::AbsoluteNormalPath), and core is given only that
// spelling; output names each file as it was typed (TTypedPaths).
//
// A lone operand "-" stands for the paths read from standard input, one per
// line, or NUL-separated with -0 (as find -print0 writes them). With
// --recursive, a folder among the operands stands for the ".mp3" files of the
// folder and all its subfolders, found by core's tree walk
// (core/FolderWalk.h), the same walk the window's tree add runs.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/CliResults.h"
#include "core/BatchEditor.h"
#include "core/Report.h"

namespace varnel::cli {

inline constexpr TOption kRecursiveOption = {.Name = "--recursive", .Argument = {}};
inline constexpr TOption kNulListOption = {.Name = "-0", .Argument = {}};

struct TOperandFiles {
    // Each file once (two spellings of one path are one file), absolute and
    // normal, in the order given.
    std::vector<std::string> Files;
    // The folders that could not be listed, with the system's reason.
    core::TReport Folders;
    TTypedPaths Typed;
};

// The paths of a list read from `in`: lines (a final one without its line
// end too) or, with `nulSeparated`, NUL-terminated names; empty ones are
// passed over.
std::vector<std::string> ReadPathList(std::istream& in, bool nulSeparated);

// `operands` (some or all of the line's), read from standard input when they
// are "-" alone, each folder replaced by its tree's files when the line has
// --recursive.
TOperandFiles OperandFiles(const TCommandLine& line, Args operands);

// The line of each folder that could not be listed; returns 1 when there is
// one, else 0.
int PrintFolderFailures(const TOperandFiles& operands, std::ostream& out);

// RunBatchOnFiles over the files; a folder that could not be listed gets its
// line first and makes the status 1.
int RunBatchOnOperands(const TOperandFiles& operands, const core::TBatchSettings& settings, std::ostream& out);

}  // namespace varnel::cli
