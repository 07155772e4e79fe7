/*
 * Turns the operands of a command line into a list of distinct absolute paths and runs a batch
 * over them. Operands come from the line or from standard input, folders may be expanded, and each
 * typed spelling is recorded so that results can be printed with it. Folders that failed travel
 * beside the files and are reported before the batch starts.
 */
#include "app/cli/CliOperands.h"

#include <sys/stat.h>

#include <iostream>
#include <unordered_set>

#include "core/FolderWalk.h"
#include "util/FileUtils.h"

namespace varnel::cli {

std::vector<std::string> ReadPathList(std::istream& in, bool nulSeparated) {
    std::vector<std::string> paths;
    std::string path;
    // getline empties path before it reads, so the string moved from in the last round can be used
    // again.
    while (std::getline(in, path, nulSeparated ? '\0' : '\n'))
        if (!path.empty()) paths.push_back(std::move(path));
    return paths;
}

TOperandFiles OperandFiles(const TCommandLine& line, Args operands) {
    std::vector<std::string> listed;
    // Next to other operands, "-" is a path like any other.
    if (operands.size() == 1 && operands.front() == "-") {
        listed = ReadPathList(std::cin, line.Has(kNulListOption.Name));
        operands = listed;
    }
    TOperandFiles found;
    std::unordered_set<std::string> seen;
    const auto addFile = [&found, &seen](std::string path) {
        // insert copies the path and tells whether it was new; only then is the original moved
        // into the list.
        if (seen.insert(path).second) found.Files.push_back(std::move(path));
    };
    const bool recursive = line.Has(kRecursiveOption.Name);
    for (const std::string& typed : operands) {
        std::string path = util::AbsoluteNormalPath(typed);
        found.Typed.Add(typed, path);
        struct stat st {};
        // stat follows links, so a link to a folder is walked too. A path that cannot be examined
        // goes on as a file, which leaves its failure to the loading.
        if (!recursive || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            addFile(std::move(path));
            continue;
        }
        for (std::string& file : core::FindMp3Tree(path, found.Folders)) addFile(std::move(file));
    }
    return found;
}

int PrintFolderFailures(const TOperandFiles& operands, std::ostream& out) {
    std::vector<std::string> folders;
    for (const core::TReportItem& item : operands.Folders.Items()) folders.push_back(item.Path);
    return PrintFileResults(folders, operands.Folders, out, operands.Typed);
}

int RunBatchOnOperands(const TOperandFiles& operands, const core::TBatchSettings& settings, std::ostream& out) {
    const int folderStatus = PrintFolderFailures(operands, out);
    const int fileStatus = RunBatchOnFiles(operands.Files, settings, out, operands.Typed);
    return folderStatus != 0 ? folderStatus : fileStatus;
}

}  // namespace varnel::cli
