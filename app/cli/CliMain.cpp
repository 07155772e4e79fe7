// varnel-cli's entry point: the table of its commands, the one parser of
// their command lines and the help written from the table.

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Version.h"
#include "app/cli/CliCommand.h"
#include "app/cli/CliCommandTable.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliOutput.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliText.h"
#include "core/HistoryRecording.h"
#include "core/LegacyText.h"
#include "core/TagEditor.h"

namespace varnel::cli {

namespace {

// The order here is the order in the help. RunProgram looks a command up by comparing names along
// this table, so a command left out of it cannot be run.
constexpr const TCommand* kCommands[] = {&kInfoCommand, &kSetCommand, &kRemoveCommand, &kRenameCommand, &kM3uCommand,
                                         &kCoverCommand, &kTagFromNameCommand, &kNumberCommand,
                                         // Field changes by a rule.
                                         &kFixTextCommand, &kConvertChineseCommand,
                                         // The history of what the others wrote.
                                         &kHistoryCommand, &kUndoCommand, &kRedoCommand};
constexpr std::size_t kHelpWidth = 79;
constexpr std::string_view kQuietOptions[] = {"-q", "--quiet"};
// Read in two places: TakeGlobalOptions takes it before the command's name, Parse after it.
constexpr std::string_view kNoHistoryOption = "--no-history";

// Taken by TakeGlobalOptions alone. Parse has no case for it, so after the command's name it
// counts as a wrong option unless the form lists it.
constexpr std::string_view kKeepTimeOption = "--keep-time";

// Shared by TakeGlobalOptions and Parse, which is why both spellings work before and after the
// command's name.
bool IsQuietOption(std::string_view arg) {
    return std::find(std::begin(kQuietOptions), std::end(kQuietOptions), arg) != std::end(kQuietOptions);
}

// What the help shows after an option's name; choices win over the Argument text, so A and B give
// "A|B". Parse relies on an empty result meaning that the option takes no value.
std::string ArgumentOf(const TOption& option) {
    return option.Choices.empty() ? std::string(option.Argument) : Join(option.Choices, "|", "|");
}

// A sole needed option has to be given, so the synopsis shows it without brackets. When several
// are marked needed, any one of them satisfies Parse, so each is optional by itself and keeps its
// brackets.
bool NeededAlone(const TForm& form, const TOption& option) {
    return option.Needed && std::count_if(form.Options.begin(), form.Options.end(),
                                          [](const TOption& other) { return other.Needed; }) == 1;
}

// The synopsis words of a form after the command's name, each kept on one line.
std::vector<std::string> SynopsisWords(const TForm& form) {
    std::vector<std::string> words;
    if (!form.Mode.empty()) words.emplace_back(form.Mode);
    for (const TOption& option : form.Options) {
        // Name and argument become one word so that wrapping cannot part them. The dots come after
        // the bracket, as in "[--name ARG]...".
        std::string word(option.Name);
        if (const std::string argument = ArgumentOf(option); !argument.empty()) word += " " + argument;
        if (!NeededAlone(form, option)) word = "[" + word + "]";
        if (option.Repeats) word += "...";
        words.push_back(std::move(word));
    }
    words.emplace_back("[--]");
    words.emplace_back(form.OperandsOptional ? "[" + std::string(form.Operands) + "]" : std::string(form.Operands));
    return words;
}

// Prints one usage entry per form, wrapped at kHelpWidth. Later forms start with seven spaces, the
// length of "Usage: ", so that the command names line up.
void PrintSynopsis(const TCommand& command, std::ostream& out) {
    for (std::size_t i = 0; i < command.Forms.size(); ++i) {
        const std::string lead =
            std::string(i == 0 ? "Usage: " : "       ") + "varnel-cli " + std::string(command.Name) + " ";
        std::size_t column = 0;
        for (const std::string& word : SynopsisWords(command.Forms[i])) {
            // Column 0 means that nothing of this form is printed yet. For m3u the lead is 22
            // characters long, so "export" ends at column 28 and " [--force]" at 38; a word that
            // would pass 79 starts a new line indented by 22.
            if (column == 0) {
                out << lead;
                column = lead.size();
            } else if (column + 1 + word.size() > kHelpWidth) {
                out << "\n" << std::string(lead.size(), ' ');
                column = lead.size();
            } else {
                out << ' ';
                ++column;
            }
            out << word;
            column += word.size();
        }
        out << "\n";
    }
}

// The sign of a command that can read paths from standard input is the NUL-list option in one of
// its forms, so no separate flag has to be kept in step.
bool ReadsPathList(const TCommand& command) {
    return std::any_of(command.Forms.begin(), command.Forms.end(), [](const TForm& form) {
        return std::any_of(form.Options.begin(), form.Options.end(),
                           [](const TOption& option) { return option.Name == kNulListOption.Name; });
    });
}

void PrintCommandUsage(const TCommand& command, std::ostream& out) {
    PrintSynopsis(command, out);
    command.Describe(out);
    if (ReadsPathList(command))
        out << "A lone FILE '-' reads the files' paths from standard input: one per line, or\n"
               "NUL-separated with -0.\n";
    out << "Examples:\n";
    for (const std::string_view example : command.Examples) out << "  varnel-cli " << example << "\n";
}

void PrintUsage(std::ostream& out) {
    std::vector<std::string_view> names;
    for (const TCommand* command : kCommands) names.push_back(command->Name);
    out << "Usage: varnel-cli COMMAND [OPTION]... FILE...\n"
           "Commands: "
        << Join(names, ", ", ", ")
        << "; 'varnel-cli COMMAND --help' shows one.\n"
           "Options: --help shows this text, --version the version.\n"
           "Output: data (JSON lines, plans, paths) and a line for each file done (FILE:\n"
           "ok, or OLD -> NEW) go to standard output; errors and warnings, each naming its\n"
           "FILE, go to standard error. -q or --quiet, before or after COMMAND, drops the\n"
           "lines of the files done. Every command that writes tags keeps what it replaced\n"
           "in the history ('varnel-cli history', undo, redo) and changes nothing when the\n"
           "history cannot be written; --no-history, before or after COMMAND, writes\n"
           "without it. JSON strings are UTF-8: a byte of a file name that is\n"
           "not UTF-8 is written as \\udcXX (XX the byte), as Python's \"surrogateescape\"\n"
           "reads it, so that os.fsencode(name) gives the name's bytes back.\n"
           "Exit status: 0 when every file was done, 1 when a file failed or standard\n"
           "output could not be written, 2 for a wrong command line; 130, 143 or 129 when\n"
           "Ctrl+C (SIGINT), SIGTERM or SIGHUP stopped set, remove, rename, cover, number,\n"
           "tag-from-name, fix-text, convert-chinese or info after the file in hand (the\n"
           "files not reached are listed as not handled and left as they were).\n"
           "With --recursive, a command over files takes a FOLDER for the .mp3 files of it\n"
           "and all its subfolders. A lone FILE '-' reads the files' paths from standard\n"
           "input, one per line (NUL-separated with -0, as find -print0 writes them); a\n"
           "file called '-' is ./-. Output names each file as it was given.\n"
           "Before COMMAND: --legacy-encoding NAME (or the variable VARNEL_LEGACY_ENCODING) reads\n"
           "  ID3v1 and Latin-1 frames in that code page and writes ID3v1 in it:\n";
    std::vector<std::string> encodings;
    // The first choice is marked as the default, and the automatic one gets "or" and the closing
    // period. The sentence reads right only while the automatic choice is the last in the list.
    for (const core::TLegacyEncodingChoice& choice : core::LegacyEncodingChoices())
        encodings.push_back((choice.Setting.Automatic ? "or " : "") + std::string(choice.Name) +
                            (encodings.empty() ? " (the default)" : "") +
                            (choice.Setting.Automatic ? " (per field)." : ""));
    PrintWrapped(out, encodings, ", ", "  ");
    out << "Before COMMAND: --keep-time gives every file a command saves its modification time\n"
           "  back, for players and backups that sort by it.\n";
    for (const TCommand* command : kCommands) {
        out << "\n";
        PrintCommandUsage(*command, out);
    }
}

// Why the command line is wrong, and the command's usage.
void Wrong(const TCommand& command, std::string_view why, std::ostream& err) {
    // Only prints; the caller still has to return nullopt, which RunCommand turns into exit status
    // 2.
    err << "varnel-cli " << command.Name << ": " << why << "\n";
    PrintCommandUsage(command, err);
}

// Whether `args` give one of the options the form needs (before "--").
bool GivesNeeded(const TForm& form, Args args) {
    // Searches the raw words, because the form has to be chosen before its options can be parsed.
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::any_of(form.Options.begin(), form.Options.end(),
                       [&](const TOption& o) { return o.Needed && std::find(args.begin(), end, o.Name) != end; });
}

// Picks the form that `args` fit. When a mode word was matched it is removed from `args`, so Parse
// does not take it for an operand.
const TForm* FormOf(const TCommand& command, Args& args) {
    if (command.Forms.size() == 1 && command.Forms[0].Mode.empty()) return &command.Forms[0];
    // Forms of one mode word are told apart by their needed options; the first is taken without them.
    const TForm* moded = nullptr;
    for (const TForm& form : command.Forms) {
        // The first form with the right mode word is kept until a later one finds its needed
        // option. If two forms share "set" and need --a and --b, "set --b x" takes the first and
        // then replaces it with the second; a plain "set" stays with the first, whose Needs text
        // then explains what is lacking.
        if (!form.Mode.empty() && !args.empty() && args[0] == form.Mode && (!moded || GivesNeeded(form, args)))
            moded = &form;
    }
    if (moded) {
        args = args.subspan(1);
        return moded;
    }
    // A form without a mode word takes what no mode word names.
    for (const TForm& form : command.Forms)
        if (form.Mode.empty()) return &form;
    // Reached only when every form has a mode word and none matched; Parse then lists the forms.
    return nullptr;
}

// Reads `args` (what follows the command's name) as `command` takes them.
// "--" ends the options; "-" and "" are operands. A wrong line is explained
// on err and gives nullopt.
std::optional<TCommandLine> Parse(const TCommand& command, Args args, std::ostream& err) {
    TCommandLine line;
    // "cover -q set": the mode word may follow -q.
    for (; !args.empty() && IsQuietOption(args.front()); args = args.subspan(1)) line.Quiet = true;
    // FormOf looks at the first word alone, so the quiet options before it must be gone by now.
    line.Form = FormOf(command, args);
    if (line.Form == nullptr) {
        // For m3u this gives: use 'm3u export OUT FILE...' or 'm3u import LIST...'.
        std::string why = "use ";
        for (const TForm& form : command.Forms) {
            if (&form != &command.Forms.front()) why += " or ";
            why +=
                "'" + std::string(command.Name) + " " + std::string(form.Mode) + " " + std::string(form.Operands) + "'";
        }
        Wrong(command, why, err);
        return std::nullopt;
    }
    const std::span<const TOption> options = line.Form->Options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The length test makes "-" and "" operands. Operands do not end the options, so the two
        // may be mixed until "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.Operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (IsQuietOption(arg)) {
            line.Quiet = true;
            continue;
        }
        // Acts on the process at once and leaves no trace in `line`, so a command cannot ask for
        // it through Has.
        if (arg == kNoHistoryOption) {
            core::DisableHistory();
            continue;
        }
        const auto option =
            std::find_if(options.begin(), options.end(), [&arg](const TOption& known) { return known.Name == arg; });
        // An unknown option must be tested for first, since the end iterator cannot be
        // dereferenced.
        const bool takesArgument = option != options.end() && !ArgumentOf(*option).empty();
        // An unknown option and one that lacks its value at the end of the line get the same
        // message.
        if (option == options.end() || (takesArgument && i + 1 >= args.size())) {
            Wrong(command, "wrong option '" + TerminalText(arg) + "'", err);
            return std::nullopt;
        }
        // The next word is taken as the value whatever it looks like, even if it starts with "-"
        // or is "--". Moving `i` on keeps the loop from reading it again.
        std::string argument = takesArgument ? args[++i] : std::string();
        // A value outside the choices is answered with the list of choices alone, without the
        // command's usage.
        if (!option->Choices.empty() &&
            std::find(option->Choices.begin(), option->Choices.end(), argument) == option->Choices.end()) {
            err << "varnel-cli " << command.Name << ": " << option->Name << " takes "
                << Join(option->Choices, ", ", " or ") << "\n";
            return std::nullopt;
        }
        // The check is handed `err`, and Parse adds no message of its own when it says no.
        if (option->Accepts != nullptr && !option->Accepts(argument, err)) return std::nullopt;
        // Entries keep the order of the command line, and an option given twice has two entries.
        line.Options.emplace_back(option->Name, std::move(argument));
    }
    // One needed option is enough, even when the form marks several.
    const bool needsOption = std::any_of(options.begin(), options.end(), [](const TOption& o) { return o.Needed; });
    const bool hasNeeded =
        std::any_of(options.begin(), options.end(), [&line](const TOption& o) { return o.Needed && line.Has(o.Name); });
    // Missing operands and a missing needed option share the form's one Needs text, so that text
    // has to fit both cases.
    if ((line.Operands.empty() && !line.Form->OperandsOptional) || (needsOption && !hasNeeded)) {
        Wrong(command, line.Form->Needs, err);
        return std::nullopt;
    }
    return line;
}

