/*
 * Answers -h, --help and --version of the window program from the bare arguments.
 * AnswerHelpOrVersion scans them from left to right and writes the answer to the first match; main
 * returns its status at once, and goes on to create the QApplication only on nullopt.
 */
#include "app/varnel/HelpOptions.h"

#include <ostream>
#include <string_view>

#include "Version.h"

namespace varnel::app {

std::optional<int> AnswerHelpOrVersion(std::span<char* const> args, std::ostream& out) {
    for (const char* arg : args) {
        const std::string_view word(arg);
        // Other words are passed over without a check, so "a.mp3 --version" still prints the
        // version, and "--lang --help" shows the help instead of taking --help as the language.
        if (word == "--") break;
        if (word == "--help" || word == "-h") {
            out << "Usage: varnel [OPTION]... [PATH]...\n"
                   "Opens the Varnel window, an MP3 tag editor and file renamer with a user\n"
                   "interface in Simplified Chinese or English. Each PATH is added to the file\n"
                   "list as the window opens: an MP3 file, a folder (the MP3 files in it and in\n"
                   "all its subfolders) or an M3U playlist (the files it names).\n"
                   "Options:\n"
                   "  -h, --help   shows this text\n"
                   "  --version    shows the version\n"
                   "  --lang LANG  the window's language for this start: zh (Simplified\n"
                   "               Chinese) or en (English); without it, the VARNEL_LANG\n"
                   "               variable, else the language chosen in the window\n"
                   "Qt's own options, such as -platform NAME, are taken too. varnel-cli is the\n"
                   "same program without a window.\n";
            return 0;
        }
        if (word == "--version") {
            out << "varnel " << varnel::kVersion << "\n";
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace varnel::app
