#include <algorithm>
#include <iostream>
#include <utility>
#include <string>
#include <vector>

#include "Version.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliText.h"
#include "core/NameMask.h"
#include "core/ShownValue.h"
#include "core/TagEditor.h"
#include "tags/Mp3Classes.h"

namespace varnel::cli {

namespace {

using tags::TId3v1Field;

std::vector<std::string> Id3v1Members() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < tags::kId3v1FieldCount; ++i)
        names.emplace_back(tags::FieldName(static_cast<TId3v1Field>(i)));
    return names;
}

template <typename TFields>
std::vector<std::string> Id3v2Members(const TFields& fields) {
    std::vector<std::string> names;
    for (const tags::TId3v2Field field : fields) {
        const tags::TId3v2FrameInfo& frame = tags::FrameInfo(field);
        names.push_back(std::string(frame.Name) + " (" + frame.Id + ")");
    }
    return names;
}

std::vector<tags::TId3v2Field> AllId3v2Fields() {
    std::vector<tags::TId3v2Field> fields;
    for (const tags::TId3v2FrameInfo& frame : tags::Id3v2KnownFrames) fields.push_back(frame.Field);
    return fields;
}

void PrintInfoUsage(std::ostream& out) {
    out << "Usage: varnel-cli info [--] FILE...\n"
           "Prints each file's tags and audio facts as one JSON object per line. Keys:\n";
    PrintWrapped(out,
                 {"FileName", "FileSize", "Duration", "BitRate", "SampleRate", "Frames", "MpegVersion", "Layer",
                  "ChannelMode", "IsVBR", "HasCRC", "IsCopyrighted", "IsOriginal", "Emphasis", "HasID3v1",
                  "HasID3v2"},
                 ", ", "  ");
    out << "  ID3v1 values:\n";
    PrintWrapped(out, Id3v1Members(), ", ", "    ");
    out << "  ID3v2 values:\n";
    PrintWrapped(out, Id3v2Members(AllId3v2Fields()), ", ", "    ");
    out << "A file that cannot be read gives {\"FileName\": ..., \"error\": ...}.\n"
           "Examples:\n"
           "  varnel-cli info song.mp3\n"
           "  varnel-cli info album/*.mp3 > tags.jsonl\n";
}

void PrintSetUsage(std::ostream& out) {
    out << "Usage: varnel-cli set [--v1 NAME=VALUE]... [--v2 NAME=VALUE]... [--] FILE...\n"
           "Sets the values named and saves the tags they belong to; a tag that no option\n"
           "names is left alone. An empty VALUE clears the value; VALUE must be UTF-8.\n"
           "NAME of --v1 (ID3v1, texts cut to the tag's fields):\n";
    PrintWrapped(out, Id3v1Members(), ", ", "  ");
    out << "  Genre takes one of the " << tags::GenreNames.size()
        << " ID3v1 genre names (a wrong one lists them).\n"
           "NAME of --v2 (ID3v2, with its frame):\n";
    PrintWrapped(out, Id3v2Members(core::kEditorId3v2Fields), ", ", "  ");
    out << "Examples:\n"
           "  varnel-cli set --v1 Artist=Singer --v1 Genre=Pop song.mp3\n"
           "  varnel-cli set --v2 'Title2=My Song' --v2 Track2=5/12 --v2 Comment2= album/*.mp3\n";
}

void PrintRemoveUsage(std::ostream& out) {
    out << "Usage: varnel-cli remove [--v1] [--v2] [--] FILE...\n"
           "Removes the ID3v1 tag (--v1), the ID3v2 tag (--v2) or both from each file.\n"
           "Examples:\n"
           "  varnel-cli remove --v1 song.mp3\n"
           "  varnel-cli remove --v1 --v2 album/*.mp3\n";
}

