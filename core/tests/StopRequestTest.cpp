// Stopping the batch, the rename, the tags from names and the field changes
// between files: the files before the stop are written (their pending
// flushes complete), the files after it are untouched byte for byte, the
// report counts both, and the history's entry holds the files written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/ChineseConvert.h"
#include "core/Messages.h"
#include "core/TextRepair.h"
#include "tests/support/Mp3Bytes.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using testing::TTempDir;

class StopRequestTest : public ::testing::Test {
protected:
    void MakeFiles(int count) {
        for (int i = 0; i < count; ++i) {
            Paths.push_back(Dir / ("f" + std::to_string(i) + ".mp3"));
            testing::WriteTagged(Paths.back(), "A", "T" + std::to_string(i));
        }
        ASSERT_TRUE(App.AddPaths(Paths).Empty());
        App.CheckAll();
        for (const std::string& path : Paths) Before.push_back(testing::ReadBytes(path));
    }
    // A batch that sets a title long enough to move the audio, so that every
    // file is rewritten through the commit queue; the stop is requested in
    // the step of the `stopAt`-th file (counted from 1).
    TReport BatchStoppedAt(int stopAt) {
        int steps = 0;
        return App.Batch(
            [&] {
                if (++steps == stopAt) App.StopRequest().Request();
                TBatchSettings settings;
                settings.Field(tags::TId3v2Field::Title2) = {true, std::string(300, 'x')};
                return settings;
            },
            nullptr);
    }
    TTempDir Dir;
    std::vector<std::string> Paths;
    std::vector<std::string> Before;
    TApplication App;
};

TEST_F(StopRequestTest, BatchFinishesTheFileInHandAndLeavesTheRest) {
    MakeFiles(8);
    App.List().SetCheckValue(6, 0);  // unchecked rows are not "left undone"
    const TReport report = BatchStoppedAt(3);
    EXPECT_TRUE(report.Empty()) << report.Text();
    ASSERT_TRUE(report.Cancelled.has_value());
    EXPECT_EQ(report.Cancelled->Done, 3);
    EXPECT_EQ(report.Cancelled->NotDone, (std::vector<std::string>{Paths[3], Paths[4], Paths[5], Paths[7]}));
    for (std::size_t i = 0; i < Paths.size(); ++i) {
        SCOPED_TRACE(Paths[i]);
        if (i < 3) {
            EXPECT_EQ(tags::TMp3(Paths[i]).Title2(), std::string(300, 'x'));
            EXPECT_NE(testing::ReadBytes(Paths[i]), Before[i]);
        } else {
            EXPECT_EQ(testing::ReadBytes(Paths[i]), Before[i]);
        }
    }
    // Nothing half-written is left beside the files.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Dir.Path())) ++entries;
    EXPECT_EQ(entries, Paths.size());
    EXPECT_FALSE(App.Busy());
}

TEST_F(StopRequestTest, ARequestBeforeTheRunStopsItAtOnceAndIsClearedAfterIt) {
    MakeFiles(3);
    App.StopRequest().Request();
    const TReport stopped = BatchStoppedAt(0);
    ASSERT_TRUE(stopped.Cancelled.has_value());
    EXPECT_EQ(stopped.Cancelled->Done, 0);
    EXPECT_EQ(stopped.Cancelled->NotDone, Paths);
    for (std::size_t i = 0; i < Paths.size(); ++i) EXPECT_EQ(testing::ReadBytes(Paths[i]), Before[i]);

    const TReport next = BatchStoppedAt(0);
    EXPECT_FALSE(next.Cancelled.has_value());
    for (const std::string& path : Paths) EXPECT_EQ(tags::TMp3(path).Title2(), std::string(300, 'x'));
}