// Help is looked for before parsing, so it works on a line that is otherwise incomplete. After
// "--" the word "--help" is an operand like any other.
int RunCommand(const TCommand& command, Args args, std::ostream& out, std::ostream& err) {
    const auto optionsEnd = std::find(args.begin(), args.end(), "--");
    if (std::find(args.begin(), optionsEnd, "--help") != optionsEnd) {
        PrintCommandUsage(command, out);
        return 0;
    }
    const std::optional<TCommandLine> line = Parse(command, args, err);
    if (!line) return 2;
    if (line->Quiet) SetQuiet(true);
    return command.Run(*line, out, err);
}

// The options taken before the command's name, for the completion.
std::span<const TOption> GlobalOptions() {
    // Static because the returned span points at `options`, which must outlive the call; the names
    // in it are built once, on the first call.
    static const std::vector<std::string_view> encodings = [] {
        std::vector<std::string_view> names;
        for (const core::TLegacyEncodingChoice& choice : core::LegacyEncodingChoices()) names.push_back(choice.Name);
        return names;
    }();
    // This table describes the options but does not drive their parsing. An option added to
    // TakeGlobalOptions has to be added here as well, or the completion will not know it.
    static const TOption options[] = {{.Name = "--legacy-encoding", .Argument = "NAME", .Choices = encodings},
                                      {.Name = kKeepTimeOption, .Argument = {}},
                                      {.Name = kQuietOptions[0], .Argument = {}},
                                      {.Name = kQuietOptions[1], .Argument = {}},
                                      {.Name = kNoHistoryOption, .Argument = {}}};
    return options;
}

