#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Application.h"
#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/RenameJournal.h"
#include "core/RenamePlan.h"
#include "tags/PosixRewriteIo.h"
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

// The real file system, except that each call of the journal may first do
// what a test asks: fail it (Fail) or do something meanwhile.
class THookedIo : public tags::TPosixRewriteIo {
public:
    // The call's name and how many of its kind came before it.
    std::function<void(std::string_view call, int before)> Before;

    void CreateEmpty(const std::filesystem::path& path) override {
        Call("CreateEmpty");
        TPosixRewriteIo::CreateEmpty(path);
    }
    int CreateTemporary(const std::filesystem::path& folder, const std::string& stem,
                        std::filesystem::path& created) override {
        Call("CreateTemporary");
        return TPosixRewriteIo::CreateTemporary(folder, stem, created);
    }
    void Reserve(int fd, std::int64_t length) override {
        Call("Reserve");
        TPosixRewriteIo::Reserve(fd, length);
    }
    void WriteAt(int fd, const void* buffer, std::size_t size, std::int64_t offset) override {
        Call("WriteAt");
        TPosixRewriteIo::WriteAt(fd, buffer, size, offset);
    }
    void Sync(int fd) override {
        Call("Sync");
        TPosixRewriteIo::Sync(fd);
    }

private:
    void Call(const std::string& call) {
        const int before = Counts_[call]++;
        if (Before) Before(call, before);
    }
    std::map<std::string, int> Counts_;
};

// Makes `call` fail with `error` from its `nth` time on (0 the first).
std::function<void(std::string_view, int)> Fail(std::string_view call, int error, int nth = 0) {
    return [call, error, nth](std::string_view made, int before) {
        if (made == call && before >= nth) throw std::system_error(error, std::generic_category(), std::string(call));
    };
}

// The journal's open lines, by the file name their old path ends in.
std::vector<std::string> OpenLines(const std::filesystem::path& journal) {
    std::vector<std::string> open;
    const TJournal read = ReadRenameJournal(journal).value();
    for (const TJournalLine& line : read.Lines)
        if (!line.Undone) open.push_back(std::filesystem::path(line.OldPath).filename().string());
    return open;
}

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
    EXPECT_EQ(journal->parent_path(), std::filesystem::path(Journals.Path()) / "varnel" / "history" / "renames");
    // The journal is not written in place: a second name of it keeps the run's bytes.
    const std::string run = JournalText(*journal);
    const std::filesystem::path held = std::filesystem::path(Journals.Path()) / "held";
    std::filesystem::create_hard_link(*journal, held);
    const TUndoResult undone = App.UndoRename();
    EXPECT_TRUE(undone.Report.Empty()) << undone.Report.Text();
    EXPECT_EQ(undone.Journal, journal->string());
    EXPECT_EQ(undone.Restored.size(), 2u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A.mp3", "x.mp3", "C.mp3"}));
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"A.mp3", "C.mp3", "x.mp3"}));
    EXPECT_EQ(JournalText(held), run);
    EXPECT_TRUE(ReadRenameJournal(*journal)->Undone);
    EXPECT_EQ(OpenLines(*journal), std::vector<std::string>{});
    EXPECT_EQ(std::filesystem::path(Journals.Path()) / "varnel" / "history" / "renames", journal->parent_path());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(journal->parent_path()), {}), 1);
    EXPECT_FALSE(LastUndoableJournal());
    EXPECT_EQ(App.UndoRename().Report.Info, Cause(TMessage::NothingToUndo));
}

