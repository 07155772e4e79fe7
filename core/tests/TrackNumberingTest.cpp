#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BatchEditor.h"
#include "core/ListCommands.h"
#include "core/TrackNumbering.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

struct TNumberingCase {
    const char* Name;
    TTrackNumbering Numbering;
    std::vector<std::string> Expected;  // for /a/1, /b/1, /a/2, /a/3 in that order
};

class TrackNumberingTest : public ::testing::TestWithParam<TNumberingCase> {};

TEST_P(TrackNumberingTest, NumbersInTheOrderGiven) {
    const std::vector<std::string> paths = {"/a/1.mp3", "/b/1.mp3", "/a/2.mp3", "/a/3.mp3"};
    EXPECT_EQ(TrackNumbers(paths, GetParam().Numbering), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Numberings, TrackNumberingTest,
    ::testing::Values(TNumberingCase{"InOrder", {}, {"1", "2", "3", "4"}},
                      TNumberingCase{"WithTotal", {1, true, false}, {"1/4", "2/4", "3/4", "4/4"}},
                      TNumberingCase{"PerFolder", {1, false, true}, {"1", "1", "2", "3"}},
                      TNumberingCase{"PerFolderWithTotal", {1, true, true}, {"1/3", "1/1", "2/3", "3/3"}},
                      TNumberingCase{"FromAnotherStart", {5, true, false}, {"5/8", "6/8", "7/8", "8/8"}}),
    [](const auto& p) { return std::string(p.param.Name); });

// The batch writes each checked row's number as its ID3v2 track, in list
// order, the unchecked rows not counted.
TEST(TrackNumberingBatch, WritesTheCheckedRowsNumbers) {
    testing::TTempDir dir;
    const std::vector<std::string> paths = {dir / "c.mp3", dir / "a.mp3", dir / "skip.mp3", dir / "b.mp3"};
    for (const std::string& path : paths) testing::WriteMp3(path, {12, true, {}, {}});
    TTrackList list;
    TMp3Cache cache;
    AddPaths(list, cache, paths);
    list.CheckAll();
    list.SetCheckValue(2, 0);
    TBatchSettings settings;
    settings.ID3v1 = TBatchTagAction::Keep;
    settings.Field(tags::TId3v2Field::Track2) = {true, "99"};  // the numbers win
    settings.Numbering = TTrackNumbering{1, true, false};
    ASSERT_TRUE(BatchChecked(
                    list, cache, [&] { return settings; }, nullptr)
                    .Empty());
    EXPECT_EQ(tags::TMp3(paths[0]).Track2(), "1/3");
    EXPECT_EQ(tags::TMp3(paths[1]).Track2(), "2/3");
    EXPECT_EQ(tags::TMp3(paths[2]).Track2(), "");
    EXPECT_EQ(tags::TMp3(paths[3]).Track2(), "3/3");
}

}  // namespace
}  // namespace varnel::core
