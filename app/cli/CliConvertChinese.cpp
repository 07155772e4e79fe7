// `varnel-cli convert-chinese`: Simplified <-> Traditional Chinese of the
// chosen fields, by OpenCC's phrase tables.

#include <ostream>
#include <string>

#include "app/cli/CliChanges.h"
#include "app/cli/CliCommand.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliText.h"
#include "core/ChineseConvert.h"

namespace varnel::cli {

namespace {

// The words the parser lets through for --to. RunConvertChinese dereferences what
// ParseChineseTarget makes of them without a test, so a word added here must be one that function
// knows.
constexpr std::string_view kTargets[] = {"simplified", "traditional", "taiwan", "hongkong"};

// Runs while the parser reads --fields, so a wrong name ends the command before a file is opened.
// Parse hands back the name it did not know for the message. RunConvertChinese relies on this
// check when it parses the same text again and dereferences the result.
bool AcceptsFields(const std::string& names, std::ostream& err) {
    std::string wrong;
    if (core::TFieldSelection::Parse(names, &wrong)) return true;
    err << "varnel-cli convert-chinese: unknown field '" << TerminalText(wrong)
        << "'; see 'varnel-cli convert-chinese --help'\n";
    return false;
}

// Filters the core's own list of changeable fields by tag, keeping its order, so the help names a
// new field without an edit here.
std::vector<std::string> FieldNames(core::TChangeTag tag) {
    std::vector<std::string> names;
    for (const core::TFieldRef& field : core::ChangeableFields())
        if (field.Tag == tag) names.emplace_back(field.Name());
    return names;
}

void DescribeConvertChinese(std::ostream& out) {
    out << "Converts the fields' Chinese text by OpenCC's phrase and character tables:\n"
           "  simplified (t2s), traditional (s2t), taiwan (s2twp, with Taiwan's words)\n"
           "  or hongkong (s2hk). ID3v2 values are written as Unicode; an ID3v1 value\n"
           "  is changed only where the tag's code page holds the new text (else it is\n"
           "  left as it is and reported). Japanese and Korean text (with kana or Hangul)\n"
           "  is left as it is; text read wrong is reported: repair it first (fix-text).\n"
           "--fields takes names separated by commas, letter case ignored: a member's\n"
           "  name (Title, Title2) for that field, or one without the ID3v2 mark (title,\n"
           "  comment) for the field of both tags. Without it every field below.\n"
           "  ID3v1:\n";
    PrintWrapped(out, FieldNames(core::TChangeTag::ID3v1), ", ", "    ");
    out << "  ID3v2:\n";
    PrintWrapped(out, FieldNames(core::TChangeTag::ID3v2), ", ", "    ");
    out << "--dry-run writes nothing and prints one JSON line per field it would change:\n"
           "  {\"FileName\", \"field\", \"old\", \"new\", \"from\"}.\n";
}

// Turns the options into a rule and a field selection and leaves the reading, printing and writing
// to RunChanges. Simplified is only a starting value, since --to is marked Needed; without
// --fields the selection stays at all fields.
int RunConvertChinese(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    core::TChineseTarget target = core::TChineseTarget::Simplified;
    core::TFieldSelection fields = core::TFieldSelection::All();
    for (const auto& [option, argument] : line.Options) {
        if (option == "--to") target = *core::ParseChineseTarget(argument);
        if (option == "--fields") fields = *core::TFieldSelection::Parse(argument);
    }
    return RunChanges(OperandFiles(line, line.Operands), core::ChineseConversionRule(target), fields,
                      line.Has("--dry-run"), out, err);
}

constexpr TOption kConvertOptions[] = {
    {.Name = "--to", .Argument = "TARGET", .Choices = kTargets, .Needed = true},
    {.Name = "--fields", .Argument = "NAME,...", .Accepts = AcceptsFields},
    kNulListOption,
    {.Name = "--dry-run", .Argument = {}},
    kRecursiveOption,
};
// The one Needs text serves a line without --to as well as one without a FILE, so it has to name
// both.
constexpr TForm kConvertForms[] = {
    {.Mode = {}, .Options = kConvertOptions, .Operands = "FILE...", .Needs = "needs --to and at least one FILE"}};

}  // namespace

const TCommand kConvertChineseCommand = {
    .Name = "convert-chinese",
    .Forms = kConvertForms,
    .Describe = DescribeConvertChinese,
    .Examples = {"convert-chinese --to traditional --dry-run song.mp3",
                 "convert-chinese --to simplified --fields title,artist,album album/*.mp3"},
    .Run = RunConvertChinese,
};

}  // namespace varnel::cli
