#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/RenamePlan.h"
#include "tests/support/TestFiles.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {
namespace {

// A folder "/m/" that holds exactly the names given, on a file system that
// tells letter cases apart or not.
class TFakeNames final : public TNameLookup {
public:
    TFakeNames(std::vector<std::string> names, bool ignoresCase) : IgnoresCase_(ignoresCase) {
        for (const std::string& name : names) Names_.insert("/m/" + name);
    }
    bool Exists(const std::string& path) const override {
        if (!IgnoresCase_) return Names_.contains(path);
        for (const std::string& name : Names_)
            if (util::SameTextIgnoreAsciiCase(name, path)) return true;
        return false;
    }
    bool ListedExactly(const std::string& path) const override { return Names_.contains(path); }

private:
    std::set<std::string> Names_;
    bool IgnoresCase_;
};

struct TPlanCase {
    const char* Name;
    std::vector<std::string> Others;  // in the folder, not in the plan
    // Old name -> built name ("" refused for empty tags), in list order.
    std::vector<std::pair<std::string, std::string>> Rows;
    // New name and status per row.
    std::vector<std::pair<std::string, TRenameStatus>> Expected;
    bool IgnoresCase = false;
};

class PlanStepsTest : public ::testing::TestWithParam<TPlanCase> {};

TEST_P(PlanStepsTest, GivesEachRowItsNameAndStatus) {
    const TPlanCase& c = GetParam();
    std::vector<std::string> present = c.Others;
    std::vector<TRenameInput> inputs;
    for (const auto& [old, built] : c.Rows) {
        present.push_back(old);
        TRenameInput input;
        input.Row = inputs.size();
        input.OldPath = "/m/" + old;
        input.Name = built;
        if (built.empty()) input.Refusal = Cause(TMessage::TagsEmpty);
        inputs.push_back(input);
    }
    const std::vector<TRenameStep> steps = PlanSteps(inputs, TFakeNames(present, c.IgnoresCase));
    ASSERT_EQ(steps.size(), c.Expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(c.Rows[i].first);
        EXPECT_EQ(steps[i].Row, i);
        EXPECT_EQ(steps[i].OldPath, "/m/" + c.Rows[i].first);
        EXPECT_EQ(steps[i].NewPath, "/m/" + c.Expected[i].first);
        EXPECT_EQ(RenameStatusWord(steps[i].Status), RenameStatusWord(c.Expected[i].second));
        EXPECT_EQ(steps[i].Reason.Empty(), steps[i].Status != TRenameStatus::Refused);
    }
}

using enum TRenameStatus;
INSTANTIATE_TEST_SUITE_P(
    Plans, PlanStepsTest,
    ::testing::Values(
        TPlanCase{"Unchanged", {}, {{"A - B.mp3", "A - B"}}, {{"A - B.mp3", Unchanged}}},
        TPlanCase{"Renamed", {}, {{"1.mp3", "王菲 - 春天海洋"}}, {{"王菲 - 春天海洋.mp3", Rename}}},
        TPlanCase{"CollisionsNumbered",
                  {},
                  {{"1.mp3", "A"}, {"2.mp3", "A"}, {"3.mp3", "A"}},
                  {{"A.mp3", Rename}, {"A(1).mp3", Numbered}, {"A(2).mp3", Numbered}}},
        TPlanCase{"TakenByAnotherFile", {"A.mp3", "A(1).mp3"}, {{"1.mp3", "A"}}, {{"A(2).mp3", Numbered}}},
        TPlanCase{"EmptyTagsRefused", {}, {{"1.mp3", ""}, {"2.mp3", "x"}}, {{"1.mp3", Refused}, {"x.mp3", Rename}}},
        TPlanCase{
            "UnsafeNameRefused", {}, {{"1.mp3", ".."}, {"2.mp3", "a\tb"}}, {{"1.mp3", Refused}, {"2.mp3", Refused}}},
        // Neither file is lost: the first cannot take the name the second
        // still has, so it is numbered; the second then takes the name the
        // first has given up.
        TPlanCase{"SwapOfTwoNames", {}, {{"X.mp3", "Y"}, {"Y.mp3", "X"}}, {{"Y(1).mp3", Numbered}, {"X.mp3", Rename}}},
        TPlanCase{"ANameGivenUpIsHandedOutAgain",
                  {},
                  {{"1.mp3", "A"}, {"A.mp3", "Z"}, {"2.mp3", "A"}},
                  {{"A(1).mp3", Numbered}, {"Z.mp3", Rename}, {"A.mp3", Rename}}},
        // One run never hands out two names a file system that ignores
        // letter case would take for one.
        TPlanCase{"NamesDifferingInLetterCaseWithinARun",
                  {},
                  {{"1.mp3", "X"}, {"2.mp3", "x"}},
                  {{"X.mp3", Rename}, {"x(1).mp3", Numbered}}},
        TPlanCase{"OwnNameInOtherLetterCase", {}, {{"b.mp3", "B"}}, {{"B.mp3", Rename}}},
        TPlanCase{"OwnNameInOtherLetterCaseHeldByAnother", {"B.mp3"}, {{"b.mp3", "B"}}, {{"B(1).mp3", Numbered}}},
        TPlanCase{"OwnNameRespelledWhereCaseIsIgnored", {}, {{"b.mp3", "B"}}, {{"B.mp3", Rename}}, true}),
    [](const ::testing::TestParamInfo<TPlanCase>& param) { return std::string(param.param.Name); });

// The plan touches no file; its run renames exactly what it said, and checks
// again what changed in between.
class RenamePlanRunTest : public ::testing::Test {
protected:
    void Add(const std::vector<std::array<std::string, 3>>& files) {
        std::vector<std::string> paths;
        for (const auto& [artist, title, name] : files) {
            paths.push_back(Dir / name);
            testing::WriteTagged(paths.back(), artist, title);
        }
        AddPaths(List, Cache, paths);
        List.CheckAll();
    }
    TRenamePlan Plan(const std::string& mask) {
        return PlanRename(
            List, Cache,
            [&] {
                return TRenameSettings{mask, 2, ""};
            },
            nullptr);
    }