// Redone from the history, the names come back in the run's order (B.mp3
// first, freeing A.mp3 for x.mp3); a new name taken since keeps its file
// under the old one, its line undone.
TEST_F(RenameJournalTest, RedoRenamesAgainInTheRunsOrderAndLeavesATakenNameAlone) {
    ::setenv("XDG_STATE_HOME", Journals.Path().c_str(), 1);
    Rename({{"B", "A.mp3"}, {"A", "x.mp3"}, {"C", "C.mp3"}});
    const auto journal = LastUndoableJournal();
    ASSERT_TRUE(journal);
    ASSERT_TRUE(App.RunHistory(THistoryDirection::Undo).Report.Empty());
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"A.mp3", "C.mp3", "x.mp3"}));
    const THistoryRunResult redone = App.RunHistory(THistoryDirection::Redo);
    EXPECT_TRUE(redone.Report.Empty()) << redone.Report.Text();
    EXPECT_EQ(redone.Files, (std::vector<std::string>{Dir / "B.mp3", Dir / "A.mp3"}));
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"A.mp3", "B.mp3", "C.mp3"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"B.mp3", "A.mp3", "C.mp3"}));
    EXPECT_EQ(OpenLines(*journal), (std::vector<std::string>{"A.mp3", "x.mp3"}));
    EXPECT_EQ(App.RunHistory(THistoryDirection::Redo).Report.Info, Cause(TMessage::NothingToRedo));

    ASSERT_TRUE(App.RunHistory(THistoryDirection::Undo).Report.Empty());
    testing::WriteTagged(Dir / "B.mp3", "", "in the way");
    const THistoryRunResult blocked = App.RunHistory(THistoryDirection::Redo);
    ASSERT_EQ(blocked.Report.Items().size(), 2u);
    for (const TReportItem& item : blocked.Report.Items())
        EXPECT_EQ(item.Reason, Cause(TMessage::RedoNameTaken)) << item.Path;
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"A.mp3", "B.mp3", "C.mp3", "x.mp3"}));
    EXPECT_EQ(OpenLines(*journal), std::vector<std::string>{});
}

struct TUndoCase {
    const char* Name;
    // Changes the folder and the journal after the run (A.mp3 -> 1.mp3 and
    // B.mp3 -> 2.mp3) before the undo.
    void (*Change)(const testing::TTempDir& dir, const std::filesystem::path& journal);
    std::vector<std::string> Names;  // the folder after the undo
    std::vector<TCause> Reasons;     // the report's reasons, in order
    std::vector<std::string> Open;   // the lines left for a later undo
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
    std::vector<TCause> reasons;
    for (const TReportItem& item : undone.Report.Items()) reasons.push_back(item.Reason);
    EXPECT_EQ(reasons, c.Reasons);
    EXPECT_EQ(dir.Names(), c.Names);
    EXPECT_EQ(OpenLines(*journal), c.Open);
    EXPECT_EQ(ReadRenameJournal(*journal)->Undone, c.Open.empty());
    EXPECT_EQ(LastUndoableJournal(), c.Open.empty() ? std::nullopt : journal);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, UndoTest,
    ::testing::Values(
        TUndoCase{
            "Complete", [](const testing::TTempDir&, const std::filesystem::path&) {}, {"A.mp3", "B.mp3"}, {}, {}},
        TUndoCase{"ANameTakenSince",
                  [](const testing::TTempDir& dir, const std::filesystem::path&) {
                      testing::WriteTagged(dir / "A.mp3", "", "new");
                  },
                  {"1.mp3", "A.mp3", "B.mp3"},
                  {Cause(TMessage::RestoreNameTaken)},
                  {"A.mp3"}},
        TUndoCase{
            "AFileGone",
            [](const testing::TTempDir& dir, const std::filesystem::path&) { std::filesystem::remove(dir / "2.mp3"); },
            {"A.mp3"},
            {Cause(TMessage::RestoreFileGone)},
            {"B.mp3"}},
        TUndoCase{"ADamagedLine",
                  [](const testing::TTempDir&, const std::filesystem::path& journal) {
                      std::string text = JournalText(journal);
                      const std::size_t second = text.find('\n') + 1;
                      text.insert(second, "{\"old\": \"cut sh\n");  // a line cut short
                      testing::WriteBytes(journal.string(), text);
                  },
                  {"A.mp3", "B.mp3"},
                  {Cause(TMessage::JournalLineDamaged, "2")},
                  {}},
        // Which folder a relative path meant is not known: the line is left.
        TUndoCase{"ARelativePath",
                  [](const testing::TTempDir& dir, const std::filesystem::path& journal) {
                      std::string text = JournalText(journal);
                      const std::size_t third = text.find('\n', text.find('\n') + 1) + 1;
                      text.insert(third, "{\"old\": \"" + (dir / "C.mp3") + "\", \"new\": \"1.mp3\"}\n");
                      testing::WriteBytes(journal.string(), text);
                  },
                  {"A.mp3", "B.mp3"},
                  {Cause(TMessage::JournalLineRelative, "3")},
                  {"C.mp3"}}),
    [](const ::testing::TestParamInfo<TUndoCase>& param) { return std::string(param.param.Name); });

