#pragma once

// The sub-commands of varnel-cli. Each takes the arguments after its own name
// and returns the exit status: 0 success, 1 when any file failed, 2 for a
// wrong option (usage then goes to err).

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace varnel::cli {

using Args = std::span<const std::string>;

int RunInfo(Args args, std::ostream& out, std::ostream& err);
int RunSet(Args args, std::ostream& out, std::ostream& err);
int RunRemove(Args args, std::ostream& out, std::ostream& err);
int RunRename(Args args, std::ostream& out, std::ostream& err);
int RunM3u(Args args, std::ostream& out, std::ostream& err);

// The whole usage text, printed by --help and after a wrong command.
void PrintUsage(std::ostream& out);
// One command's usage ("info", "set", "remove", "rename", "m3u"): its
// synopsis, what its options take and two examples. Printed by
// COMMAND --help and after a wrong option of that command.
void PrintCommandUsage(std::string_view command, std::ostream& out);

}  // namespace varnel::cli
