/*
 * Tests the search for MP3 files in a folder tree, on real trees built in a temporary folder.
 * Table cases build a tree, walk it with FindMp3Tree, and compare the found and the reported paths
 * relative to the root, order included. The other tests take up bad roots, a stop in the middle of
 * a walk, folders without permissions, and TApplication::AddTree, which loads the files found into
 * the track list.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/FolderWalk.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

namespace fs = std::filesystem;
using testing::TTempDir;

// Creates the missing parent folders and then a default MP3, so a case can name files at any depth
// in any order.
void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    testing::WriteMp3(path);
}

struct TWalkCase {
    const char* Name;
    // Gets the still empty temporary folder and fills it; the walk runs only after it returns.
    std::function<void(const TTempDir&)> Build;
    // The files found, relative to the root, in order.
    std::vector<std::string> Found;
    // The folders reported, relative to the root.
    std::vector<std::string> Reported;
};

// Cuts off the root and the slash after it: with the root "/tmp/d", "/tmp/d/a.mp3" is cut at 7 and
// gives "a.mp3". The min covers a path equal to the root, where position 7 of a 6 character string
// would make substr throw; it gives an empty string instead.
std::string Relative(const TTempDir& dir, const std::string& path) {
    return path.substr(std::min(path.size(), dir.Path().size() + 1));
}

const TWalkCase kWalkCases[] = {
    {"NestedFoldersFilesBeforeSubfolders",
     [](const TTempDir& dir) {
         // Created out of order, so the expected order has to come from the walk: the files of a
         // folder first, then its subfolders, each walked to the bottom before the next.
         for (const char* name : {"b/z.mp3", "a/y/x.mp3", "a/w.mp3", "top.mp3", "a/y/deeper/v.mp3"}) Touch(dir / name);
     },
     {"top.mp3", "a/w.mp3", "a/y/x.mp3", "a/y/deeper/v.mp3", "b/z.mp3"},
     {}},
    {"ExtensionInAnyCaseOthersPassedOver",
     [](const TTempDir& dir) {
         // The extension must end the name, so "c.mp3x" and "e.mp3.txt" are passed over, while a
         // hidden file counts like any other.
         for (const char* name : {"a.MP3", "b.Mp3", "c.mp3x", "d.wav", "e.mp3.txt", ".hidden.mp3"}) Touch(dir / name);
         fs::create_directory(dir / "folder.mp3");  // a folder is walked, never taken as a file
         Touch(dir / "folder.mp3/in.mp3");
     },
     {".hidden.mp3", "a.MP3", "b.Mp3", "folder.mp3/in.mp3"},
     {}},
    {"NaturalOrderOfFilesAndFolders",
     [](const TTempDir& dir) {
         // Digits compare as numbers, 2 before 10 and disc9 before disc10, and letter case is
         // ignored; in byte order "Track2.mp3" would come first.
         for (const char* name : {"track10.mp3", "Track2.mp3", "track1.mp3", "disc10/a.mp3", "disc9/a.mp3"})
             Touch(dir / name);
     },
     {"track1.mp3", "Track2.mp3", "track10.mp3", "disc9/a.mp3", "disc10/a.mp3"},
     {}},
    {"LinkLoopEnteredOnce",
     [](const TTempDir& dir) {
         Touch(dir / "a/song.mp3");
         fs::create_directory_symlink(dir.Path(), dir / "a/back-to-root");
         // A relative link target is resolved from the folder that holds the link, so this one
         // leads to the root as well.
         fs::create_directory_symlink("..", dir / "a/up");
     },
     {"a/song.mp3"},
     {}},
    {"LinkToFolderFollowedOnce",
     [](const TTempDir& dir) {
         Touch(dir / "real/one.mp3");
         fs::create_directory_symlink(dir / "real", dir / "alias");
         fs::create_directory_symlink(dir / "real", dir / "alias2");
         // A link to a file is taken as a file under the link's own name, even though its target
         // is also found through "alias". The dangling link made next is neither found nor
         // reported.
         fs::create_symlink(dir / "real/one.mp3", dir / "file-link.mp3");
         fs::create_symlink(dir / "missing", dir / "dangling.mp3");
     },
     // "alias" sorts first, so the folder is walked through it.
     {"file-link.mp3", "alias/one.mp3"},
     {}},
    {"FolderReachedThroughALinkFirstNotWalkedAgain",
     [](const TTempDir& dir) {
         Touch(dir / "inside/a.mp3");
         Touch(dir / "outside/b.mp3");
         // "inside" sorts before "outside", so the walk enters the linked folder through
         // "inside/out" and must then skip it under its real name.
         fs::create_directory_symlink(dir / "outside", dir / "inside/out");
     },
     {"inside/a.mp3", "inside/out/b.mp3"},
     {}},
};

class FolderWalkTest : public ::testing::TestWithParam<TWalkCase> {};

TEST_P(FolderWalkTest, FindsTheTreesMp3FilesInOrder) {
    const TWalkCase& c = GetParam();
    TTempDir dir;
    c.Build(dir);
    TReport report;
    std::vector<std::string> found;
    for (const std::string& path : FindMp3Tree(dir.Path(), report)) found.push_back(Relative(dir, path));
    EXPECT_EQ(found, c.Found);
    std::vector<std::string> reported;
    for (const TReportItem& item : report.Items()) reported.push_back(Relative(dir, item.Path));
    EXPECT_EQ(reported, c.Reported);
}

INSTANTIATE_TEST_SUITE_P(Trees, FolderWalkTest, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<TWalkCase>& param) { return param.param.Name; });

TEST(FolderWalk, RootThatIsNoFolderIsReported) {
    TTempDir dir;
    Touch(dir / "file.mp3");
    // A root that is a file and one that does not exist are treated alike: nothing is found, and
    // the root is the single item reported.
    for (const std::string& root : {dir / "file.mp3", dir / "missing"}) {
        TReport report;
        EXPECT_TRUE(FindMp3Tree(root, report).empty());
        ASSERT_EQ(report.Items().size(), 1u) << root;
        EXPECT_EQ(report.Items()[0].Path, root);
    }
}

// The callback gets the files of one folder at a time. The root has no MP3 files of its own, and
// it must not cause a call with an empty list: the stop would then come before "a" and nothing
// would be found.
TEST(FolderWalk, StopEndsTheWalkBetweenFolders) {
    TTempDir dir;
    for (const char* name : {"a/1.mp3", "b/2.mp3", "c/3.mp3"}) Touch(dir / name);
    std::stop_source stop;
    std::vector<std::string> found;
    WalkMp3Tree(
        dir.Path(),
        [&](std::vector<std::string>&& files) {
            found.insert(found.end(), files.begin(), files.end());
            stop.request_stop();
        },
        stop.get_token());
    EXPECT_EQ(found, std::vector<std::string>{dir / "a/1.mp3"});
}

// Root ignores permission bits: the suite runs this case as an unprivileged
// user too (core.unreadable_folder_as_unprivileged_user).
TEST(FolderWalkUnreadable, UnreadableFolderReportedAndPassedOver) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
    TTempDir dir;
    for (const char* name : {"a/1.mp3", "locked/2.mp3", "z/3.mp3"}) Touch(dir / name);
    fs::permissions(dir / "locked", fs::perms::none);
    TApplication app;
    const TReport report = app.AddTree(dir.Path());
    // Given back before the first ASSERT, which returns from the test when it fails; an
    // unprivileged user could not empty a folder left without permissions.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Path, dir / "locked");
    EXPECT_EQ(report.Items()[0].Reason, TCause::Errno(EACCES));
    ASSERT_EQ(app.List().RowCount(), 2u);
    EXPECT_EQ(app.List().Path(0), dir / "a/1.mp3");
    EXPECT_EQ(app.List().Path(1), dir / "z/3.mp3");
}

// Names that can be read but not looked up (read permission without search
// permission): its files are named (their load will fail and say why), its
// subfolders cannot be told from files, and the folder is reported once.
TEST(FolderWalkUnreadable, FolderWithoutSearchPermissionReportedOnce) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
    TTempDir dir;
    // Two subfolders, so a report for each failed lookup would show up as more than one item.
    for (const char* name : {"a/1.mp3", "names-only/2.mp3", "names-only/sub/3.mp3", "names-only/sub2/4.mp3"})
        Touch(dir / name);
    fs::permissions(dir / "names-only", fs::perms::owner_read);
    TReport report;
    const std::vector<std::string> found = FindMp3Tree(dir.Path(), report);
    fs::permissions(dir / "names-only", fs::perms::owner_all);
    EXPECT_EQ(found, (std::vector<std::string>{dir / "a/1.mp3", dir / "names-only/2.mp3"}));
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Path, dir / "names-only");
    EXPECT_EQ(report.Items()[0].Reason, TCause::Errno(EACCES));
}

TEST(FolderWalk, AddTreeAddsRowsAndReportsFilesThatCannotLoad) {
    TTempDir dir;
    Touch(dir / "a/good.mp3");
    fs::create_directories(dir / "b");
    // The file has the right extension but holds nine bytes of text, so the walk finds it and the
    // load is what fails.
    testing::WriteBytes(dir / "b/empty.mp3", "not audio");
    TApplication app;
    // The slash at the end must not show up doubled in the paths of the rows or the report.
    const TReport report = app.AddTree(dir.Path() + "/");
    ASSERT_EQ(app.List().RowCount(), 1u);
    EXPECT_EQ(app.List().Path(0), dir / "a/good.mp3");
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Path, dir / "b/empty.mp3");
}

}  // namespace
}  // namespace varnel::core