    testing::TTempDir Dir;
    TTrackList List;
    TMp3Cache Cache;
};

TEST_F(RenamePlanRunTest, ThePlanChangesNothingAndTheRunDoesWhatItSaid) {
    Add({{"A", "B", "1.mp3"}, {"A", "B", "2.mp3"}, {"", "", "3.mp3"}});
    const TRenamePlan plan = Plan("%1 - %2");
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"1.mp3", "2.mp3", "3.mp3"}));
    ASSERT_EQ(plan.Steps.size(), 3u);
    EXPECT_EQ(plan.Steps[1].NewPath, Dir / "A - B(1).mp3");
    EXPECT_EQ(plan.Steps[2].Status, TRenameStatus::Refused);
    const TReport report = RunRenamePlan(List, Cache, plan, nullptr);
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0], (TReportItem{Dir / "3.mp3", Cause(TMessage::TagsEmpty)}));
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"3.mp3", "A - B(1).mp3", "A - B.mp3"}));
    EXPECT_EQ(List.Path(1), Dir / "A - B(1).mp3");
    EXPECT_EQ(Cache.GetMp3(Dir / "A - B(1).mp3").Title(), "B");
}

TEST_F(RenamePlanRunTest, WhatChangedAfterThePlanIsCheckedAgainAndNeverOverwritten) {
    Add({{"A", "1", "1.mp3"}, {"A", "2", "2.mp3"}, {"A", "3", "3.mp3"}});
    const TRenamePlan plan = Plan("%1 - %2");
    testing::WriteTagged(Dir / "A - 2.mp3", "", "taken since");                   // the second file's new name
    testing::WriteBytes(Dir / "3.mp3", testing::ReadBytes(Dir / "3.mp3") + "x");  // the third file changed
    const TReport report = RunRenamePlan(List, Cache, plan, nullptr);
    ASSERT_EQ(report.Items().size(), 2u);
    EXPECT_EQ(report.Items()[0], (TReportItem{Dir / "2.mp3", Cause(TMessage::TakenSincePlan)}));
    EXPECT_EQ(report.Items()[1], (TReportItem{Dir / "3.mp3", Cause(TMessage::ChangedSincePlan)}));
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"2.mp3", "3.mp3", "A - 1.mp3", "A - 2.mp3"}));
    EXPECT_EQ(Cache.GetMp3(Dir / "A - 2.mp3").Title(), "taken since");
    EXPECT_EQ(Worded(report.Items()[0].Reason, TLanguage::Chinese), "新文件名在列出计划后已被占用，未重命名");
}

