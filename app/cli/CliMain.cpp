#include <iostream>
#include <string>
#include <vector>

#include "Version.h"
#include "app/cli/CliCommands.h"

namespace varnel::cli {

void PrintUsage(std::ostream& out) {
    out << "Usage: varnel-cli COMMAND [OPTION]... FILE...\n"
           "\n"
           "Commands:\n"
           "  info FILE...                       print each file's tags and audio facts as one JSON line\n"
           "  set [--v1 NAME=VALUE]... [--v2 NAME=VALUE]... FILE...\n"
           "                                     set tag values and save the tags named\n"
           "  remove [--v1] [--v2] FILE...       remove the ID3v1 and/or ID3v2 tag\n"
           "  rename --mask MASK [--track-format X|XX|XXX] [--replace TEXT] FILE...\n"
           "                                     rename each file from its tags\n"
           "  m3u export OUT FILE...             write a playlist of the files\n"
           "  m3u import LIST...                 print the paths a playlist would add\n"
           "\n"
           "Options:\n"
           "  --help                             show this text\n"
           "  --version                          show the version\n";
}

}  // namespace varnel::cli

int main(int argc, char** argv) {
    using namespace varnel::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(std::cerr);
        return 2;
    }
    const std::string& command = args.front();
    const Args rest(args.data() + 1, args.size() - 1);
    try {
        if (command == "--help" || command == "-h") {
            PrintUsage(std::cout);
            return 0;
        }
        if (command == "--version") {
            std::cout << "varnel-cli " << varnel::kVersion << "\n";
            return 0;
        }
        if (command == "info") return RunInfo(rest, std::cout, std::cerr);
        if (command == "set") return RunSet(rest, std::cout, std::cerr);
        if (command == "remove") return RunRemove(rest, std::cout, std::cerr);
        if (command == "rename") return RunRename(rest, std::cout, std::cerr);
        if (command == "m3u") return RunM3u(rest, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "varnel-cli: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "varnel-cli: unknown command '" << command << "'\n";
    PrintUsage(std::cerr);
    return 2;
}
