/*
 * Tests the file helpers: splitting and normalising paths, listing a folder by extension, renaming
 * without replacing, and testing for existence. The tests built on FileUtilsTest work on real
 * files and links in a temporary folder made anew for each test and removed after it. The others
 * only compare strings, with the working folder as their one outside input.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "util/FileUtils.h"

namespace varnel::util {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "varnel-util-XXXXXX").string();
        // mkdtemp writes the folder's name over the six X's in place, so Dir can be taken from the
        // pattern only afterwards. When it fails, the assertion ends SetUp and the test's body
        // does not run.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string At(const std::string& name) const { return Dir + "/" + name; }
    // The stream is a temporary that closes at the end of the statement, so the content is in the
    // file before the next step reads or renames it.
    void Touch(const std::string& name, const std::string& content = "x") const { std::ofstream(At(name)) << content; }
    // A file that cannot be opened reads as an empty text, so a test that a file is gone needs
    // FileExists instead.
    static std::string Content(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Dir;
};

TEST(FileUtilsPaths, SplitsAtTheLastSeparator) {
    EXPECT_EQ(ExtractFileName("/m/a.b/c.Mp3"), "c.Mp3");
    EXPECT_EQ(ExtractFilePath("/m/a.b/c.Mp3"), "/m/a.b/");
    EXPECT_EQ(ExtractFileExt("/m/a.b/c.Mp3"), ".Mp3");
    // The dot in the folder's name must not count as the start of an extension.
    EXPECT_EQ(ExtractFileExt("/m/a.b/noext"), "");
    EXPECT_EQ(ExtractFilePath("plain"), "");
    EXPECT_EQ(IncludeTrailingSeparator("/"), "/");
    EXPECT_EQ(IncludeTrailingSeparator("/m"), "/m/");
}

struct TNormalCase {
    const char* Name;
    std::string Typed;
    std::string Normal;  // "@" stands for the working folder
};

class AbsoluteNormalPathTest : public ::testing::TestWithParam<TNormalCase> {};

TEST_P(AbsoluteNormalPathTest, GivesOneSpellingPerPath) {
    const std::string here = fs::current_path().string();
    std::string expected = GetParam().Normal;
    // With /work as the working folder, "@/s.mp3" becomes "/work/s.mp3" and "@" alone "/work".
    if (expected.starts_with('@')) expected = here + expected.substr(1);
    EXPECT_EQ(AbsoluteNormalPath(GetParam().Typed), expected);
}

// In "/m//A/./B/../s.mp3" the empty and "." parts drop out and ".." takes B away, leaving
// "/m/A/s.mp3". Dots inside a longer name, as in "..a", are plain characters. The last argument
// names each test after its case, so the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Paths, AbsoluteNormalPathTest,
    ::testing::Values(TNormalCase{"Relative", "s.mp3", "@/s.mp3"}, TNormalCase{"Dot", ".", "@"},
                      TNormalCase{"DotSlash", "./s.mp3", "@/s.mp3"},
                      TNormalCase{"Absolute", "/m/A/s.mp3", "/m/A/s.mp3"},
                      TNormalCase{"DotsAndDoubleSlashes", "/m//A/./B/../s.mp3", "/m/A/s.mp3"},
                      TNormalCase{"TrailingSeparator", "/m/A/", "/m/A"}, TNormalCase{"UpPastTheRoot", "/../../m", "/m"},
                      TNormalCase{"Root", "//", "/"}, TNormalCase{"DotsInNames", "/m/..a/b../.c", "/m/..a/b../.c"},
                      TNormalCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<TNormalCase>& param) { return std::string(param.param.Name); });

TEST_F(FileUtilsTest, AbsoluteNormalPathKeepsALinkToAFile) {
    Touch("real.mp3");
    fs::create_symlink(At("real.mp3"), At("link.mp3"));
    // Only the "." part goes; following the link would give real.mp3 instead.
    EXPECT_EQ(AbsoluteNormalPath(Dir + "/./link.mp3"), Dir + "/link.mp3");
}

TEST_F(FileUtilsTest, FindFilesByExtKeepsMp3FilesAndLinksSortedIgnoringCase) {
    for (const char* name : {"c.mp3", "a.mp3", "B.MP3", ".hidden.mp3", "d.mp3x", "e.wav", "f.Mp3"}) Touch(name);
    fs::create_directory(At("folder.mp3"));
    fs::create_directory(At("sub"));
    std::ofstream(At("sub/inner.mp3")) << "x";
    fs::create_symlink(At("c.mp3"), At("link.mp3"));
    fs::create_symlink(At("sub"), At("dirlink.mp3"));
    fs::create_symlink(At("missing"), At("dangling.mp3"));

    // In byte order "B.MP3" would come before "a.mp3". Left out are other extensions, folders,
    // links to folders, dangling links and the file inside sub, since the search does not descend.
    const std::vector<std::string> expected = {At(".hidden.mp3"), At("a.mp3"), At("B.MP3"),
                                               At("c.mp3"),       At("f.Mp3"), At("link.mp3")};
    EXPECT_EQ(FindFilesByExt(Dir, ".Mp3"), expected);
    EXPECT_EQ(FindFilesByExt(Dir + "/", ".mp3"), expected);  // one separator, not two
    // A missing folder, or a file given as the folder, yields an empty list and no exception.
    EXPECT_TRUE(FindFilesByExt(At("nonexistent"), ".mp3").empty());
    EXPECT_TRUE(FindFilesByExt(At("sub/inner.mp3"), ".mp3").empty());
}

TEST_F(FileUtilsTest, RenameNoReplaceNeverReplaces) {
    Touch("a", "A");
    Touch("b", "B");
    try {
        RenameNoReplace(At("a"), At("b"));
        FAIL() << "replaced an existing file";
    } catch (const std::system_error& e) {
        // Comparing with std::errc matches by meaning, whichever of the standard categories the
        // code was thrown with.
        EXPECT_EQ(e.code(), std::errc::file_exists);
    }
    EXPECT_EQ(Content(At("a")), "A");
    EXPECT_EQ(Content(At("b")), "B");

    RenameNoReplace(At("a"), At("c"));
    EXPECT_FALSE(FileExists(At("a")));
    EXPECT_EQ(Content(At("c")), "A");

    RenameNoReplace(At("c"), At("c"));  // onto itself: nothing happens
    EXPECT_EQ(Content(At("c")), "A");
    // Equal names do not excuse a missing source: this still throws.
    EXPECT_THROW(RenameNoReplace(At("gone"), At("gone")), std::system_error);
    EXPECT_THROW(RenameNoReplace(At("gone"), At("x")), std::system_error);
}

TEST_F(FileUtilsTest, RenameByLinkNeverReplacesEither) {
    Touch("a", "A");
    Touch("b", "B");
    EXPECT_THROW(RenameByLink(At("a"), At("b")), std::system_error);
    EXPECT_EQ(Content(At("a")), "A");
    EXPECT_EQ(Content(At("b")), "B");
    RenameByLink(At("a"), At("c"));
    EXPECT_FALSE(FileExists(At("a")));
    EXPECT_EQ(Content(At("c")), "A");
    EXPECT_THROW(RenameByLink(At("gone"), At("d")), std::system_error);
    // A failed rename must not leave a target behind.
    EXPECT_FALSE(FileExists(At("d")));
}

TEST_F(FileUtilsTest, FileExistsSeesDanglingLinks) {
    // The link itself counts as existing although its target does not, so a name taken by a
    // dangling link is not seen as free.
    fs::create_symlink(At("missing"), At("dangling"));
    EXPECT_TRUE(FileExists(At("dangling")));
    EXPECT_FALSE(FileExists(At("missing")));
}

}  // namespace
}  // namespace varnel::util
