#pragma once

// Files for the tests: a temporary folder, whole-file reads and writes, and
// small valid MP3 files made from a recipe.

#include <ostream>
#include <string>
#include <vector>

#include "tags/Reasons.h"
#include "tests/support/Mp3Bytes.h"

namespace varnel::tags {

// A cause as the tests' failure messages show it: each part's kind and code
// (or text) and its arguments.
void PrintTo(const TCause& cause, std::ostream* os);

}  // namespace varnel::tags

namespace varnel::testing {

// A fresh folder, removed with everything in it at the end of the test (also
// when the test took its permissions away).
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return Path_; }
    std::string operator/(const std::string& name) const;
    // Writes the bytes to a new file of the folder and returns its path.
    std::string Write(const std::string& name, const Bytes& bytes) const;
    // The names in the folder, sorted: shows a temporary file left behind.
    std::vector<std::string> Names() const;

private:
    std::string Path_;
};

// Throws std::runtime_error when the file cannot be written.
void WriteBytes(const std::string& path, const Bytes& bytes);
// Empty when the file cannot be read.
Bytes ReadBytes(const std::string& path);

// A file of plain frames (kPlainFrame), with a 2.3 tag of text frames in
// front when V2 has any and an ID3v1 block at the end when HasV1.
struct TMp3Recipe {
    int Frames = 12;
    bool HasV1 = false;
    TV1 V1;          // in UTF-8, stored in CP936
    TTextFrames V2;  // empty: no ID3v2 tag
};

Bytes Mp3Bytes(const TMp3Recipe& recipe);
void WriteMp3(const std::string& path, const TMp3Recipe& recipe = {});
// A file with an ID3v1 block holding the artist and the title.
void WriteTagged(const std::string& path, const std::string& artist, const std::string& title);

}  // namespace varnel::testing