void PrintRenameUsage(std::ostream& out) {
    out << "Usage: varnel-cli rename --mask MASK [--track-format X|XX|XXX] [--replace TEXT]\n"
           "                         [--] FILE...\n"
           "Renames each file, in its own folder, to the name MASK gives followed by \".mp3\";\n"
           "a name another file has is numbered: NAME(1).mp3, NAME(2).mp3 ... Each of\n"
           "/ \\ : * ? < > \" | in the name is replaced by TEXT (default: removed). A file\n"
           "whose placeholders all come out empty keeps its name. Placeholders of MASK:\n";
    for (const core::TPlaceholder& placeholder : core::kPlaceholders) {
        out << "  %" << placeholder.Code << "  " << placeholder.Meaning;
        if (placeholder.Field) {
            out << ": " << tags::FieldName(*placeholder.Field) << ", or "
                << tags::FrameInfo(core::Id3v2FieldOf(*placeholder.Field)).Name << " when that is empty";
        }
        out << "\n";
    }
    out << "The track format (default XX) gives the width of %7: 5/12 gives 05 with XX.\n"
           "Examples:\n"
           "  varnel-cli rename --mask '%1 - %2' album/*.mp3\n"
           "  varnel-cli rename --mask '%7. %2' --track-format XXX --replace _ album/*.mp3\n";
}

void PrintM3uUsage(std::ostream& out) {
    out << "Usage: varnel-cli m3u export [--force] OUT FILE...\n"
           "       varnel-cli m3u import LIST...\n"
           "export writes an extended M3U playlist of the files (UTF-8, absolute paths) to\n"
           "OUT. An existing OUT that is not a playlist (an .m3u or .m3u8 text file) is\n"
           "refused unless --force is given.\n"
           "import prints the paths of the files the playlists name, one per line: lines\n"
           "not starting with \"#\", relative ones taken from the playlist's folder.\n"
           "Examples:\n"
           "  varnel-cli m3u export album.m3u album/*.mp3\n"
           "  varnel-cli m3u import album.m3u other.m3u8\n";
}

struct TCommandUsage {
    std::string_view Command;
    void (*Print)(std::ostream&);
};
constexpr TCommandUsage kCommandUsages[] = {
    {"info", PrintInfoUsage},     {"set", PrintSetUsage}, {"remove", PrintRemoveUsage},
    {"rename", PrintRenameUsage}, {"m3u", PrintM3uUsage},
};

}  // namespace

void PrintCommandUsage(std::string_view command, std::ostream& out) {
    for (const TCommandUsage& usage : kCommandUsages) {
        if (usage.Command == command) {
            usage.Print(out);
            return;
        }
    }
    PrintUsage(out);
}

void PrintUsage(std::ostream& out) {
    out << "Usage: varnel-cli COMMAND [OPTION]... FILE...\n"
           "Commands: info, set, remove, rename, m3u; 'varnel-cli COMMAND --help' shows one.\n"
           "Options: --help shows this text, --version the version.\n";
    for (const TCommandUsage& usage : kCommandUsages) {
        out << "\n";
        usage.Print(out);
    }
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
    using TRun = int (*)(Args, std::ostream&, std::ostream&);
    const std::pair<std::string_view, TRun> commands[] = {
        {"info", RunInfo}, {"set", RunSet}, {"remove", RunRemove}, {"rename", RunRename}, {"m3u", RunM3u}};
    try {
        if (command == "--help" || command == "-h") {
            PrintUsage(std::cout);
            return 0;
        }
        if (command == "--version") {
            std::cout << "varnel-cli " << varnel::kVersion << "\n";
            return 0;
        }
        for (const auto& [name, run] : commands) {
            if (command != name) continue;
            const auto optionsEnd = std::find(rest.begin(), rest.end(), "--");
            if (std::find(rest.begin(), optionsEnd, "--help") != optionsEnd) {
                PrintCommandUsage(name, std::cout);
                return 0;
            }
            return run(rest, std::cout, std::cerr);
        }
    } catch (const std::exception& e) {
        std::cerr << "varnel-cli: " << TerminalText(e.what()) << "\n";
        return 1;
    }
    std::cerr << "varnel-cli: unknown command '" << TerminalText(command) << "'\n";
    PrintUsage(std::cerr);
    return 2;
}