// A line blocked by a taken name stays open: the undo after the name was
// freed restores it; one that restores nothing leaves the journal alone.
TEST_F(RenameJournalTest, ABlockedUndoIsRetriedOnceTheNameIsFree) {
    ::setenv("XDG_STATE_HOME", Journals.Path().c_str(), 1);
    Rename({{"1", "A.mp3"}, {"2", "B.mp3"}});
    const auto journal = LastUndoableJournal();
    ASSERT_TRUE(journal);
    testing::WriteTagged(Dir / "A.mp3", "", "in the way");
    EXPECT_EQ(App.UndoRename().Restored.size(), 1u);
    EXPECT_EQ(OpenLines(*journal), std::vector<std::string>{"A.mp3"});
    const std::string blocked = JournalText(*journal);
    const TUndoResult again = App.UndoRename();
    EXPECT_TRUE(again.Restored.empty());
    EXPECT_FALSE(again.Report.Empty());
    EXPECT_EQ(JournalText(*journal), blocked);

    std::filesystem::remove(Dir / "A.mp3");
    const TUndoResult freed = App.UndoRename();
    EXPECT_TRUE(freed.Report.Empty()) << freed.Report.Text();
    EXPECT_EQ(freed.Journal, journal->string());
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"A.mp3", "B.mp3"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A.mp3", "B.mp3"}));
    EXPECT_FALSE(LastUndoableJournal());
}

// An undo that could not mark what it restored moves no file.
TEST_F(RenameJournalTest, AnUndoThatCannotWriteTheJournalAnewRestoresNothing) {
    ::setenv("XDG_STATE_HOME", Journals.Path().c_str(), 1);
    Rename({{"1", "A.mp3"}});
    const auto journal = LastUndoableJournal();
    ASSERT_TRUE(journal);
    const std::string before = JournalText(*journal);
    for (const char* call : {"CreateTemporary", "Reserve"}) {
        SCOPED_TRACE(call);
        THookedIo io;
        io.Before = Fail(call, call == std::string_view("Reserve") ? ENOSPC : EACCES);
        TTrackList list;
        TMp3Cache cache;
        const TUndoResult undone = UndoRenames(list, cache, journal, &io);
        ASSERT_EQ(undone.Report.Items().size(), 1u);
        EXPECT_EQ(undone.Report.Items()[0].Reason.Parts().front(),
                  Cause(TMessage::JournalNotRewritten).Parts().front());
        EXPECT_EQ(Dir.Names(), std::vector<std::string>{"1.mp3"});
        EXPECT_EQ(JournalText(*journal), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(journal->parent_path()), {}), 1);
    }
}

// Only a file whose first line is a journal's head is a journal: any other
// is refused and left byte for byte, and the folder's newest journal is
// passed over for an older one when it is none.
struct TNotAJournalCase {
    const char* Name;
    std::string Bytes;
};

class NotAJournalTest : public ::testing::TestWithParam<TNotAJournalCase> {};

TEST_P(NotAJournalTest, IsRefusedAndLeftAsItIs) {
    testing::TTempDir dir;
    const std::string file = dir / "file";
    testing::WriteBytes(file, GetParam().Bytes);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    TTrackList list;
    TMp3Cache cache;
    const TUndoResult undone = UndoRenames(list, cache, std::filesystem::path(file));
    EXPECT_TRUE(undone.NotAJournal);
    ASSERT_EQ(undone.Report.Items().size(), 1u);
    EXPECT_EQ(undone.Report.Items()[0], (TReportItem{file, Cause(TMessage::NotAJournal)}));
    EXPECT_EQ(testing::ReadBytes(file), GetParam().Bytes);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"file"});

    // Named so in the journal folder, it is no candidate either.
    testing::TTempDir journals;
    testing::TTempDir songs;
    const std::string older = journals / "20200101T000000.000000000Z.jsonl";
    testing::WriteBytes(older, "{\"time\": \"2020-01-01T00:00:00Z\", \"undone\": false}\n{\"old\": \"" +
                                   (songs / "a.mp3") + "\", \"new\": \"" + (songs / "b.mp3") + "\"}\n");
    testing::WriteBytes(journals / "20990101T000000.000000000Z.jsonl", GetParam().Bytes);
    EXPECT_EQ(LastUndoableJournal({journals.Path()}), std::filesystem::path(older));
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotAJournalTest,
    ::testing::Values(TNotAJournalCase{"Mp3", testing::Mp3Bytes({.Frames = 3, .HasV1 = true, .V1 = {}, .V2 = {}})},
                      TNotAJournalCase{"Playlist", "#EXTM3U\n/music/a.mp3\n"}, TNotAJournalCase{"Empty", ""},
                      TNotAJournalCase{"OtherJsonLines", "{\"old\": \"/a\", \"new\": \"/b\"}\n"},
                      TNotAJournalCase{"HeadWithAnotherMember",
                                       "{\"time\": \"2020-01-01T00:00:00Z\", \"undone\": false, \"x\": \"y\"}\n"},
                      TNotAJournalCase{"HeadWithoutItsTime", "{\"time\": \"yesterday\", \"undone\": false}\n"},
                      TNotAJournalCase{"HeadOfAnotherProgram",
                                       "{\"journal\": \"other\", \"time\": \"2020-01-01T00:00:00Z\", "
                                       "\"undone\": false}\n"}),
    [](const ::testing::TestParamInfo<TNotAJournalCase>& param) { return std::string(param.param.Name); });

