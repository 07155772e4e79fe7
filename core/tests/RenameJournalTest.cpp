#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/RenameJournal.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

// Every test of this program writes its rename journals into a folder of its
// own, never into the real home.
class TStateHome : public ::testing::Environment {
public:
    void SetUp() override {
        Folder_ = std::make_unique<testing::TTempDir>();
        ::setenv("XDG_STATE_HOME", Folder_->Path().c_str(), 1);
    }
    void TearDown() override { Folder_.reset(); }

private:
    std::unique_ptr<testing::TTempDir> Folder_;
};
[[maybe_unused]] ::testing::Environment* const kStateHome = ::testing::AddGlobalTestEnvironment(new TStateHome);

std::string JournalText(const std::filesystem::path& journal) { return testing::ReadBytes(journal.string()); }

class RenameJournalTest : public ::testing::Test {
protected:
    // Adds the files (title, file name), checks them and renames them by "%2"
    // through the application, journal and all.
    void Rename(const std::vector<std::pair<std::string, std::string>>& files) {
        std::vector<std::string> paths;
        for (const auto& [title, name] : files) {
            paths.push_back(Dir / name);
            testing::WriteTagged(paths.back(), "", title);
        }
        App.AddPaths(paths);
        App.CheckAll();
        ASSERT_TRUE(App.Rename([] { return TRenameSettings{"%2", 2, ""}; }, nullptr).Empty());
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> names;
        for (std::size_t row = 0; row < App.List().RowCount(); ++row)
            names.push_back(std::filesystem::path(App.List().Path(row)).filename().string());
        return names;
    }

    testing::TTempDir Journals;  // the folder of this test's journals
    testing::TTempDir Dir;
    TApplication App;
};

TEST_F(RenameJournalTest, UndoRestoresEveryNameAndTheRowsThenMarksTheJournal) {
    ::setenv("XDG_STATE_HOME", Journals.Path().c_str(), 1);
    // The second file takes the name the first gives up: undone last first.
    Rename({{"B", "A.mp3"}, {"A", "x.mp3"}, {"C", "C.mp3"}});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"B.mp3", "A.mp3", "C.mp3"}));
    const auto journal = LastUndoableJournal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->parent_path(), std::filesystem::path(Journals.Path()) / "varnel" / "renames");
    const TUndoResult undone = App.UndoRename();
    EXPECT_TRUE(undone.Report.Empty()) << undone.Report.Text();
    EXPECT_EQ(undone.Journal, journal->string());
    EXPECT_EQ(undone.Restored.size(), 2u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A.mp3", "x.mp3", "C.mp3"}));
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"A.mp3", "C.mp3", "x.mp3"}));
    EXPECT_TRUE(ReadRenameJournal(*journal).Undone);
    EXPECT_FALSE(LastUndoableJournal());
    EXPECT_EQ(App.UndoRename().Report.Info, MessageEnglish(TMessage::NothingToUndo));
}

struct TUndoCase {
    const char* Name;
    // Changes the folder and the journal after the run (A.mp3 -> 1.mp3 and
    // B.mp3 -> 2.mp3) before the undo.
    void (*Change)(const testing::TTempDir& dir, const std::filesystem::path& journal);
    std::vector<std::string> Names;    // the folder after the undo
    std::vector<std::string> Reasons;  // the report's reasons, in order
};

class UndoTest : public ::testing::TestWithParam<TUndoCase> {};

