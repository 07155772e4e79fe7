#pragma once

// --help and --version of the window program, answered before Qt starts so
// that they need no display (the build runs them to write the manual page).

#include <iosfwd>
#include <optional>
#include <span>

namespace varnel::app {

// The exit status when `args` (argv without the program's name) ask for the
// help or the version, which are then written to out; nullopt otherwise.
// Options end at "--": a file named "--help" can still be opened after it.
std::optional<int> AnswerHelpOrVersion(std::span<char* const> args, std::ostream& out);

}  // namespace varnel::app
