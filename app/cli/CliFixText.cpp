// `varnel-cli fix-text`: legacy bytes and mojibake repaired into Unicode.

#include <ostream>
#include <string>

#include "app/cli/CliChanges.h"
#include "app/cli/CliCommand.h"
#include "app/cli/CliOperands.h"
#include "app/cli/CliText.h"
#include "core/TextRepair.h"

namespace varnel::cli {

namespace {

void DescribeFixText(std::ostream& out) {
    out << "Repairs the text of every field read wrong: legacy bytes (the ID3v1 tag,\n"
           "  ID3v2 frames of encoding 0) decoded in their code page, and mojibake\n"
           "  (UTF-8 read as Latin-1, GBK read as Latin-1 ...) given back its characters.\n"
           "  A field is repaired only where its source decodes every byte; a field that\n"
           "  reads right is left alone. ID3v2 values are written as Unicode; an ID3v1\n"
           "  value is changed only where the tag's code page holds it (else reported).\n"
           "--from auto detects the code page of each field (the default); --from NAME\n"
           "  takes it: gbk, gb18030, big5, shift_jis, cp949 or cp1252.\n"
           "--v1, --v2: only that tag's fields (both without either).\n"
           "--dry-run writes nothing and prints one JSON line per field it would change:\n"
           "  {\"FileName\", \"field\", \"old\", \"new\", \"from\"}.\n";
}

int RunFixText(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    core::TRepairSettings settings;
    for (const auto& [option, argument] : line.Options)
        if (option == "--from" && argument != "auto") settings.From = tags::ParseLegacyEncoding(argument);
    core::TFieldSelection fields = core::TFieldSelection::All();
    if (line.Has("--v1") != line.Has("--v2"))
        fields = fields.OnlyTag(line.Has("--v1") ? core::TChangeTag::ID3v1 : core::TChangeTag::ID3v2);
    return RunChanges(OperandFiles(line, line.Operands), core::TextRepairRule(settings), fields, line.Has("--dry-run"),
                      out, err);
}

bool AcceptsCodePage(const std::string& name, std::ostream& err) {
    if (tags::ParseLegacyEncoding(name)) return true;
    err << "varnel-cli fix-text: unknown code page '" << TerminalText(name)
        << "'; use auto, gbk, gb18030, big5, shift_jis, cp949 or cp1252\n";
    return false;
}

constexpr TOption kFixTextOptions[] = {
    {.Name = "--from", .Argument = "auto|NAME", .Accepts = AcceptsCodePage},
    {.Name = "--v1", .Argument = {}},
    {.Name = "--v2", .Argument = {}},
    kNulListOption,
    {.Name = "--dry-run", .Argument = {}},
};
constexpr TForm kFixTextForms[] = {
    {.Mode = {}, .Options = kFixTextOptions, .Operands = "FILE...", .Needs = "needs at least one FILE"}};

}  // namespace

const TCommand kFixTextCommand = {
    .Name = "fix-text",
    .Forms = kFixTextForms,
    .Describe = DescribeFixText,
    .Examples = {"fix-text --dry-run album/*.mp3", "fix-text --from big5 --v2 song.mp3"},
    .Run = RunFixText,
};

}  // namespace varnel::cli
