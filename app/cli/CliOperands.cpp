#include "app/cli/CliOperands.h"

#include <sys/stat.h>

#include "app/cli/CliResults.h"
#include "core/FolderWalk.h"

namespace varnel::cli {

TOperandFiles OperandFiles(const TCommandLine& line, Args operands) {
    TOperandFiles found;
    const bool recursive = line.Has(kRecursiveOption.Name);
    for (const std::string& operand : operands) {
        struct stat st {};
        if (!recursive || ::stat(operand.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            found.Files.push_back(operand);
            continue;
        }
        const std::vector<std::string> tree = core::FindMp3Tree(operand, found.Folders);
        found.Files.insert(found.Files.end(), tree.begin(), tree.end());
    }
    return found;
}

int PrintFolderResults(const TOperandFiles& operands, std::ostream& out) {
    std::vector<std::string> folders;
    for (const core::TReportItem& item : operands.Folders.Items()) folders.push_back(item.Path);
    return PrintFileResults(folders, operands.Folders, out);
}

int RunBatchOnOperands(const TOperandFiles& operands, const core::TBatchSettings& settings, std::ostream& out) {
    const int folderStatus = PrintFolderResults(operands, out);
    const int fileStatus = RunBatchOnFiles(operands.Files, settings, out);
    return folderStatus != 0 ? folderStatus : fileStatus;
}

}  // namespace varnel::cli
