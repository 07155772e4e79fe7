#pragma once

// The command table in a form other programs read: the build turns it into
// the shell completion and the manual page, so that a new command reaches
// both without anyone editing them.

#include <iosfwd>
#include <span>

#include "app/cli/CliCommand.h"

namespace varnel::cli {

// The option that prints it; left out of the help, as it is for the build.
inline constexpr const char* kCommandTableOption = "--command-table";

// One record a line, fields separated by tabs, "-" for an empty field:
//   command NAME
//   form    NAME MODE OPERANDS
//   option  NAME MODE OPTION ARGUMENT CHOICES(a|b|c) REPEATS(0|1)
//   global  OPTION ARGUMENT CHOICES(a|b|c)
// where a global option is one taken before the command's name.
void PrintCommandTable(std::span<const TCommand* const> commands, std::span<const TOption> globals, std::ostream& out);

}  // namespace varnel::cli