// The rename's plan touches no file; the run of the plan stops between two
// renames.
TEST_F(StopRequestTest, RenameStopsAfterTheFileInHand) {
    MakeFiles(5);
    const TRenamePlan plan = App.PlanRename([] { return TRenameSettings{"%2 renamed", 2, ""}; }, nullptr);
    const TReport report = App.RunRenamePlan(plan, [&](const TProgress& progress) {
        if (progress.Done == 2) App.StopRequest().Request();
    });
    ASSERT_TRUE(report.Cancelled.has_value());
    EXPECT_EQ(report.Cancelled->Done, 2);
    EXPECT_EQ(report.Cancelled->NotDone, (std::vector<std::string>{Paths[2], Paths[3], Paths[4]}));
    for (std::size_t i = 0; i < Paths.size(); ++i) {
        SCOPED_TRACE(Paths[i]);
        const std::string renamed = Dir / ("T" + std::to_string(i) + " renamed.mp3");
        if (i < 2) {
            EXPECT_EQ(App.List().Path(i), renamed);
            EXPECT_EQ(testing::ReadBytes(renamed), Before[i]);
            EXPECT_FALSE(std::filesystem::exists(Paths[i]));
        } else {
            EXPECT_EQ(App.List().Path(i), Paths[i]);
            EXPECT_EQ(testing::ReadBytes(Paths[i]), Before[i]);
            EXPECT_FALSE(std::filesystem::exists(renamed));
        }
    }
}

// The other commands that walk the checked rows and write. Each file starts
// with a tag the command changes.
struct TWritingCommand {
    const char* Name;
    void (*Make)(const std::string& path, int index);
    TReport (*Run)(TApplication& app, const TProgressFn& progress);
    // The file as the command leaves it.
    void (*ExpectWritten)(const std::string& path, int index);
};

TReport ApplyRule(TApplication& app, const TChangeRule& rule, const TProgressFn& progress) {
    const TChangeProposal proposal = app.ProposeChanges(rule, TFieldSelection::All(), TChangeScope::Checked);
    EXPECT_TRUE(proposal.Report.Empty()) << proposal.Report.Text();
    return app.ApplyChanges(proposal.Changes, TChangeScope::Checked, progress);
}

const TWritingCommand kWritingCommands[] = {
    {"TagsFromNames",
     [](const std::string& path, int index) { testing::WriteTagged(path, "A", "T" + std::to_string(index)); },
     [](TApplication& app, const TProgressFn& progress) {
         return app.TagsFromNames(TTagFromNameSettings{"%2", true, false}, progress);
     },
     [](const std::string& path, int) {
         EXPECT_EQ(tags::TMp3(path).Title(), std::filesystem::path(path).stem().string());
     }},
    // "周杰伦" as GBK bytes in a frame of encoding 0 (read as Latin-1).
    {"FixText",
     [](const std::string& path, int) {
         testing::WriteBytes(path,
                             testing::Id3v2(3, testing::Frame23("TIT2", testing::Text(0, "\xd6\xdc\xbd\xdc\xc2\xd7"))) +
                                 testing::Mp3Bytes({}));
     },
     [](TApplication& app, const TProgressFn& progress) { return ApplyRule(app, TextRepairRule({}), progress); },
     [](const std::string& path, int) { EXPECT_EQ(tags::TMp3(path).Title2(), "周杰伦"); }},
    {"ConvertChinese",
     [](const std::string& path, int) {
         testing::TMp3Recipe recipe;
         recipe.V2 = {{"TPE1", "简体歌手"}};
         testing::WriteMp3(path, recipe);
     },
     [](TApplication& app, const TProgressFn& progress) {
         return ApplyRule(app, ChineseConversionRule(TChineseTarget::Traditional), progress);
     },
     [](const std::string& path, int) { EXPECT_EQ(tags::TMp3(path).Artist2(), "簡體歌手"); }},
};

void PrintTo(const TWritingCommand& command, std::ostream* out) { *out << command.Name; }

class StopWritingCommandTest : public StopRequestTest, public ::testing::WithParamInterface<TWritingCommand> {
protected:
    void MakeFiles(int count) {
        // Named in the list's order.
        for (int i = 0; i < count; ++i) {
            Paths.push_back(Dir / ((i < 10 ? "f0" : "f") + std::to_string(i) + ".mp3"));
            GetParam().Make(Paths.back(), i);
            Before.push_back(testing::ReadBytes(Paths.back()));
        }
        ASSERT_TRUE(App.AddPaths(Paths).Empty());
        App.CheckAll();
    }
};

