// The other formats' unit against a plain TagLib loop over the same files:
//
//   bench-formats read FILE...     each file read through the unit (values,
//                                  pictures, other keys, audio facts)
//   bench-formats taglib FILE...   each file read by TagLib alone: FileRef,
//                                  its property map and audio properties
//   bench-formats save FILE...     the title of each file set and saved
//                                  through the unit
//
// Files may also come one per line on standard input ("-").

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include "tags/formats/FormatFile.h"

namespace {

std::vector<std::string> Files(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "-") {
            for (std::string line; std::getline(std::cin, line);)
                if (!line.empty()) files.push_back(line);
        } else {
            files.emplace_back(argv[i]);
        }
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace varnel::tags;
    if (argc < 2) {
        std::cerr << "usage: bench-formats read|taglib|save FILE...\n";
        return 2;
    }
    const std::string mode = argv[1];
    std::size_t seen = 0;
    int round = 0;
    for (const std::string& path : Files(argc, argv)) {
        try {
            if (mode == "read") {
                const formats::TFormatFile file(path);
                seen += file.Text(TId3v2Field::Title2).size() + file.Pictures().size() +
                        static_cast<std::size_t>(file.Audio().DurationMs);
            } else if (mode == "taglib") {
                const TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
                if (file.isNull()) continue;
                seen += file.file()->properties().size();
                if (const TagLib::AudioProperties* audio = file.audioProperties())
                    seen += static_cast<std::size_t>(audio->lengthInMilliseconds());
            } else if (mode == "save") {
                formats::TFormatFile file(path);
                // Another title each run, so that every save changes the file.
                file.SetText(TId3v2Field::Title2, "测速 " + std::to_string(::getpid()) + "-" + std::to_string(++round));
                file.Save();
            } else {
                std::cerr << "bench-formats: unknown mode " << mode << "\n";
                return 2;
            }
        } catch (const EMp3Error& e) {
            std::cerr << e.what() << "\n";
            return 1;
        }
    }
    std::cout << seen << "\n";
    return 0;
}
