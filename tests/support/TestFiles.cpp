/*
 * Gives tests a temporary folder, raw file access and MP3 files made from a recipe, and prints
 * causes in readable form. WriteTagged fills a recipe, WriteMp3 turns it into bytes through
 * Mp3Bytes, and WriteBytes stores them. A TTempDir owns its folder, so paths taken from it are
 * valid only while it lives.
 */
#include "tests/support/TestFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace varnel::tags {

void PrintTo(const TCause& cause, std::ostream* os) {
    static constexpr const char* kKinds[] = {"reason", "message", "errno", "text"};
    for (const TCausePart& part : cause.Parts()) {
        // Comparing addresses finds the first part, which gets no joining sign in front.
        if (&part != &cause.Parts().front()) *os << (part.Join == TCausePart::TJoin::Because ? " : " : " ; ");
        if (part.Kind == TCodeKind::Text) {
            *os << '"' << part.Text << '"';
            continue;
        }
        *os << kKinds[static_cast<int>(part.Kind)] << ' ' << part.Code;
        for (const TCause& arg : part.Args) {
            *os << " [";
            PrintTo(arg, os);
            *os << ']';
        }
    }
}

}  // namespace varnel::tags

namespace varnel::testing {

namespace fs = std::filesystem;

TTempDir::TTempDir() {
    std::string pattern = (fs::temp_directory_path() / "varnel-test-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    // mkdtemp has replaced the X's in place, so the pattern is now the real path.
    Path_ = pattern;
}

TTempDir::~TTempDir() {
    // A destructor must not throw, so both calls report into an ignored code. Permissions come
    // back first, as a locked folder could not be emptied.
    std::error_code ignored;
    fs::permissions(Path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(Path_, ignored);
}

std::string TTempDir::operator/(const std::string& name) const { return Path_ + "/" + name; }

std::string TTempDir::Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = *this / name;
    WriteBytes(path, bytes);
    return path;
}

std::vector<std::string> TTempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Path_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Mp3Bytes(const TMp3Recipe& recipe) {
    Bytes bytes;
    // The order is the format's: ID3v2 in front, ID3v1 as the last 128 bytes.
    if (!recipe.V2.empty()) bytes += TextTag23(recipe.V2);
    bytes += Frames(kPlainFrame, static_cast<std::size_t>(recipe.Frames));
    if (recipe.HasV1) bytes += Id3v1(InCp936(recipe.V1));
    return bytes;
}

void WriteMp3(const std::string& path, const TMp3Recipe& recipe) { WriteBytes(path, Mp3Bytes(recipe)); }

void WriteTagged(const std::string& path, const std::string& artist, const std::string& title) {
    TMp3Recipe recipe;
    recipe.HasV1 = true;
    recipe.V1.Artist = artist;
    recipe.V1.Title = title;
    WriteMp3(path, recipe);
}

}  // namespace varnel::testing