// Takes its own copy of the arguments, since TakeGlobalOptions erases from it; what is left starts
// with the command's name or with an option such as --help. Returns the exit status.
int RunProgram(std::vector<std::string> args) {
    if (!TakeGlobalOptions(args, std::cerr)) return 2;
    if (args.empty()) {
        PrintUsage(std::cerr);
        return 2;
    }
    const std::string& name = args.front();
    // An exception that a command lets through ends here as a message and status 1, so main still
    // gets to flush and check the output.
    try {
        if (name == "--help" || name == "-h") {
            PrintUsage(std::cout);
            return 0;
        }
        if (name == "--version") {
            std::cout << "varnel-cli " << varnel::kVersion << "\n";
            return 0;
        }
        if (name == kCommandTableOption) {
            PrintCommandTable(kCommands, GlobalOptions(), std::cout);
            return 0;
        }
        for (const TCommand* command : kCommands) {
            // The command's name is cut off, so Parse sees only what follows it.
            if (command->Name == name) return RunCommand(*command, Args(args).subspan(1), std::cout, std::cerr);
        }
    } catch (const std::exception& e) {
        std::cerr << "varnel-cli: " << TerminalText(e.what()) << "\n";
        return 1;
    }
    std::cerr << "varnel-cli: unknown command '" << TerminalText(name) << "'\n";
    PrintUsage(std::cerr);
    return 2;
}

}  // namespace