TEST(RenameJournalFiles, AFolderIsNoJournalAndAJournalOfTheEarlierVersionIsRead) {
    testing::TTempDir dir;
    TTrackList list;
    TMp3Cache cache;
    EXPECT_TRUE(UndoRenames(list, cache, std::filesystem::path(dir.Path())).NotAJournal);
    // The earlier version marked the head alone, for every line.
    testing::WriteTagged(dir / "b.mp3", "", "b");
    const std::string line = "{\"old\": \"" + (dir / "a.mp3") + "\", \"new\": \"" + (dir / "b.mp3") + "\"}\n";
    testing::WriteBytes(dir / "open.jsonl", "{\"time\": \"2020-01-01T00:00:00Z\", \"undone\": false}\n" + line);
    testing::WriteBytes(dir / "undone.jsonl", "{\"time\": \"2020-01-01T00:00:00Z\", \"undone\": true}\n" + line);
    EXPECT_TRUE(ReadRenameJournal(dir / "undone.jsonl")->Undone);
    EXPECT_EQ(UndoRenames(list, cache, std::filesystem::path(dir / "undone.jsonl")).Report.Info,
              Cause(TMessage::NothingToUndo));
    const TUndoResult undone = UndoRenames(list, cache, std::filesystem::path(dir / "open.jsonl"));
    EXPECT_TRUE(undone.Report.Empty()) << undone.Report.Text();
    EXPECT_TRUE(std::filesystem::exists(dir / "a.mp3"));
    EXPECT_TRUE(ReadRenameJournal(dir / "open.jsonl")->Undone);
    // Redone, such a journal marks its line done for itself.
    const TUndoResult redone = RedoRenames(list, cache, dir / "undone.jsonl");
    EXPECT_TRUE(redone.Report.Empty()) << redone.Report.Text();
    EXPECT_TRUE(std::filesystem::exists(dir / "b.mp3"));
    const TJournal after = ReadRenameJournal(dir / "undone.jsonl").value();
    EXPECT_FALSE(after.Undone);
    ASSERT_EQ(after.Lines.size(), 1u);
    EXPECT_FALSE(after.Lines[0].Undone);
}

// A journal an earlier version left in its folder is undone still, newest
// first across both folders.
TEST(RenameJournalFiles, AJournalOfTheEarlierFolderIsUndoneStill) {
    testing::TTempDir state;
    testing::TTempDir songs;
    ::setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
    std::filesystem::create_directories(EarlierRenameJournalFolder());
    std::filesystem::create_directories(RenameJournalFolder());
    testing::WriteTagged(songs / "b.mp3", "", "b");
    const auto line = [&](const char* from, const char* to) {
        return "{\"old\": \"" + (songs / from) + "\", \"new\": \"" + (songs / to) + "\"}\n";
    };
    const std::filesystem::path earlier = EarlierRenameJournalFolder() / "20200101T000000.000000000Z.jsonl";
    testing::WriteBytes(earlier, "{\"time\": \"2020-01-01T00:00:00Z\", \"undone\": false}\n" + line("a.mp3", "b.mp3"));
    // Older than the earlier folder's, and undone: no candidate.
    testing::WriteBytes(RenameJournalFolder() / "20190101T000000.000000000Z.jsonl",
                        "{\"time\": \"2019-01-01T00:00:00Z\", \"undone\": true}\n" + line("x.mp3", "y.mp3"));
    EXPECT_EQ(LastUndoableJournal(), earlier);
    TTrackList list;
    TMp3Cache cache;
    const TUndoResult undone = UndoRenames(list, cache, std::nullopt);
    EXPECT_TRUE(undone.Report.Empty()) << undone.Report.Text();
    EXPECT_EQ(undone.Journal, earlier.string());
    EXPECT_TRUE(std::filesystem::exists(songs / "a.mp3"));
}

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
    const TJournal read = ReadRenameJournal(file).value();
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

