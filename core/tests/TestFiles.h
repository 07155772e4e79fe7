#pragma once

// Small valid MP3 files for the tests: MPEG-1 Layer III frames at 128 kbit/s,
// 44.1 kHz, joint stereo (header FF FB 90 64, 417 bytes each), optionally
// behind a simple ID3v2.3 tag and before an ID3v1 block.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tags/TextCodec.h"

namespace varnel::testing {

inline constexpr std::size_t kFrameLength = 417;

struct TV1 {
    std::string Title, Artist, Album, Year, Comment;  // UTF-8, stored as CP936
    std::uint8_t Genre = 255;
};

inline std::string MpegFrames(int count) {
    std::string frame(kFrameLength, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\x64';
    std::string audio;
    for (int i = 0; i < count; ++i) audio += frame;
    return audio;
}

inline std::string Id3v1Block(const TV1& v1) {
    std::string block = "TAG";
    const auto field = [&block](const std::string& utf8, std::size_t width) {
        std::string bytes = tags::EncodeCp936(utf8);
        bytes.resize(width, '\0');
        block += bytes;
    };
    field(v1.Title, 30);
    field(v1.Artist, 30);
    field(v1.Album, 30);
    field(v1.Year, 4);
    field(v1.Comment, 30);
    block += static_cast<char>(v1.Genre);
    return block;
}

// Text frames (ID, UTF-8 value) of a version 2.3 tag: ASCII values with
// encoding 0, others as UTF-16 with a byte-order mark.
inline std::string Id3v23Tag(const std::vector<std::pair<std::string, std::string>>& frames) {
    std::string body;
    for (const auto& [id, value] : frames) {
        const bool ascii = tags::IsAscii(value);
        const std::string content = (ascii ? std::string(1, '\0') + value : "\x01" + tags::EncodeUtf16WithBom(value));
        const auto size = static_cast<std::uint32_t>(content.size());
        body += id;
        body += static_cast<char>(size >> 24);
        body += static_cast<char>(size >> 16);
        body += static_cast<char>(size >> 8);
        body += static_cast<char>(size);
        body += std::string(2, '\0');
        body += content;
    }
    const auto size = static_cast<std::uint32_t>(body.size());
    std::string tag = "ID3";
    tag += '\x03';
    tag += '\0';
    tag += '\0';
    tag += static_cast<char>((size >> 21) & 0x7F);
    tag += static_cast<char>((size >> 14) & 0x7F);
    tag += static_cast<char>((size >> 7) & 0x7F);
    tag += static_cast<char>(size & 0x7F);
    return tag + body;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TMp3Recipe {
    int Frames = 12;
    bool HasV1 = false;
    TV1 V1;
    std::vector<std::pair<std::string, std::string>> V2;  // empty: no ID3v2 tag
};

inline void WriteMp3(const std::string& path, const TMp3Recipe& recipe = {}) {
    std::string bytes;
    if (!recipe.V2.empty()) bytes += Id3v23Tag(recipe.V2);
    bytes += MpegFrames(recipe.Frames);
    if (recipe.HasV1) bytes += Id3v1Block(recipe.V1);
    WriteBytes(path, bytes);
}

// A file with an ID3v1 tag holding title and artist.
inline void WriteTagged(const std::string& path, const std::string& artist, const std::string& title) {
    TMp3Recipe recipe;
    recipe.HasV1 = true;
    recipe.V1.Artist = artist;
    recipe.V1.Title = title;
    WriteMp3(path, recipe);
}

// A fresh folder, removed with everything in it at the end of the test.
class TTempDir {
public:
    TTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnel-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        Path_ = pattern;
    }
    ~TTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(Path_, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return Path_; }
    std::string operator/(const std::string& name) const { return Path_ + "/" + name; }

private:
    std::string Path_;
};

}  // namespace varnel::testing