// Applies the options in front of the command's name and removes them from `args`. Returns false
// after explaining the error on `err`. `from` remembers whether the encoding's name came from the
// variable or the option, so that the message blames the right one.
bool TakeGlobalOptions(std::vector<std::string>& args, std::ostream& err) {
    std::optional<std::string> name;
    std::string_view from = "VARNEL_LEGACY_ENCODING";
    // Read before the options, so that an option replaces the variable's value. An empty variable
    // counts as unset.
    if (const char* variable = std::getenv("VARNEL_LEGACY_ENCODING"); variable != nullptr && *variable != '\0')
        name = variable;
    constexpr std::string_view kOption = "--legacy-encoding";
    std::size_t taken = 0;
    // Stops at the first word that is none of these, normally the command's name; the same options
    // further on are left to Parse. The prefix test also lets in longer words such as
    // "--legacy-encodings", which the last branch below turns down.
    while (taken < args.size() && (args[taken].starts_with(kOption) || IsQuietOption(args[taken]) ||
                                   args[taken] == kKeepTimeOption || args[taken] == kNoHistoryOption)) {
        const std::string& arg = args[taken];
        if (arg == kNoHistoryOption) {
            core::DisableHistory();
            ++taken;
            continue;
        }
        if (IsQuietOption(arg)) {
            SetQuiet(true);
            ++taken;
            continue;
        }
        if (arg == kKeepTimeOption) {
            core::SetKeepFileTime(true);
            ++taken;
            continue;
        }
        // The option's name is 17 characters long, so in "--legacy-encoding=NAME" the "=" is at
        // index 17 and the value starts at 18. The other spelling uses two words, hence the step
        // of 2.
        if (arg.size() > kOption.size() && arg[kOption.size()] == '=') {
            name = arg.substr(kOption.size() + 1);
            ++taken;
        } else if (arg.size() == kOption.size() && taken + 1 < args.size()) {
            name = args[taken + 1];
            taken += 2;
        } else {
            err << "varnel-cli: " << kOption << " takes a NAME\n";
            return false;
        }
        from = kOption;
    }
    args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(taken));
    // Only the name that won is looked up: a wrong one in the variable goes unnoticed when the
    // option gives a good one. Without any name the encoding setting is not touched.
    if (!name || core::SetLegacyEncodingByName(*name)) return true;
    std::vector<std::string_view> names;
    for (const core::TLegacyEncodingChoice& choice : core::LegacyEncodingChoices()) names.push_back(choice.Name);
    err << "varnel-cli: " << from << ": unknown legacy encoding '" << TerminalText(*name) << "'; use "
        << Join(names, ", ", " or ") << "\n";
    return false;
}