// The plan of "%2" over files whose titles are their new names.
class RenameRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a", "b", "c", "d"}) {
            Paths.push_back(Dir / (std::string(name) + ".mp3"));
            testing::WriteTagged(Paths.back(), "", std::string(name) + "2");
        }
        AddPaths(List, Cache, Paths);
        List.CheckAll();
        Plan = PlanRename(
            List, Cache,
            [] {
                return TRenameSettings{"%2", 2, ""};
            },
            nullptr);
        ASSERT_EQ(Plan.Steps.size(), Paths.size());
    }
    std::vector<std::string> JournalNames() const {
        std::vector<std::string> names;
        if (std::filesystem::is_directory(Folder))
            for (const auto& entry : std::filesystem::directory_iterator(Folder))
                names.push_back(entry.path().filename().string());
        return names;
    }
    // The file names the journal's lines rename.
    static std::vector<std::string> Renamed(const std::string& journal) {
        std::vector<std::string> names;
        const TJournal read = ReadRenameJournal(journal).value();
        for (const TJournalLine& line : read.Lines)
            names.push_back(std::filesystem::path(line.OldPath).filename().string());
        return names;
    }

    testing::TTempDir Dir;
    testing::TTempDir State;
    std::filesystem::path Folder = std::filesystem::path(State.Path()) / "varnel" / "history" / "renames";
    std::vector<std::string> Paths;
    TTrackList List;
    TMp3Cache Cache;
    TRenamePlan Plan;
};

// No file moves unless the journal has its head and room for every line on
// disk; whatever refused it, nothing of it is left.
struct TRefusedCase {
    const char* Name;
    void (*Prepare)(const std::filesystem::path& state);
    std::function<void(std::string_view, int)> Io;
};

class JournalRefusedTest : public RenameRunTest, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(JournalRefusedTest, BeforeAnyFileMoves) {
    GetParam().Prepare(State.Path());
    THookedIo io;
    io.Before = GetParam().Io;
    TRenameJournal journal(Folder, &io);
    try {
        RunRenamePlan(List, Cache, Plan, nullptr, &journal);
        ADD_FAILURE() << "the run was not refused";
    } catch (const EJournalUnwritable& refused) {
        EXPECT_EQ(refused.Reason().Parts().front(), Cause(TMessage::JournalUnwritable).Parts().front())
            << refused.what();
    }
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
    for (std::size_t row = 0; row < Paths.size(); ++row) EXPECT_EQ(List.Path(row), Paths[row]);
    EXPECT_FALSE(List.Busy());
    EXPECT_EQ(JournalNames(), std::vector<std::string>{});
    EXPECT_EQ(journal.Save(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalRefusedTest,
    ::testing::Values(
        TRefusedCase{"StateFolderIsAFile",
                     [](const std::filesystem::path& state) { testing::WriteBytes((state / "varnel").string(), ""); },
                     nullptr},
        TRefusedCase{"JournalFolderIsAFile",
                     [](const std::filesystem::path& state) {
                         std::filesystem::create_directories(state / "varnel" / "history");
                         testing::WriteBytes((state / "varnel" / "history" / "renames").string(), "");
                     },
                     nullptr},
        TRefusedCase{"FolderTakesNoFile", [](const std::filesystem::path&) {}, Fail("CreateEmpty", EACCES)},
        TRefusedCase{"NoRoomOnDisk", [](const std::filesystem::path&) {}, Fail("Reserve", ENOSPC)},
        TRefusedCase{"HeadNotWritten", [](const std::filesystem::path&) {}, Fail("WriteAt", ENOSPC)},
        TRefusedCase{"HeadNotFlushed", [](const std::filesystem::path&) {}, Fail("Sync", EIO)}),
    [](const ::testing::TestParamInfo<TRefusedCase>& param) { return std::string(param.param.Name); });

// A line the disk will not take stops the renames there: the journal names
// exactly the files renamed, the file in hand has its old name back.
TEST_F(RenameRunTest, ALineTheJournalCannotTakeStopsTheRenames) {
    THookedIo io;
    io.Before = Fail("WriteAt", ENOSPC, 2);  // the head and a's line are written
    TRenameJournal journal(Folder, &io);
    const TReport report = RunRenamePlan(List, Cache, Plan, nullptr, &journal);
    const std::string file = journal.Save();
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"a2.mp3", "b.mp3", "c.mp3", "d.mp3"}));
    EXPECT_EQ(Renamed(file), std::vector<std::string>{"a.mp3"});
    EXPECT_TRUE(ReadRenameJournal(file)->DamagedLines.empty());
    ASSERT_EQ(report.Items().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report.Items()[i].Path, Paths[i + 1]);
        EXPECT_EQ(report.Items()[i].Reason.Parts().front(), Cause(TMessage::JournalCutShort).Parts().front());
    }
    EXPECT_EQ(List.Path(0), Dir / "a2.mp3");
    EXPECT_EQ(List.Path(1), Paths[1]);
}