// More files than the commit queue holds in flight: the first file is done
// (and the stop requested) while later ones are in hand, and those are
// finished.
TEST_P(StopWritingCommandTest, StopsAfterTheFileInHandAndItsUndoPutsBackTheFilesWritten) {
    constexpr int kFiles = 60;
    MakeFiles(kFiles);
    const TReport report = GetParam().Run(App, [&](const TProgress& progress) {
        if (progress.Done == 1) App.StopRequest().Request();
    });
    EXPECT_TRUE(report.Items().empty()) << report.Text();
    ASSERT_TRUE(report.Cancelled.has_value());
    const int done = report.Cancelled->Done;
    ASSERT_TRUE(done > 0 && done < kFiles) << done;
    const std::vector<std::string> written(Paths.begin(), Paths.begin() + done);
    EXPECT_EQ(report.Cancelled->NotDone, std::vector<std::string>(Paths.begin() + done, Paths.end()));
    EXPECT_FALSE(App.StopRequest().Requested());
    for (std::size_t i = 0; i < Paths.size(); ++i) {
        SCOPED_TRACE(Paths[i]);
        if (i < written.size()) {
            GetParam().ExpectWritten(Paths[i], static_cast<int>(i));
        } else {
            EXPECT_EQ(testing::ReadBytes(Paths[i]), Before[i]);
        }
    }
    EXPECT_EQ(Dir.Names().size(), Paths.size());

    const THistoryRunResult undone = App.RunHistory(THistoryDirection::Undo);
    EXPECT_TRUE(undone.Report.Empty()) << undone.Report.Text();
    std::vector<std::string> files = undone.Files;
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, written);
    for (std::size_t i = 0; i < Paths.size(); ++i) EXPECT_EQ(testing::ReadBytes(Paths[i]), Before[i]) << Paths[i];
}

// A stop while the proposal reads the files is left for the writes, which
// then write nothing; the run after them is not stopped.
TEST_P(StopWritingCommandTest, ARequestBeforeTheRunWritesNothingAndIsClearedAfterIt) {
    MakeFiles(3);
    App.StopRequest().Request();
    const TReport stopped = GetParam().Run(App, nullptr);
    ASSERT_TRUE(stopped.Cancelled.has_value());
    EXPECT_EQ(*stopped.Cancelled, (TReport::TCancelled{0, Paths}));
    for (std::size_t i = 0; i < Paths.size(); ++i) EXPECT_EQ(testing::ReadBytes(Paths[i]), Before[i]);

    const TReport next = GetParam().Run(App, nullptr);
    EXPECT_FALSE(next.Cancelled.has_value());
    for (std::size_t i = 0; i < Paths.size(); ++i) GetParam().ExpectWritten(Paths[i], static_cast<int>(i));
}

INSTANTIATE_TEST_SUITE_P(Commands, StopWritingCommandTest, ::testing::ValuesIn(kWritingCommands),
                         [](const ::testing::TestParamInfo<TWritingCommand>& command) { return command.param.Name; });

TEST(StopRequestReport, TheNoticeCountsInBothLanguagesAndSurvivesAppend) {
    TReport report;
    report.Cancelled = TReport::TCancelled{4, {"/m/a.mp3", "/m/b.mp3"}};
    EXPECT_EQ(TReport::CancelledHeader(*report.Cancelled, TLanguage::English),
              "cancelled after 4 files, these 2 files were not handled");
    EXPECT_EQ(TReport::CancelledHeader(*report.Cancelled, TLanguage::Chinese),
              "已取消：已完成 4 个文件，以下 2 个文件未处理：");
    TReport gathered;
    gathered.Append(report);
    EXPECT_EQ(gathered.Cancelled, report.Cancelled);
}

}  // namespace
}  // namespace varnel::core