// Tells whether the option was given at all, whatever its value; the name must match exactly as in
// the form's table.
bool TCommandLine::Has(std::string_view option) const {
    return std::any_of(Options.begin(), Options.end(), [option](const auto& given) { return given.first == option; });
}

}  // namespace varnel::cli

// Puts its own buffer under std::cout for the whole run, so that a failed write can be told from
// success at the end.
int main(int argc, char** argv) {
    using namespace varnel::cli;
    // A reader that went away is told as a failed write (EPIPE), not by a
    // silent death.
    std::signal(SIGPIPE, SIG_IGN);
    // Declared before the swap and alive until the old buffer is back, because std::cout must not
    // be left pointing at a destroyed buffer when the library flushes it at exit.
    TStandardOutput output;
    std::streambuf* const stdio = std::cout.rdbuf(&output);
    int status = RunProgram(std::vector<std::string>(argv + 1, argv + argc));
    // Hands what std::cout still holds to `output` before Finish is asked for the result.
    std::cout.flush();
    if (const std::string why = output.Finish(); !why.empty()) {
        std::cerr << "varnel-cli: cannot write to standard output: " << why << "\n";
        // A failed write changes only a status of 0; a 2 for a wrong command line, for example,
        // stays 2.
        if (status == 0) status = 1;
    }
    std::cout.rdbuf(stdio);
    return status;
}
