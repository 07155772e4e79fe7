/*
 * Runs batch edits on real mp3 files in a temporary directory and compares the outcome in three
 * places: the files on disk, the list's cells, and the progress texts with the returned report.
 * MakeFiles fills the list through the cache, check marks choose the rows, and a TBatchSettings
 * chooses what is written. Results are reread with a fresh tags::TMp3 or as raw bytes, so those
 * checks do not lean on the cached records. List and cache live for a whole test, so a second run
 * starts from what the first one left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/BatchEditor.h"
#include "core/CoverCommands.h"
#include "core/ListCommands.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using tags::TId3v1Field;
using tags::TId3v2Field;
using testing::TTempDir;

class BatchEditorTest : public ::testing::Test {
protected:
    // Files 0..count-1 with an ID3v1 tag (artist "A<i>", title "T<i>") and,
    // unless `withV2` is false, an ID3v2 tag with a track and a title.
    void MakeFiles(int count, bool withV2 = true) {
        for (int i = 0; i < count; ++i) {
            testing::TMp3Recipe recipe;
            recipe.HasV1 = true;
            recipe.V1.Artist = "A" + std::to_string(i);
            recipe.V1.Title = "T" + std::to_string(i);
            // Tracks start at 1 while rows start at 0, so row 0 holds track "1"; the removal test
            // counts on row + 1.
            if (withV2) recipe.V2 = {{"TIT2", "V2 title"}, {"TRCK", std::to_string(i + 1)}};
            Paths.push_back(Dir / (std::to_string(i) + ".mp3"));
            testing::WriteMp3(Paths.back(), recipe);
        }
        // Passes the whole path vector, so row i is file i. Call MakeFiles once per test: a second
        // call would append 0.mp3 again and hand over the earlier paths twice.
        AddPaths(List, Cache, Paths);
    }
    // Hands back the same settings whenever the batch asks for them, and collects the progress
    // texts only when the caller passes a vector.
    TReport Run(const TBatchSettings& settings, std::vector<std::string>* texts = nullptr) {
        return BatchChecked(
            List, Cache, [&] { return settings; },
            [&](const TProgress& progress) {
                if (texts) texts->push_back(progress.Text);
            });
    }
    // Declared first and therefore destroyed last, after the list and the cache that were filled
    // from its files.
    TTempDir Dir;
    std::vector<std::string> Paths;
    TTrackList List;
    TMp3Cache Cache;
};

TEST_F(BatchEditorTest, ProgressAndUncheckedRowsUntouched) {
    MakeFiles(5);
    for (std::size_t row : {0u, 2u, 4u}) List.SetCheckValue(row, 1);
    const std::string untouched = testing::ReadBytes(Paths[1]);
    TBatchSettings settings;
    settings.Field(TId3v1Field::Artist) = {true, "新歌手"};
    std::vector<std::string> texts;
    EXPECT_TRUE(Run(settings, &texts).Empty());
    // Three rows give four texts, because 0/3 is reported before any file is done.
    EXPECT_EQ(texts, (std::vector<std::string>{"正在更新 0/3, 请稍候...", "正在更新 1/3, 请稍候...",
                                               "正在更新 2/3, 请稍候...", "正在更新 3/3, 请稍候..."}));
    EXPECT_EQ(testing::ReadBytes(Paths[1]), untouched);
    // Comparing sizes across two files works because their recipes differ only in single digits:
    // "A3" against "A1", track "4" against "2".
    EXPECT_EQ(testing::ReadBytes(Paths[3]).size(), untouched.size());
    for (std::size_t row : {0u, 2u, 4u}) {
        const tags::TMp3 reread(Paths[row]);
        EXPECT_EQ(reread.Artist(), "新歌手");
        EXPECT_EQ(reread.Title(), "T" + std::to_string(row));  // unticked: the file's own value
        EXPECT_EQ(reread.Title2(), "V2 title");                // the ID3v2 tag written again from the record
        EXPECT_EQ(List.CellText(row, colArtist), "新歌手");
    }
    EXPECT_EQ(List.CellText(1, colArtist), "A1");
}

TEST_F(BatchEditorTest, TotalFollowsCheckMarksChangedMeanwhile) {
    MakeFiles(5);
    for (std::size_t row : {0u, 2u, 4u}) List.SetCheckValue(row, 1);
    std::vector<std::string> texts;
    // Called directly because the progress callback has to change the list. The settings tick
    // nothing, yet every checked row is still counted.
    const TReport report = BatchChecked(
        List, Cache, [] { return TBatchSettings{}; },
        [&](const TProgress& progress) {
            texts.push_back(progress.Text);
            // The text 1/3 is already stored when row 3 gets its mark, so the new total first
            // shows in the next one: 0/3, 1/3, 2/4, 3/4, 4/4.
            if (progress.Done == 1) List.SetCheckValue(3, 1);
        });
    EXPECT_TRUE(report.Empty());
    EXPECT_EQ(texts,
              (std::vector<std::string>{"正在更新 0/3, 请稍候...", "正在更新 1/3, 请稍候...", "正在更新 2/4, 请稍候...",
                                        "正在更新 3/4, 请稍候...", "正在更新 4/4, 请稍候..."}));
}

// The records are loaded ahead while the batch runs; a file that another
// program changes meanwhile must be written from its new content.
TEST_F(BatchEditorTest, FileChangedWhileTheBatchRunsIsReadAfresh) {
    // With 60 rows, row 40 is still well ahead when the callback rewrites it after the first file.
    MakeFiles(60);
    List.CheckAll();
    TBatchSettings settings;
    settings.Field(TId3v1Field::Title) = {true, "Batch"};
    const TReport report = BatchChecked(
        List, Cache, [&] { return settings; },
        [&](const TProgress& progress) {
            // Rewrites the file at one moment only; doing so again after row 40 was written would
            // wipe out the batch's title.
            if (progress.Done != 1) return;
            testing::TMp3Recipe recipe;
            recipe.Frames = 30;
            recipe.HasV1 = true;
            recipe.V1.Artist = "Changed";
            testing::WriteMp3(Paths[40], recipe);
        });
    EXPECT_TRUE(report.Empty());
    const tags::TMp3 changed(Paths[40]);
    // A record loaded before the rewrite would have put "A40" back here.
    EXPECT_EQ(changed.Artist(), "Changed");
    EXPECT_EQ(changed.Title(), "Batch");
    EXPECT_EQ(List.CellText(40, colArtist), "Changed");
    EXPECT_EQ(tags::TMp3(Paths[59]).Artist(), "A59");
    EXPECT_EQ(tags::TMp3(Paths[59]).Title(), "Batch");
}

// One pairing of actions for the two tags; Name becomes the last part of the test's name.
struct TRemovalCase {
    const char* Name;
    TBatchTagAction V1;
    TBatchTagAction V2;
};

class BatchRemovalTest : public BatchEditorTest, public ::testing::WithParamInterface<TRemovalCase> {};

TEST_P(BatchRemovalTest, BoxesDecideWhatTheFilesKeep) {
    MakeFiles(2);
    List.CheckAll();
    TBatchSettings settings;
    settings.ID3v1 = GetParam().V1;
    settings.ID3v2 = GetParam().V2;
    // Both titles are ticked in every case, so Keep and Remove have to win over a ticked field.
    settings.Field(TId3v1Field::Title) = {true, "新歌名"};
    settings.Field(TId3v2Field::Title2) = {true, "新歌名2"};
    // An ID3v1 tag is the last 128 bytes of a file; they are saved before the run for the byte
    // comparison at the end.
    const auto oldV1Block = testing::ReadBytes(Paths[0]).substr(testing::ReadBytes(Paths[0]).size() - 128);
    ASSERT_TRUE(Run(settings).Empty());
    for (std::size_t row = 0; row < 2; ++row) {
        const tags::TMp3 reread(Paths[row]);
        const std::string oldTitle = "T" + std::to_string(row);
        switch (GetParam().V1) {
            case TBatchTagAction::Save:
                EXPECT_EQ(reread.Title(), "新歌名");
                EXPECT_EQ(List.CellText(row, colTitle), "新歌名");
                break;
            case TBatchTagAction::Remove:
                EXPECT_FALSE(reread.HasID3v1());
                EXPECT_EQ(List.CellText(row, colTitle), oldTitle);  // cells keep their texts
                break;
            case TBatchTagAction::Keep: EXPECT_EQ(reread.Title(), oldTitle); break;
        }
        switch (GetParam().V2) {
            case TBatchTagAction::Save:
                EXPECT_EQ(reread.Title2(), "新歌名2");
                // The track was not ticked, so saving the tag must carry over the value from
                // MakeFiles.
                EXPECT_EQ(reread.Track2(), std::to_string(row + 1));
                break;
            case TBatchTagAction::Remove: EXPECT_FALSE(reread.HasID3v2()); break;
            case TBatchTagAction::Keep: EXPECT_EQ(reread.Title2(), "V2 title"); break;
        }
    }
    // Stricter than the title check above: a kept tag must match byte for byte, not just read the
    // same.
    if (GetParam().V1 == TBatchTagAction::Keep) {
        const std::string bytes = testing::ReadBytes(Paths[0]);
        EXPECT_EQ(bytes.substr(bytes.size() - 128), oldV1Block);
    }
}

// GoogleTest needs the generated names to be unique and free of spaces and punctuation, so keep
// each Name a plain word.
INSTANTIATE_TEST_SUITE_P(Boxes, BatchRemovalTest,
                         ::testing::Values(TRemovalCase{"SaveBoth", TBatchTagAction::Save, TBatchTagAction::Save},
                                           TRemovalCase{"RemoveV2", TBatchTagAction::Save, TBatchTagAction::Remove},
                                           TRemovalCase{"RemoveV1", TBatchTagAction::Remove, TBatchTagAction::Save},
                                           TRemovalCase{"RemoveBoth", TBatchTagAction::Remove, TBatchTagAction::Remove},
                                           TRemovalCase{"KeepV1", TBatchTagAction::Keep, TBatchTagAction::Save}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(BatchEditorTest, TrackGoesToEveryFileAndNothingTickedLeavesABareFileAlone) {
    // Without an ID3v2 tag at the start, the run has to create one to hold the track.
    MakeFiles(2, false);
    List.CheckAll();
    TBatchSettings settings;
    settings.Field(TId3v2Field::Track2) = {true, "5"};
    ASSERT_TRUE(Run(settings).Empty());
    EXPECT_EQ(tags::TMp3(Paths[0]).Track2(), "5");
    EXPECT_EQ(tags::TMp3(Paths[1]).Track2(), "5");

    // Ticked with an empty text clears the value, whereas an unticked field leaves it alone.
    settings.Field(TId3v2Field::Track2) = {true, ""};
    ASSERT_TRUE(Run(settings).Empty());
    EXPECT_EQ(tags::TMp3(Paths[0]).Track2(), "");

    // A file without any tag gains no empty ones: no value would change.
    const std::string bare = Dir / "bare.mp3";
    testing::WriteMp3(bare);
    // A pointer and a count pass the single path; it becomes row 2, after the two files already
    // listed.
    AddPaths(List, Cache, {&bare, 1});
    // Clears the marks of rows 0 and 1 so that the next run covers the bare file alone.
    List.CheckCancel();
    List.SetCheckValue(2, 1);
    ASSERT_TRUE(Run(TBatchSettings{}).Empty());
    EXPECT_EQ(testing::ReadBytes(bare), testing::Mp3Bytes({}));
}

TEST_F(BatchEditorTest, CoverGoesToCheckedRowsOnlyAndIsExportedFromThem) {
    MakeFiles(3);
    List.SetCheckValue(0, 1);
    List.SetCheckValue(2, 1);
    const std::string untouched = testing::ReadBytes(Paths[1]);
    const std::string image = Dir / "front.png";
    testing::WriteBytes(image, testing::PngImage(32, 24));
    const std::string v1Before = testing::ReadBytes(Paths[0]).substr(testing::ReadBytes(Paths[0]).size() - 128);
    ASSERT_TRUE(Run(CoverSetSettings(image, tags::kFrontCover, "封面")).Empty());
    EXPECT_EQ(testing::ReadBytes(Paths[1]), untouched);
    for (std::size_t row : {0u, 2u}) {
        const std::vector<tags::TPicture> pictures = tags::ReadPictures(Paths[row]);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].Description, "封面");
        EXPECT_EQ(tags::TMp3(Paths[row]).Title2(), "V2 title");
    }
    const std::string after = testing::ReadBytes(Paths[0]);
    EXPECT_EQ(after.substr(after.size() - 128), v1Before);  // the ID3v1 tag is left alone

    const std::optional<tags::TPicture> cover = ReadCover(Paths[0]);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->Data, testing::PngImage(32, 24));
    EXPECT_FALSE(ReadCover(Paths[1]));

    // Removed, and not brought back by the records' next save.
    ASSERT_TRUE(Run(CoverRemoveSettings(std::nullopt)).Empty());
    // This run goes through the same cache as the removal, so a record still holding the picture
    // would write it back.
    TBatchSettings title;
    title.Field(TId3v2Field::Title2) = {true, "新标题"};
    ASSERT_TRUE(Run(title).Empty());
    EXPECT_TRUE(tags::ReadPictures(Paths[0]).empty());
    EXPECT_EQ(tags::TMp3(Paths[0]).Title2(), "新标题");

    // The throw comes while the settings are being built, before any batch could start.
    EXPECT_THROW(CoverSetSettings(Paths[1], tags::kFrontCover, ""), tags::EMp3Error);  // not an image
}

TEST_F(BatchEditorTest, FailuresAreReportedOnceAndTheRunGoesOn) {
    MakeFiles(3);
    List.CheckAll();
    // Deleted after it was listed, so row 1 is still checked but its file is gone when the run
    // reaches it.
    std::filesystem::remove(Paths[1]);
    TBatchSettings settings;
    settings.Field(TId3v1Field::Album) = {true, "Album"};
    std::vector<std::string> texts;
    const TReport report = Run(settings, &texts);
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Path, Paths[1]);
    // The failed row counts as done too: 0/3 to 3/3 makes four texts.
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(tags::TMp3(Paths[0]).Album(), "Album");
    EXPECT_EQ(tags::TMp3(Paths[2]).Album(), "Album");
    // The recipe set no album, and a failed write must not show the new one in the cell.
    EXPECT_EQ(List.CellText(1, colAlbum), "");

    List.CheckCancel();
    // With no row checked, the reason arrives in the report's Info rather than as an item for a
    // file.
    EXPECT_EQ(Run(settings).Info, Cause(TMessage::NothingToEdit));
}

}  // namespace
}  // namespace varnel::core
