/*
 * Runs the checked-row rename against real files in a temporary folder and checks three things
 * against each other: the paths held by the list, the files on disk and the returned report. Most
 * tests hand artist, title and old name to the fixture's helper, which writes the files, adds and
 * checks their rows, renames them and hands back the rows' new names. Tests that need unusual
 * tags, a missing file, partly checked rows or a progress callback do those steps themselves.
 * Files must exist before they are added, and rows must be checked before the run. Rows are
 * handled in list order, so the expected numbers depend on the order of the files given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/Renamer.h"
#include "tests/support/TestFiles.h"
#include "util/FileUtils.h"

namespace varnel::core {
namespace {

using testing::TTempDir;
using testing::WriteTagged;

// The list and cache live for one test and are shared by its steps. Files written straight into
// the folder without being added stand for strangers whose names are taken but which must not be
// renamed.
class RenamerTest : public ::testing::Test {
protected:
    // Adds the files (artist, title, file name) checked, renames them with
    // `mask` and returns the rows' paths as file names.
    std::vector<std::string> Rename(const std::vector<std::array<std::string, 3>>& files,
                                    const std::string& mask = "%1 - %2", const std::string& replacement = "") {
        std::vector<std::string> paths;
        for (const auto& [artist, title, name] : files) {
            paths.push_back(Dir / name);
            WriteTagged(paths.back(), artist, title);
        }
        AddPaths(List, Cache, paths);
        List.CheckAll();
        LastReport = RenameChecked(
            List, Cache,
            [&] {
                return TRenameSettings{mask, 2, replacement};
            },
            nullptr);
        std::vector<std::string> names;
        // The names come from the list, not the folder, so comparing them proves that the rows
        // follow their files; what is on disk has to be asked separately.
        for (std::size_t i = 0; i < List.RowCount(); ++i) names.push_back(util::ExtractFileName(List.Path(i)));
        return names;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Dir / name); }

    TTempDir Dir;
    TTrackList List;
    TMp3Cache Cache;
    // Filled by the helper alone; a test that calls the rename itself must look at the report it
    // got back.
    TReport LastReport;
};

TEST_F(RenamerTest, CollisionsAreNumbered) {
    const auto names = Rename({{"A", "B", "1.mp3"}, {"A", "B", "2.mp3"}, {"A", "B", "3.mp3"}});
    EXPECT_EQ(names, (std::vector<std::string>{"A - B.mp3", "A - B(1).mp3", "A - B(2).mp3"}));
    EXPECT_TRUE(LastReport.Empty());
    EXPECT_FALSE(Exists("1.mp3"));
    // The cache finds the records under their new paths.
    EXPECT_EQ(Cache.GetMp3(Dir / "A - B(1).mp3").Title(), "B");
}

// A file that already has its built name keeps it and is not numbered against itself. The second
// file also shows that the extension is written in lower case: "c - d.MP3" becomes "C - D.mp3".
// The last check needs a file system that tells letter cases apart.
TEST_F(RenamerTest, OwnNameAndLetterCase) {
    const auto names = Rename({{"A", "B", "A - B.mp3"}, {"C", "D", "c - d.MP3"}});
    EXPECT_EQ(names, (std::vector<std::string>{"A - B.mp3", "C - D.mp3"}));
    EXPECT_TRUE(LastReport.Empty());
    EXPECT_FALSE(Exists("c - d.MP3"));
}

// The rename makes one pass and does not come back to a row: the first file keeps its number
// although Y.mp3 is free by the end.
TEST_F(RenamerTest, SwapOfTwoNames) {
    const auto names = Rename({{"", "Y", "X.mp3"}, {"", "X", "Y.mp3"}}, "%2");
    EXPECT_EQ(names, (std::vector<std::string>{"Y(1).mp3", "X.mp3"}));
}

// Only the plain name is recognised as the file's own. A.mp3 belongs to the stranger, the next
// candidate A(1).mp3 exists because it is this very file, and so the search goes on to A(2).mp3.
TEST_F(RenamerTest, NumberedOwnNameCountsAsTaken) {
    WriteTagged(Dir / "A.mp3", "", "other");  // not in the list
    const auto names = Rename({{"", "A", "A(1).mp3"}}, "%2");
    EXPECT_EQ(names, (std::vector<std::string>{"A(2).mp3"}));
    EXPECT_TRUE(Exists("A.mp3"));
}

TEST_F(RenamerTest, ManyFilesGivenOneNameAreNumberedInTurn) {
    std::vector<std::array<std::string, 3>> files;
    std::vector<std::string> expected;
    for (int i = 0; i < 30; ++i) {
        files.push_back({"", "A", std::to_string(i) + ".mp3"});
        expected.push_back(i == 0 ? "A.mp3" : "A(" + std::to_string(i) + ").mp3");
    }
    EXPECT_EQ(Rename(files, "%2"), expected);
}

// A file that the run moves away from a name frees that name for the files
// after it, as testing from the first candidate would find it free.
TEST_F(RenamerTest, ANameGivenUpDuringTheRunIsHandedOutAgain) {
    // The first row finds A.mp3 held and becomes A(1).mp3, the second leaves A.mp3 for Z.mp3, and
    // the third gets plain A.mp3. Simply counting on from the last number would give it A(2).mp3.
    const auto names = Rename({{"", "A", "1.mp3"}, {"", "Z", "A.mp3"}, {"", "A", "2.mp3"}}, "%2");
    EXPECT_EQ(names, (std::vector<std::string>{"A(1).mp3", "Z.mp3", "A.mp3"}));
}

TEST_F(RenamerTest, ANumberedNameGivenUpDuringTheRunIsHandedOutAgain) {
    WriteTagged(Dir / "A.mp3", "", "other");  // not in the list
    // A.mp3 stays taken throughout. Row 0 also finds A(1).mp3 held and gets 2; row 1 then frees 1,
    // which row 2 takes; row 3 must skip both 1 and 2 and gets 3.
    const auto names =
        Rename({{"", "A", "1.mp3"}, {"", "Z", "A(1).mp3"}, {"", "A", "2.mp3"}, {"", "A", "3.mp3"}}, "%2");
    EXPECT_EQ(names, (std::vector<std::string>{"A(2).mp3", "Z.mp3", "A(1).mp3", "A(3).mp3"}));
}

// A file renamed to a name that differs from its own only in letter case,
// while another file (on a file system that tells cases apart) has that name.
TEST_F(RenamerTest, ANameTakenInAnotherLetterCaseIsNumbered) {
    WriteTagged(Dir / "B.mp3", "", "other");  // not in the list
    EXPECT_EQ(Rename({{"", "B", "b.mp3"}}, "%2"), (std::vector<std::string>{"B(1).mp3"}));
    EXPECT_TRUE(LastReport.Empty()) << LastReport.Text();
    // The stranger's title shows that its file was not overwritten.
    EXPECT_EQ(Cache.GetMp3(Dir / "B.mp3").Title(), "other");
}

TEST_F(RenamerTest, TwoNamesSwappedInLetterCase) {
    EXPECT_EQ(Rename({{"", "B", "b.mp3"}, {"", "b", "B.mp3"}}, "%2"), (std::vector<std::string>{"B(1).mp3", "b.mp3"}));
    EXPECT_TRUE(LastReport.Empty()) << LastReport.Text();
}

// The tag is chosen field by field: a filled ID3v1 field wins, an empty one falls back to ID3v2.
// The third file therefore takes its artist "V1" from ID3v1, not "Other", and its title "Song"
// from TIT2.
TEST_F(RenamerTest, FilesWithOnlyAnId3v2TagAreNamedFromIt) {
    testing::TMp3Recipe v2Only;
    v2Only.V2 = {{"TPE1", "歌手"}, {"TIT2", "Song"}};
    testing::TMp3Recipe emptyV1 = v2Only;  // as a batch leaves it
    emptyV1.HasV1 = true;
    emptyV1.V2 = {{"TPE1", "Other"}, {"TIT2", "Song"}};
    testing::TMp3Recipe filledV1 = emptyV1;
    filledV1.V1.Artist = "V1";
    const std::vector<std::string> paths = {Dir / "1.mp3", Dir / "2.mp3", Dir / "3.mp3"};
    testing::WriteMp3(paths[0], v2Only);
    testing::WriteMp3(paths[1], emptyV1);
    testing::WriteMp3(paths[2], filledV1);
    AddPaths(List, Cache, paths);
    List.CheckAll();
    // Without a settings callback the names come out as artist, " - ", title.
    EXPECT_TRUE(RenameChecked(List, Cache, nullptr, nullptr).Empty());
    EXPECT_EQ(List.Path(0), Dir / "歌手 - Song.mp3");
    EXPECT_EQ(List.Path(1), Dir / "Other - Song.mp3");
    EXPECT_EQ(List.Path(2), Dir / "V1 - Song.mp3");
}

TEST_F(RenamerTest, NamesFromEmptyTagsAreNotApplied) {
    // With an empty replacement the slash is dropped, giving "ACDC". The two refused rows before
    // it do not stop the run.
    const auto names = Rename({{"", "", "1.mp3"}, {"", "", "2.mp3"}, {"AC/DC", "", "3.mp3"}}, "%1");
    EXPECT_EQ(names, (std::vector<std::string>{"1.mp3", "2.mp3", "ACDC.mp3"}));
    ASSERT_EQ(LastReport.Items().size(), 2u);
    EXPECT_EQ(LastReport.Items()[0], (TReportItem{Dir / "1.mp3", Cause(TMessage::TagsEmpty)}));
    EXPECT_EQ(LastReport.Items()[1].Path, Dir / "2.mp3");
    EXPECT_EQ(Worded(LastReport.Items()[0].Reason, TLanguage::Chinese), "标签为空，未重命名");
    EXPECT_TRUE(Exists("1.mp3"));
    EXPECT_TRUE(Exists("2.mp3"));
}

// Empty tags are a reason to refuse only when the name is built from them; fixed text is applied
// and numbered as usual.
TEST_F(RenamerTest, AMaskWithoutPlaceholdersIsApplied) {
    const auto names = Rename({{"", "", "1.mp3"}, {"", "", "2.mp3"}}, "x");
    EXPECT_EQ(names, (std::vector<std::string>{"x.mp3", "x(1).mp3"}));
    EXPECT_TRUE(LastReport.Empty());
}

TEST_F(RenamerTest, UnsafeNamesAreRefusedAndReported) {
    struct TCase {
        const char* Name;
        std::string Title;
        std::string Mask;
        std::string Replacement;
    };
    // The replacement is itself checked, since "/" would put back the separator it replaces.
    // U+0085 is two bytes in UTF-8, both above the ASCII control range, so a test for low bytes
    // alone would miss it. Dot names are refused with the same message.
    const TCase cases[] = {{"SlashAsReplacement", "AC/DC", "%2", "/"},
                           {"DotDotThroughReplacement", "..", "%2", ""},
                           {"ControlCharacter", "a\tb", "%2", ""},
                           {"C1ControlCharacterInTheMask", "x", "%2\u0085", ""},
                           {"Dot", "x", ".", ""},
                           {"DotDot", "x", "..", ""}};
    for (const TCase& c : cases) {
        // A folder, list and cache per case keep the cases apart and let the entry count below be
        // exactly one.
        TTempDir dir;
        const std::string path = dir / "keep.mp3";
        WriteTagged(path, "", c.Title);
        TTrackList list;
        TMp3Cache cache;
        AddPaths(list, cache, {&path, 1});
        list.CheckAll();
        const TReport report = RenameChecked(
            list, cache,
            [&] {
                return TRenameSettings{c.Mask, 2, c.Replacement};
            },
            nullptr);
        ASSERT_EQ(report.Items().size(), 1u) << c.Name;
        EXPECT_EQ(report.Items()[0].Path, path) << c.Name;
        EXPECT_TRUE(Worded(report.Items()[0].Reason, TLanguage::Chinese)
                        .starts_with("新文件名含有路径分隔符或控制字符，未重命名：\""))
            << c.Name << ": " << English(report.Items()[0].Reason);
        EXPECT_EQ(list.Path(0), path) << c.Name;
        EXPECT_TRUE(std::filesystem::exists(path)) << c.Name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << c.Name;
    }
}

TEST_F(RenamerTest, FailuresAreReportedAndTheRunGoesOn) {
    const std::vector<std::string> paths = {Dir / "1.mp3", Dir / "2.mp3", Dir / "3.mp3"};
    WriteTagged(paths[0], "A", "1");
    WriteTagged(paths[1], "A", "2");
    WriteTagged(paths[2], "A", "3");
    AddPaths(List, Cache, paths);
    List.CheckAll();
    // Removed after its row was added, so the failure comes up during the run. The row must keep
    // its old path, and the third file must still be renamed.
    std::filesystem::remove(paths[1]);  // gone before the rename
    const TReport report = RenameChecked(
        List, Cache,
        [] {
            return TRenameSettings{"%1 - %2", 2, ""};
        },
        nullptr);
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Path, paths[1]);
    EXPECT_EQ(List.Path(0), Dir / "A - 1.mp3");
    EXPECT_EQ(List.Path(1), paths[1]);
    EXPECT_EQ(List.Path(2), Dir / "A - 3.mp3");
}

TEST_F(RenamerTest, ProgressCountsCheckedRowsOnlyAndRefusesRowCommands) {
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        paths.push_back(Dir / (std::to_string(i) + ".mp3"));
        WriteTagged(paths.back(), "A", std::to_string(i));
    }
    AddPaths(List, Cache, paths);
    // Rows 0, 2 and 4 make the total 3, not 5. Progress is told once before the first file and
    // once after each, which gives four texts.
    List.SetCheckValue(0, 1);
    List.SetCheckValue(2, 1);
    List.SetCheckValue(4, 1);
    std::vector<std::string> texts;
    std::vector<TCause> refusals;
    const TReport report = RenameChecked(
        List, Cache,
        [] {
            return TRenameSettings{"%1 - %2", 2, ""};
        },
        [&](const TProgress& progress) {
            texts.push_back(progress.Text);
            // Clearing the list from inside the callback would take away the rows being walked, so
            // the command has to answer Busy and leave them.
            refusals.push_back(ClearList(List).Info);
        });
    EXPECT_EQ(texts, (std::vector<std::string>{"正在更新 0/3, 请稍候...", "正在更新 1/3, 请稍候...",
                                               "正在更新 2/3, 请稍候...", "正在更新 3/3, 请稍候..."}));
    for (const TCause& refusal : refusals) EXPECT_EQ(refusal, Cause(TMessage::Busy));
    EXPECT_EQ(List.Path(1), paths[1]);
    EXPECT_EQ(List.Path(2), Dir / "A - 2.mp3");

    // The run has ended, so the answer is no longer Busy; with no row checked, the report says
    // there is nothing to rename.
    List.CheckCancel();
    EXPECT_EQ(RenameChecked(List, Cache, nullptr, nullptr).Info, Cause(TMessage::NothingToRename));
}

}  // namespace
}  // namespace varnel::core