// Stopped midway, the run counts the files it handled and names exactly the
// others, however it is watched; the journal names the files renamed.
class StoppedRunTest : public RenameRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StoppedRunTest, CountsAndNamesExactlyWhatItDid) {
    TStopRequest stop;
    THookedIo io;
    // Asked while b's line is written: the stop comes after b.
    io.Before = [&stop](std::string_view call, int before) {
        if (call == "WriteAt" && before == 2) stop.Request();
    };
    TRenameJournal journal(Folder, &io);
    std::vector<int> shown;
    const TProgressFn progress = [&shown](const TProgress& p) { shown.push_back(p.Done); };
    const TReport report = RunRenamePlan(List, Cache, Plan, GetParam() ? progress : nullptr, &journal, &stop);
    ASSERT_TRUE(report.Cancelled);
    EXPECT_EQ(report.Cancelled->Done, 2);
    EXPECT_EQ(report.Walked, 2);
    EXPECT_EQ(report.Cancelled->NotDone, (std::vector<std::string>{Paths[2], Paths[3]}));
    EXPECT_TRUE(report.Empty());
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"a2.mp3", "b2.mp3", "c.mp3", "d.mp3"}));
    EXPECT_EQ(Renamed(journal.Save()), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    if (GetParam()) {
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, StoppedRunTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& param) {
    return std::string(param.param ? "WithProgress" : "WithoutProgress");
});

// The state folder comes from the environment when it is an absolute path
// there, else from the user's home in the password database: never from the
// current folder.
TEST(RenameJournalFolderTest, ComesFromAnAbsolutePathOrTheUsersHome) {
    const std::string saved = std::getenv("XDG_STATE_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome != nullptr ? savedHome : "";
    const struct passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::filesystem::path known =
        std::filesystem::path(user->pw_dir) / ".local" / "state" / "varnel" / "history" / "renames";
    struct TCase {
        const char* State;  // nullptr: unset
        const char* Home;
        std::filesystem::path Folder;
    };
    const TCase cases[] = {
        {"/state", "/home/x", "/state/varnel/history/renames"},
        {"state", "/home/x", "/home/x/.local/state/varnel/history/renames"},
        {nullptr, "/home/x", "/home/x/.local/state/varnel/history/renames"},
        {nullptr, nullptr, known},
        {"", "", known},
        {nullptr, "home", known},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.State ? c.State : "(unset)") + " " + (c.Home ? c.Home : "(unset)"));
        c.State ? ::setenv("XDG_STATE_HOME", c.State, 1) : ::unsetenv("XDG_STATE_HOME");
        c.Home ? ::setenv("HOME", c.Home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(RenameJournalFolder(), c.Folder);
        // Where earlier versions wrote them, beside the history's folder.
        EXPECT_EQ(EarlierRenameJournalFolder(), c.Folder.parent_path().parent_path() / "renames");
    }
    ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    savedHome != nullptr ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace varnel::core
