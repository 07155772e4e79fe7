/*
 * Checks what is concluded from the check marks, the filter and the settings before a batch runs.
 * BatchWritesAnything looks at the settings alone, while PlanBatch combines them with the list
 * into rows, hidden rows and the texts to be stored, or gives a reason in Info when there is
 * nothing to do. The lists hold records made in memory, so the paths need not exist.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/BatchPlan.h"
#include "core/LegacyText.h"
#include "core/Messages.h"

namespace varnel::core {
namespace {

using tags::TId3v1Field;
using tags::TId3v2Field;

// Rows named by their paths; nothing is read from a file.
void Fill(TTrackList& list, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        tags::TMp3 record;
        record.SetFileName(path);
        // Drops the leading slash and the four characters of ".mp3": "/a.mp3" has 6 characters, so
        // substr(1, 1) gives "a". Paths passed in must have this shape.
        record.SetTitle(path.substr(1, path.size() - 5));
        list.AddMp3(record);
    }
}

// Set changes default settings, and Writes is the answer expected afterwards.
struct TWritesCase {
    const char* Name;
    std::function<void(TBatchSettings&)> Set;
    bool Writes;
};

class BatchWrites : public ::testing::TestWithParam<TWritesCase> {};

TEST_P(BatchWrites, OnlyWhatWasTicked) {
    TBatchSettings settings;
    GetParam().Set(settings);
    EXPECT_EQ(BatchWritesAnything(settings), GetParam().Writes);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BatchWrites,
    ::testing::Values(
        TWritesCase{"NothingTicked", [](TBatchSettings&) {}, false},
        TWritesCase{"AnID3v1Field", [](TBatchSettings& s) { s.Field(TId3v1Field::Album).Ticked = true; }, true},
        TWritesCase{"AnID3v2Field", [](TBatchSettings& s) { s.Field(TId3v2Field::Album2).Ticked = true; }, true},
        TWritesCase{"AFieldOfARemovedTag",
                    [](TBatchSettings& s) {
                        // Keep wins over the tick below, so the settings as a whole write nothing.
                        s.ID3v1 = TBatchTagAction::Keep;
                        s.Field(TId3v1Field::Album).Ticked = true;
                    },
                    false},
        TWritesCase{"ARemovedTag", [](TBatchSettings& s) { s.ID3v2 = TBatchTagAction::Remove; }, true},
        TWritesCase{"ACover",
                    [](TBatchSettings& s) {
                        // Even a removal, which carries no picture data, counts as something to
                        // write.
                        s.Pictures.push_back({tags::TPictureEdit::TKind::RemoveAll, 0, nullptr});
                    },
                    true},
        TWritesCase{"TheRepair", [](TBatchSettings& s) { s.FixText = true; }, true},
        TWritesCase{"TheNumbering", [](TBatchSettings& s) { s.Numbering = TTrackNumbering{}; }, true}),
    [](const ::testing::TestParamInfo<TWritesCase>& param) { return std::string(param.param.Name); });

TEST(BatchPlan, NamesTheHiddenRowsAndWhatTheFilesWillHold) {
    TTrackList list;
    Fill(list, {"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3"});
    for (const std::size_t row : {0u, 1u, 3u}) list.SetCheckValue(row, 1);
    // Only row 1 matches the filter; rows 0 and 3 stay checked but hidden, and row 2 was never
    // checked.
    list.SetFilter("b");
    TBatchSettings settings;
    settings.Field(TId3v1Field::Title) = {true, "Hello 사랑😀"};
    settings.Field(TId3v2Field::Title2) = {true, "Hello 사랑😀"};
    settings.Field(TId3v2Field::Track2) = {true, "7"};
    // Set along with a ticked track "7", so that the two compete; the plan then lists two values
    // instead of three.
    settings.Numbering = TTrackNumbering{};
    ASSERT_TRUE(SetLegacyEncodingByName("gbk"));

    const TBatchPlan plan = PlanBatch(list, settings);
    EXPECT_TRUE(plan.Info.Empty());
    EXPECT_EQ(plan.Rows, (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_EQ(plan.HiddenRows, (std::vector<std::size_t>{0, 3}));
    // The run writes what the plan shows.
    EXPECT_EQ(plan.Settings.V1[0].Text, "Hello ???");
    // The ID3v2 texts pass through unchanged, since that tag can hold Unicode.
    EXPECT_EQ(plan.Settings.V2, settings.V2);
    // The numbering's track stands for the track row; GBK holds no Hangul.
    ASSERT_EQ(plan.Values.size(), 2u);
    EXPECT_TRUE(plan.Values[0].Id3v1);
    EXPECT_EQ(plan.Values[0].Stored, "Hello ???");
    EXPECT_TRUE(plan.Values[0].Lossy);
    EXPECT_FALSE(plan.Values[1].Id3v1);
    EXPECT_EQ(plan.Values[1].Index, *EditorIndex(TId3v2Field::Title2));
    EXPECT_EQ(plan.Values[1].Stored, "Hello 사랑😀");
    EXPECT_FALSE(plan.Values[1].Lossy);
}

TEST(BatchPlan, SaysWhyThereIsNothingToRun) {
    TTrackList list;
    Fill(list, {"/a.mp3"});
    TBatchSettings ticked;
    ticked.Field(TId3v1Field::Year) = {true, "2024"};
    // The two reasons are told apart by what is missing: here a value is ticked but no row is
    // checked, below a row is checked but nothing is ticked.
    EXPECT_EQ(PlanBatch(list, ticked).Info, Cause(TMessage::NothingToEdit));
    list.SetCheckValue(0, 1);
    EXPECT_EQ(PlanBatch(list, TBatchSettings{}).Info, Cause(TMessage::NothingToWrite));
    EXPECT_TRUE(PlanBatch(list, ticked).Info.Empty());
}

TEST(BatchPlan, ShownRowsOnlyLeavesTheHiddenChecksForItsLifetime) {
    TTrackList list;
    Fill(list, {"/a.mp3", "/b.mp3", "/c.mp3"});
    list.CheckAll();
    list.SetFilter("c");
    EXPECT_EQ(HiddenCheckedRows(list), (std::vector<std::size_t>{0, 1}));
    {
        // Needs a name and its own block: the hidden marks are gone only while the object lives,
        // and its destructor brings them back. The checked count goes from 3 to 1, then to 3
        // again.
        const TShownRowsOnly shownOnly(list);
        EXPECT_EQ(list.CheckedCount(), 1);
        EXPECT_TRUE(list.IsChecked(2));
    }
    EXPECT_EQ(list.CheckedCount(), 3);
    EXPECT_EQ(list.HiddenCheckedCount(), 2);
}

}  // namespace
}  // namespace varnel::core
