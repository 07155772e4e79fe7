/*
 * Sets tag values from NAME=VALUE options over a list of files. One function, SetField, does the
 * parsing for both stages: AcceptsField runs it on throwaway settings to check an option and
 * explain a mistake, and RunSet runs it again to fill the real settings. Because of that, a rule
 * added to SetField holds in both places. The filled settings then go to the shared batch run,
 * which prints the results.
 */
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliResults.h"
#include "app/cli/CliText.h"
#include "core/BatchEditor.h"
#include "core/TagTypes.h"

namespace varnel::cli {

namespace {

using core::TBatchSettings;
using core::TBatchTagAction;

// The comparison is exact, including upper and lower case, so a genre must be spelt as in the
// table.
bool IsGenreName(std::string_view name) {
    for (const std::string_view genre : core::GenreNames)
        if (genre == name) return true;
    return false;
}

// Why an assignment was refused. SetField returns this instead of printing, so that it needs no
// stream and its caller decides what to show.
struct TWrongField {
    std::string Reason;
    bool Genre = false;  // the genres are worth listing
};

// Sets one field row of the batch settings from NAME=VALUE. Returns why it
// cannot, or nullopt.
std::optional<TWrongField> SetField(TBatchSettings& settings, bool v2, const std::string& assignment) {
    // Splits at the first "=", so "Comment2=a=b" gives the name Comment2 and the value "a=b".
    // Without any "=", name is the whole text and the check below refuses it.
    const auto eq = assignment.find('=');
    const std::string name = assignment.substr(0, eq);
    // Shared by the three places where no member is found. The hint "(NAME=VALUE)" is added only
    // when the "=" is missing.
    const auto unknown = [&] {
        return TWrongField{std::string("unknown ") + (v2 ? "ID3v2" : "ID3v1") + " member in '" +
                           TerminalText(assignment) + "'" + (eq == std::string::npos ? " (NAME=VALUE)" : "") +
                           "; see 'varnel-cli set --help'"};
    };
    if (eq == std::string::npos) return unknown();
    const std::string value = assignment.substr(eq + 1);
    // Checked before the name is looked up, so a value that is not UTF-8 gets this reason even
    // under an unknown name.
    if (!core::IsValidUtf8(value))
        return TWrongField{"the value of " + TerminalText(name) + " is not UTF-8: '" + TerminalText(value) + "'"};
    if (!v2) {
        // Walks the enum by number, which needs the ID3v1 fields to run from 0 to kId3v1FieldCount
        // - 1 without gaps.
        for (std::size_t i = 0; i < core::kId3v1FieldCount; ++i) {
            const auto field = static_cast<core::TId3v1Field>(i);
            if (name != core::FieldName(field)) continue;
            // An empty value skips the genre check, because it clears the genre and is in no list.
            if (field == core::TId3v1Field::Genre && !value.empty() && !IsGenreName(value))
                return TWrongField{"'" + TerminalText(value) + "' is not an ID3v1 genre", true};
            // An empty value is stored like any other, so "Comment=" clears the field instead of
            // being ignored. A later option for the same field overwrites the earlier one.
            settings.Field(field) = {true, value};
            return std::nullopt;
        }
        return unknown();
    }
    // Only the fields of the editor can be set; the help prints its names from the same list.
    for (const core::TId3v2Field field : core::kEditorId3v2Fields) {
        if (name == core::FrameInfo(field).Name) {
            settings.Field(field) = {true, value};
            return std::nullopt;
        }
    }
    return unknown();
}

void PrintGenres(std::ostream& err) {
    err << "The ID3v1 genres (an empty value clears the genre):\n";
    PrintWrapped(err, std::vector<std::string>(core::GenreNames.begin(), core::GenreNames.end()), ", ", "  ");
}

void DescribeSet(std::ostream& out) {
    out << "Sets the values named and saves the tags they belong to; a tag that no option\n"
           "names is left alone. An empty VALUE clears the value; VALUE must be UTF-8.\n"
           "NAME of --v1 (ID3v1, texts cut to the tag's fields):\n";
    PrintWrapped(out, Id3v1MemberNames(), ", ", "  ");
    // The count is taken from the table, so the help stays right when genres are added.
    out << "  Genre takes one of the " << core::GenreNames.size()
        << " ID3v1 genre names (a wrong one lists them).\n"
           "NAME of --v2 (ID3v2, with its frame):\n";
    PrintWrapped(out, Id3v2MemberNames(core::kEditorId3v2Fields), ", ", "  ");
}

int RunSet(const TCommandLine& line, std::ostream& out, std::ostream&) {
    TBatchSettings settings;
    settings.ID3v1 = TBatchTagAction::Keep;
    settings.ID3v2 = TBatchTagAction::Keep;
    for (const auto& [option, assignment] : line.Options) {
        const bool v2 = option == "--v2";
        SetField(settings, v2, assignment);  // accepted as the line was read
        (v2 ? settings.ID3v2 : settings.ID3v1) = TBatchTagAction::Save;
    }
    return RunBatchOnOperands(OperandFiles(line, line.Operands), settings, out);
}

// Whether NAME=VALUE names a member that takes VALUE; if not, why goes to err.
template <bool V2>
bool AcceptsField(const std::string& assignment, std::ostream& err) {
    // Filled only to run the checks of SetField, then dropped; nothing carries over to RunSet.
    TBatchSettings unused;
    const std::optional<TWrongField> wrong = SetField(unused, V2, assignment);
    if (!wrong) return true;
    err << "varnel-cli set: " << wrong->Reason << "\n";
    // The long list follows only a wrong genre; other mistakes get the single line above.
    if (wrong->Genre) PrintGenres(err);
    return false;
}

// Accepts is given the text and the error stream but not the option's name, so each option gets
// its own instance of AcceptsField, which knows the tag version.
constexpr TOption kSetOptions[] = {
    {.Name = "--v1", .Argument = "NAME=VALUE", .Accepts = AcceptsField<false>, .Repeats = true, .Needed = true},
    {.Name = "--v2", .Argument = "NAME=VALUE", .Accepts = AcceptsField<true>, .Repeats = true, .Needed = true},
    kRecursiveOption,
    kNulListOption,
};
constexpr TForm kSetForms[] = {{.Mode = {},
                                .Options = kSetOptions,
                                .Operands = "FILE...",
                                .Needs = "needs at least one --v1 or --v2 option and one FILE"}};

}  // namespace

const TCommand kSetCommand = {
    .Name = "set",
    .Forms = kSetForms,
    .Describe = DescribeSet,
    .Examples = {"set --v1 Artist=Singer --v1 Genre=Pop song.mp3",
                 "set --v2 'Title2=My Song' --v2 Track2=5/12 --v2 Comment2= album/*.mp3"},
    .Run = RunSet,
};

}  // namespace varnel::cli