// The run looks at the files side by side as it starts, except where a step
// finds a file an earlier one put there: a path that is a new name as well
// as an old one is looked at when its step comes.
TEST_F(RenamePlanRunTest, AFileAnEarlierStepPutInPlaceIsNotTakenForThePlannedOne) {
    Add({{"A", "b", "b.mp3"}, {"A", "a", "a.mp3"}, {"A", "x", "x.mp3"}});
    List.SetCellText(2, colPath, Dir / "b.mp3");  // a second row of b.mp3
    const std::string aBytes = testing::ReadBytes(Dir / "a.mp3") + "longer";
    testing::WriteBytes(Dir / "a.mp3", aBytes);
    const tags::TFileStamp b = Cache.GetMp3(Dir / "b.mp3").FileStamp();
    const tags::TFileStamp a = Cache.GetMp3(Dir / "a.mp3").FileStamp();
    ASSERT_NE(a, b);
    TRenamePlan plan;
    plan.Steps = {{0, Dir / "b.mp3", Dir / "c.mp3", TRenameStatus::Rename, {}, b},
                  {1, Dir / "a.mp3", Dir / "b.mp3", TRenameStatus::Rename, {}, a},
                  {2, Dir / "b.mp3", Dir / "d.mp3", TRenameStatus::Rename, {}, b}};
    const TReport report = RunRenamePlan(List, Cache, plan, nullptr);
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0], (TReportItem{Dir / "b.mp3", Cause(TMessage::ChangedSincePlan)}));
    EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"b.mp3", "c.mp3", "x.mp3"}));
    EXPECT_EQ(testing::ReadBytes(Dir / "b.mp3"), aBytes);
}

// A mask of tags loads the tags alone; an audio fact needs the whole file,
// also when the mask changes to one while the plan is made.
TEST_F(RenamePlanRunTest, AnAudioPlaceholderGetsItsFileLoadedWhole) {
    Add({{"A", "1", "1.mp3"}, {"A", "2", "2.mp3"}, {"A", "3", "3.mp3"}});
    Cache.Clear();  // the plan loads each file itself
    const std::string bitRate = std::to_string(tags::TMp3(Dir / "1.mp3").BitRate());
    int calls = 0;
    const TRenamePlan plan = PlanRename(
        List, Cache,
        [&] {
            return TRenameSettings{++calls <= 2 ? "%2" : "%2 %8", 2, ""};
        },
        nullptr);
    ASSERT_EQ(plan.Steps.size(), 3u);
    EXPECT_EQ(plan.Steps[1].NewPath, Dir / "2.mp3");
    EXPECT_EQ(plan.Steps[2].NewPath, Dir / ("3 " + bitRate + ".mp3"));
    EXPECT_EQ(Cache.GetMp3(Dir / "1.mp3", tags::TLoadMode::TagsOnly).LoadMode(), tags::TLoadMode::TagsOnly);
    // The whole load of a file met with the tags only is made beside the
    // cache: the walk still holds the cache's record of it.
    EXPECT_EQ(Cache.GetMp3(Dir / "3.mp3", tags::TLoadMode::TagsOnly).LoadMode(), tags::TLoadMode::TagsOnly);

    Cache.Clear();
    const TRenamePlan audio = Plan("%1 %8");
    EXPECT_EQ(audio.Steps[0].NewPath, Dir / ("A " + bitRate + ".mp3"));
    EXPECT_EQ(Cache.GetMp3(Dir / "1.mp3", tags::TLoadMode::TagsOnly).LoadMode(), tags::TLoadMode::Whole);
}

// The folder placeholders name the file after its folders; it stays in its own.
TEST(RenamePlanFolders, FolderNamesGoIntoTheNameAndTheFileStaysWhereItIs) {
    testing::TTempDir dir;
    const std::filesystem::path folder = std::filesystem::path(dir.Path()) / "王菲" / "唱游";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "01.mp3").string();
    testing::WriteTagged(path, "", "春天");
    TTrackList list;
    TMp3Cache cache;
    AddPaths(list, cache, {&path, 1});
    list.CheckAll();
    const TRenamePlan plan = PlanRename(
        list, cache,
        [] {
            return TRenameSettings{"%P - %D - %2", 2, ""};
        },
        nullptr);
    ASSERT_EQ(plan.Steps.size(), 1u);
    EXPECT_EQ(plan.Steps[0].NewPath, (folder / "王菲 - 唱游 - 春天.mp3").string());
    EXPECT_TRUE(RunRenamePlan(list, cache, plan, nullptr).Empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "王菲 - 唱游 - 春天.mp3"));
}

}  // namespace
}  // namespace varnel::core
