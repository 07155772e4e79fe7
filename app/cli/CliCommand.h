#pragma once

// The commands of varnel-cli as a table: each command describes its options
// and operands once, and from that description one parser reads every command
// line and the help texts are written. A command's handler gets the parsed
// line and returns the exit status: 0 success, 1 when any file failed, 2 for
// a wrong command line (found by the parser, or by the handler in an option's
// value; a message then goes to err).

#include <array>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnel::cli {

using Args = std::span<const std::string>;

struct TOption {
    std::string_view Name;      // "--v1"
    std::string_view Argument;  // what it takes ("NAME=VALUE"); empty for a switch
    // The only arguments it takes, when not empty (the help shows them as
    // its Argument, "X|XX|XXX").
    std::span<const std::string_view> Choices = {};
    // When set, tells whether the option's argument will do, and writes the
    // complaint to err when not; it runs as the option is read.
    bool (*Accepts)(const std::string& argument, std::ostream& err) = nullptr;
    bool Repeats = false;  // may be given more than once
    // The command needs at least one of the options so marked; one marked
    // alone is shown without brackets.
    bool Needed = false;
};

// One way of calling a command: one line of its synopsis.
struct TForm {
    std::string_view Mode;  // the word after the command's name ("export"), or none
    std::span<const TOption> Options;
    std::string_view Operands;  // "FILE...", "OUT FILE...": at least one is needed
    // Why the command line is wrong when it has no operand or none of the
    // Needed options.
    std::string_view Needs;
    // The form takes no operand as well (Operands is then shown in brackets).
    bool OperandsOptional = false;
};

// A command line as the parser read it.
struct TCommandLine {
    const TForm* Form = nullptr;
    // The options given, in order, with their arguments ("" for a switch).
    std::vector<std::pair<std::string_view, std::string>> Options;
    std::vector<std::string> Operands;
    // -q or --quiet, which every command takes (PrintFileResults).
    bool Quiet = false;

    bool Has(std::string_view option) const;
};

struct TCommand {
    std::string_view Name;
    std::span<const TForm> Forms;
    // The help between the synopsis and the examples.
    void (*Describe)(std::ostream& out);
    // Two command lines, after "varnel-cli ".
    std::array<std::string_view, 2> Examples;
    int (*Run)(const TCommandLine& line, std::ostream& out, std::ostream& err);
};

// Takes the global options from the front of `args`, in any order: -q or
// --quiet (SetQuiet), --keep-time (core::SetKeepFileTime), and
// --legacy-encoding NAME (or =NAME), else the
// variable VARNEL_LEGACY_ENCODING, which sets the legacy code page. An unknown
// name is written to err and gives false (a usage error).
bool TakeGlobalOptions(std::vector<std::string>& args, std::ostream& err);

extern const TCommand kInfoCommand;
extern const TCommand kSetCommand;
extern const TCommand kRemoveCommand;
extern const TCommand kRenameCommand;
extern const TCommand kM3uCommand;
extern const TCommand kCoverCommand;
extern const TCommand kTagFromNameCommand;
extern const TCommand kNumberCommand;
// Field changes by a rule (CliChanges).
extern const TCommand kFixTextCommand;
extern const TCommand kConvertChineseCommand;
// The history of what the others wrote, its undo and redo (CliHistory).
extern const TCommand kHistoryCommand;
extern const TCommand kUndoCommand;
extern const TCommand kRedoCommand;

}  // namespace varnel::cli
