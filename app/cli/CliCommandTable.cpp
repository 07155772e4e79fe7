// The machine-readable command table (see CliCommandTable.h).

#include "app/cli/CliCommandTable.h"

#include <ostream>
#include <string>
#include <string_view>

namespace varnel::cli {

namespace {

// Tabs split the fields and lines the records, so neither may appear inside
// one; the table's words never hold them, but a field that did must not
// shift every field after it.
void Field(std::ostream& out, std::string_view text) {
    out << '\t';
    if (text.empty()) {
        out << '-';
        return;
    }
    for (const char c : text) out << (c == '\t' || c == '\n' ? ' ' : c);
}

std::string ChoicesOf(const TOption& option) {
    std::string choices;
    for (const std::string_view choice : option.Choices) {
        if (!choices.empty()) choices += '|';
        choices += choice;
    }
    return choices;
}

}  // namespace

void PrintCommandTable(std::span<const TCommand* const> commands, std::span<const TOption> globals, std::ostream& out) {
    for (const TCommand* command : commands) {
        out << "command";
        Field(out, command->Name);
        out << '\n';
        for (const TForm& form : command->Forms) {
            out << "form";
            Field(out, command->Name);
            Field(out, form.Mode);
            Field(out, form.Operands);
            out << '\n';
            for (const TOption& option : form.Options) {
                out << "option";
                Field(out, command->Name);
                Field(out, form.Mode);
                Field(out, option.Name);
                Field(out, option.Argument);
                Field(out, ChoicesOf(option));
                Field(out, option.Repeats ? "1" : "0");
                out << '\n';
            }
        }
    }
    for (const TOption& option : globals) {
        out << "global";
        Field(out, option.Name);
        Field(out, option.Argument);
        Field(out, ChoicesOf(option));
        out << '\n';
    }
}

}  // namespace varnel::cli