TEST_P(UndoTest, SkipsWhatItCannotRestoreAndGoesOn) {
    const TUndoCase& c = GetParam();
    testing::TTempDir dir;
    testing::TTempDir journals;
    ::setenv("XDG_STATE_HOME", journals.Path().c_str(), 1);
    testing::WriteTagged(dir / "A.mp3", "", "1");
    testing::WriteTagged(dir / "B.mp3", "", "2");
    TApplication app;
    app.AddPaths(std::vector<std::string>{dir / "A.mp3", dir / "B.mp3"});
    app.CheckAll();
    ASSERT_TRUE(app.Rename([] { return TRenameSettings{"%2", 2, ""}; }, nullptr).Empty());
    const auto journal = LastUndoableJournal();
    ASSERT_TRUE(journal);
    c.Change(dir, *journal);
    const TUndoResult undone = app.UndoRename();
    std::vector<std::string> reasons;
    for (const TReportItem& item : undone.Report.Items()) reasons.push_back(item.Reason);
    EXPECT_EQ(reasons, c.Reasons);
    EXPECT_EQ(dir.Names(), c.Names);
    EXPECT_TRUE(ReadRenameJournal(*journal).Undone);
    for (const std::string& reason : reasons) EXPECT_NE(ReasonInChinese(reason), reason);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, UndoTest,
    ::testing::Values(
        TUndoCase{"Complete", [](const testing::TTempDir&, const std::filesystem::path&) {}, {"A.mp3", "B.mp3"}, {}},
        TUndoCase{"ANameTakenSince",
                  [](const testing::TTempDir& dir, const std::filesystem::path&) {
                      testing::WriteTagged(dir / "A.mp3", "", "new");
                  },
                  {"1.mp3", "A.mp3", "B.mp3"},
                  {std::string(MessageEnglish(TMessage::RestoreNameTaken))}},
        TUndoCase{
            "AFileGone",
            [](const testing::TTempDir& dir, const std::filesystem::path&) { std::filesystem::remove(dir / "2.mp3"); },
            {"A.mp3"},
            {std::string(MessageEnglish(TMessage::RestoreFileGone))}},
        TUndoCase{"ADamagedLine",
                  [](const testing::TTempDir&, const std::filesystem::path& journal) {
                      std::string text = JournalText(journal);
                      const std::size_t second = text.find('\n') + 1;
                      text.insert(second, "{\"old\": \"cut sh\n");  // a line cut short
                      testing::WriteBytes(journal.string(), text);
                  },
                  {"A.mp3", "B.mp3"},
                  {Filled(MessageEnglish(TMessage::JournalLineDamaged), {"2"})}},
        TUndoCase{"ARelativePath",
                  [](const testing::TTempDir& dir, const std::filesystem::path& journal) {
                      std::string text = JournalText(journal);
                      const std::size_t third = text.find('\n', text.find('\n') + 1) + 1;
                      text.insert(third, "{\"old\": \"" + (dir / "C.mp3") + "\", \"new\": \"1.mp3\"}\n");
                      testing::WriteBytes(journal.string(), text);
                  },
                  {"A.mp3", "B.mp3"},
                  {Filled(MessageEnglish(TMessage::JournalLineDamaged), {"3"})}}),
    [](const ::testing::TestParamInfo<TUndoCase>& param) { return std::string(param.param.Name); });

// Paths hold any bytes but NUL: quotes, backslashes, control characters,
// Chinese, and bytes that are not UTF-8 come back exactly.
TEST(RenameJournalLines, KeepEveryByteOfAPath) {
    testing::TTempDir journals;
    const std::vector<std::string> odd = {"/a/\"q\"\\b.mp3", "/a/tab\tnew\nline\x7f.mp3", "/a/王菲 - 春天.mp3",
                                          "/a/\xff\xfe\xc3(.mp3", "/a/\xed\xa0\x80 surrogate.mp3"};
    TRenameJournal journal(journals.Path());
    for (const std::string& path : odd) journal.Add(path, path + ".new");
    const std::string file = journal.Save();
    ASSERT_FALSE(file.empty());
    const TJournal read = ReadRenameJournal(file);
    EXPECT_TRUE(read.DamagedLines.empty());
    EXPECT_FALSE(read.Undone);
    EXPECT_EQ(read.Time.size(), 20u);
    ASSERT_EQ(read.Lines.size(), odd.size());
    for (std::size_t i = 0; i < odd.size(); ++i) {
        EXPECT_EQ(read.Lines[i].OldPath, odd[i]);
        EXPECT_EQ(read.Lines[i].NewPath, odd[i] + ".new");
    }
    // One line per path: no raw line break or control byte in the text.
    const std::string text = JournalText(file);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<std::ptrdiff_t>(odd.size() + 1));
    EXPECT_EQ(text.find('\t'), std::string::npos);
    EXPECT_NE(text.find("\\udcff\\udcfe\\udcc3("), std::string::npos);
    EXPECT_EQ(TRenameJournal(journals.Path()).Save(), "");  // a run that renamed nothing leaves none
}

}  // namespace
}  // namespace varnel::core
