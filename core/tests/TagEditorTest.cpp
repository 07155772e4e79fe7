/*
 * Checks, on small MP3 files written to a temporary folder, how tag values travel from a file to
 * the editors and back. AddPaths puts a file into the list and the cache, the focused row selects
 * the record, and FillTagEditors, FocusedRowView or a session's Show turns it into a
 * TTagEditorState. A test edits that state and hands it to UpdateFocused or to the session's
 * Update, then compares the file read afresh, the list cells and the cached record. The list and
 * the cache are shared by these calls, so a row has to be added and focused first. A session also
 * needs a successful Show before its Update writes anything.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/BatchEditor.h"
#include "core/CoverCommands.h"
#include "core/ListCommands.h"
#include "core/TagEditor.h"
#include "tests/support/Mp3Bytes.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using tags::TId3v1Field;
using tags::TId3v2Field;
using testing::TTempDir;

// The ID3v1 and ID3v2 titles and artists differ on purpose, so a value taken from the wrong tag
// fails the comparison. The ID3v2 artist is not ASCII and is therefore stored as UTF-16, while the
// other frames use encoding 0.
testing::TMp3Recipe BothTags() {
    testing::TMp3Recipe recipe;
    recipe.Frames = 200;
    recipe.HasV1 = true;
    recipe.V1 = {"Title", "Artist", "Album", "1999", "Comment", 13};
    recipe.V2 = {{"TIT2", "Title2"}, {"TPE1", "歌手2"}, {"TRCK", "3/9"}, {"TPUB", "Publisher"}};
    return recipe;
}

// The leading colons matter: inside varnel a plain testing means varnel::testing, the helpers, and
// not GoogleTest.
class TagEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dir has created its folder by the time SetUp runs, since members are constructed before
        // it. Each test thus starts with one file, in row 0, which has the focus.
        Path = Dir / "song.mp3";
        testing::WriteMp3(Path, BothTags());
        AddPaths(List, Cache, {&Path, 1});
        List.SetFocusedRow(0);
    }
    TTempDir Dir;
    std::string Path;
    TTrackList List;
    TMp3Cache Cache;
};

TEST_F(TagEditorTest, InformationText) {
    const tags::TMp3& record = Cache.GetMp3(Path);
    const std::string expected = "文件大小: " + std::to_string(record.FileSize()) +
                                 " 字节\r时长: " + std::to_string(record.Duration()) + " 秒\rMPEG 1.0  Layer III\r" +
                                 std::to_string(record.BitRate()) + " kbit\r" + std::to_string(record.Frames()) +
                                 " 帧\r44100 Hz 联合立体声\r\rCRC: 否\r版权: 否\r原创: 是\r重点: 无\r";
    EXPECT_EQ(FormatMp3Info(record), expected);
    // The 200 frames take 200 * 417 = 83400 bytes and the ID3v1 block takes 3 + 30 + 30 + 30 + 4 +
    // 30 + 1 = 128; the rest is the ID3v2 tag in front.
    EXPECT_EQ(record.FileSize(), 200 * 417 + 128 + static_cast<std::int64_t>(testing::TextTag23(BothTags().V2).size()));

    const TFocusView view = FocusedRowView(List, Cache);
    EXPECT_EQ(view.Info, expected);
    EXPECT_TRUE(view.Loaded);
    EXPECT_TRUE(view.Report.Empty());
}

TEST_F(TagEditorTest, FillingFollowsTheRecord) {
    const TTagEditorState state = FillTagEditors(Cache.GetMp3(Path));
    EXPECT_TRUE(state.ID3v1);
    EXPECT_TRUE(state.ID3v2);
    // The editors put the genre before the comment, unlike TV1, and show genre byte 13 by its
    // name.
    EXPECT_EQ(state.V1, (std::array<std::string, 6>{"Title", "Artist", "Album", "1999", "Pop", "Comment"}));
    EXPECT_EQ(state.V2[0], "3/9");  // track first
    EXPECT_EQ(state.V2[1], "Title2");
    EXPECT_EQ(state.V2[2], "歌手2");
    EXPECT_EQ(state.V2[14], "Publisher");

    // Having no focused row is a normal state and not a failure: the view is blank and its report
    // stays empty, unlike the view of a file that cannot be loaded.
    List.SetFocusedRow(std::nullopt);
    const TFocusView none = FocusedRowView(List, Cache);
    EXPECT_EQ(none.Info, "");
    EXPECT_EQ(none.State, TTagEditorState{});
    EXPECT_FALSE(none.Loaded);
    EXPECT_TRUE(none.Report.Empty());
}

TEST(TagEditorCopy, CopiesTheSixSharedFieldsWhole) {
    TTagEditorState state;
    // Forty letters are more than the 30 bytes an ID3v1 title can hold, and the comment has a line
    // break; both must arrive unaltered, because copying works on editor texts and no tag width
    // applies yet.
    state.V1 = {std::string(40, 't'), "a", "al", "y", "Pop", "c\r\nd"};
    state.Text(TId3v2Field::Track2) = "5";
    state.Text(TId3v2Field::Lyric2) = "lyric";
    TTagEditorState copied = state;
    CopyFromID3v1(copied);
    EXPECT_EQ(copied.Text(TId3v2Field::Title2), std::string(40, 't'));
    EXPECT_EQ(copied.Text(TId3v2Field::Genre2), "Pop");
    EXPECT_EQ(copied.Text(TId3v2Field::Comment2), "c\r\nd");
    // Track and lyric have no ID3v1 editor to copy from, so what was typed there has to survive.
    EXPECT_EQ(copied.Text(TId3v2Field::Track2), "5");
    EXPECT_EQ(copied.Text(TId3v2Field::Lyric2), "lyric");
    EXPECT_EQ(copied.V1, state.V1);

    copied.Text(TId3v2Field::Artist2) = "歌手";
    copied.Text(TId3v1Field::Artist) = "old";
    CopyToID3v1(copied);
    EXPECT_EQ(copied.Text(TId3v1Field::Artist), "歌手");
    // Not every TId3v2Field has an editor text; asking for one without it throws instead of
    // returning some other field's text.
    EXPECT_THROW(copied.Text(TId3v2Field::FileOwner2), std::out_of_range);
}

// One combination of the two tag boxes. The flags serve both as the input and as the expected
// presence of each tag in the file, and Name becomes part of the test's name, so it must be unique
// and free of spaces.
struct TBoxCase {
    const char* Name;
    bool V1;
    bool V2;
};

class TagEditorUpdateTest : public TagEditorTest, public ::testing::WithParamInterface<TBoxCase> {};

TEST_P(TagEditorUpdateTest, BoxesDecideWhatTheFileKeeps) {
    TTagEditorState state = FillTagEditors(Cache.GetMp3(Path));
    state.ID3v1 = GetParam().V1;
    state.ID3v2 = GetParam().V2;
    // The title has 40 letters, and ID3v1 keeps the first 30: "A title of forty Latin letters",
    // without the comma and what follows.
    const std::string longTitle = "A title of forty Latin letters, yes sir!";
    state.Text(TId3v1Field::Title) = longTitle;
    state.Text(TId3v2Field::Title2) = "新歌名";
    ASSERT_TRUE(UpdateFocused(List, Cache, state).Empty());

    // Reading from the path again, past the cache, shows what really reached the disk.
    const tags::TMp3 reread(Path);
    EXPECT_EQ(reread.HasID3v1(), GetParam().V1);
    EXPECT_EQ(reread.HasID3v2(), GetParam().V2);
    EXPECT_EQ(reread.Title(), GetParam().V1 ? longTitle.substr(0, 30) : "");
    EXPECT_EQ(reread.Title2(), GetParam().V2 ? "新歌名" : "");
    if (GetParam().V2) {
        EXPECT_EQ(reread.Track2(), "3/9");
    }
    // The list shows what the file holds.
    EXPECT_EQ(List.CellText(0, colTitle), GetParam().V1 ? longTitle.substr(0, 30) : "Title");

    // Reset shows the record as the cache holds it after the update: the
    // program's own writes do not count as a change on disk.
    const std::size_t loads = Cache.LoadCount();
    const TFocusView reset = FocusedRowView(List, Cache);
    ASSERT_TRUE(reset.Loaded);
    EXPECT_EQ(reset.State.ID3v1, GetParam().V1);
    EXPECT_EQ(reset.State.ID3v2, GetParam().V2);
    EXPECT_EQ(Cache.LoadCount(), loads);
}

INSTANTIATE_TEST_SUITE_P(Boxes, TagEditorUpdateTest,
                         ::testing::Values(TBoxCase{"Both", true, true}, TBoxCase{"OnlyV1", true, false},
                                           TBoxCase{"OnlyV2", false, true}, TBoxCase{"Neither", false, false}),
                         [](const auto& p) { return std::string(p.param.Name); });

// Update with the editors as they were filled changes no value: the file
// keeps its bytes and its modification time.
TEST_F(TagEditorTest, UpdateWithNothingChangedLeavesTheFileAsItWas) {
    // A 2.4 tag with padding, which any save would write anew as 2.3.
    testing::WriteBytes(Path, testing::Id3v2(4, testing::Frame24("TIT2", testing::Text(3, "歌")), 64) +
                                  testing::Frames(testing::kPlainFrame, 20) + testing::Id3v1("Title"));
    // These bytes replace the file from SetUp, so they are read back here as the reference for the
    // comparison below.
    const std::string before = testing::ReadBytes(Path);
    // The time is set a day back so that a rewrite shows: a file saved again right after its
    // creation could otherwise carry a time too close to tell apart. It is set before the record
    // is fetched, so the record belongs to the file in its final condition.
    const auto time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(Path, time);
    const TTagEditorState state = FillTagEditors(Cache.GetMp3(Path));
    EXPECT_TRUE(UpdateFocused(List, Cache, state).Empty());
    // Comparing inside EXPECT_TRUE keeps a failure from printing the binary contents.
    EXPECT_TRUE(testing::ReadBytes(Path) == before);
    EXPECT_EQ(std::filesystem::last_write_time(Path), time);
    // Only the song itself may be in the folder; a second entry would be a leftover of a save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 1);
}

TEST_F(TagEditorTest, FailuresAreReportedNotDropped) {
    List.SetFocusedRow(std::nullopt);
    EXPECT_TRUE(UpdateFocused(List, Cache, TTagEditorState{}).Empty());  // no focused row: nothing

    // A record whose file turned into a folder: the write fails, the row
    // cells are not touched.
    tags::TMp3 record(Path);
    // The record was loaded while the file was still good, so the exception comes from writing and
    // not from reading.
    std::filesystem::remove(Path);
    std::filesystem::create_directory(Path);
    bool cellsWritten = false;
    TTagEditorState state;
    state.ID3v1 = true;
    // The callback stands for the step that fills the row's cells. It may run only once the file
    // is written, or the list would show values that were not saved.
    EXPECT_THROW(UpdateRecord(record, state, [&] { cellsWritten = true; }), tags::EMp3Error);
    EXPECT_FALSE(cellsWritten);

    List.SetFocusedRow(0);
    // UpdateFocused turns the same kind of failure into a report item with the path, where
    // UpdateRecord throws.
    const TReport report = UpdateFocused(List, Cache, state);
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Path, Path);
    EXPECT_EQ(List.CellText(0, colTitle), "Title");
    // A failed load gives the same blank view as no focus at all; only the report item tells the
    // two apart.
    const TFocusView view = FocusedRowView(List, Cache);
    EXPECT_EQ(view.Info, "");
    EXPECT_EQ(view.State, TTagEditorState{});
    EXPECT_FALSE(view.Loaded);
    EXPECT_EQ(view.Report.Items().size(), 1u);
}

// Focus file A, then B whose file cannot be loaded, then B readable again:
// what the page still held of A must not go into B.
struct TLoadFailureCase {
    const char* Name;
    // Makes the file at the path unloadable. It is a plain function pointer, so the lambdas given
    // for it cannot capture anything.
    void (*Break)(const std::string& path);
};

class TagEditorLoadFailureTest : public TagEditorTest, public ::testing::WithParamInterface<TLoadFailureCase> {};

TEST_P(TagEditorLoadFailureTest, UpdateWritesNothingUntilALoadSucceeds) {
    const std::string other = Dir / "other.mp3";
    testing::TMp3Recipe recipe;
    recipe.V2 = {{"TIT2", "Other"}};
    testing::WriteMp3(other, recipe);
    AddPaths(List, Cache, {&other, 1});
    // Kept to put the file back later exactly as it was, which makes it loadable again.
    const std::string otherBytes = testing::ReadBytes(other);

    TTagEditorSession page;
    ASSERT_TRUE(page.Show(List, Cache).Loaded);
    // What the editors would still hold if the failed load of the second file did not clear them.
    const TTagEditorState shownOfA = FillTagEditors(Cache.GetMp3(Path));

    // The file is broken before its row gets the focus, so the session goes straight from a loaded
    // first file to a failed second one.
    GetParam().Break(other);
    List.SetFocusedRow(1);
    const TFocusView failed = page.Show(List, Cache);
    EXPECT_FALSE(failed.Loaded);
    EXPECT_FALSE(page.Loaded());
    EXPECT_EQ(failed.Info, "");
    EXPECT_EQ(failed.State, TTagEditorState{});
    ASSERT_EQ(failed.Report.Items().size(), 1u);
    EXPECT_EQ(failed.Report.Items()[0].Path, other);

    // remove_all copes with all three cases: nothing at the path, a file with other content, and a
    // folder.
    std::filesystem::remove_all(other);
    testing::WriteBytes(other, otherBytes);
    // The file is readable again here, so its condition no longer prevents a write; the session
    // must refuse because its last Show failed. Both the first file's texts and the blank state
    // are tried, since the blank one would strip the tags. The refusal is silent: no report item
    // and no new information text.
    for (const TTagEditorState& state : {shownOfA, failed.State}) {
        const TTagEditorSession::TUpdated updated = page.Update(List, Cache, state);
        EXPECT_TRUE(updated.Report.Empty());
        EXPECT_FALSE(updated.Info);
        EXPECT_TRUE(testing::ReadBytes(other) == otherBytes);
    }
    EXPECT_EQ(List.CellText(1, colTitle), "Other");

    // Reset loads the file again; from then on Update writes it.
    const TFocusView reset = page.Show(List, Cache);
    ASSERT_TRUE(reset.Loaded);
    TTagEditorState edited = reset.State;
    edited.Text(TId3v2Field::Title2) = "Edited";
    EXPECT_TRUE(page.Update(List, Cache, edited).Report.Empty());
    // The edit arrives, while the empty artist and the absent ID3v1 tag show that nothing of the
    // first file came with it.
    EXPECT_EQ(tags::TMp3(other).Title2(), "Edited");
    EXPECT_EQ(tags::TMp3(other).Artist2(), "");
    EXPECT_FALSE(tags::TMp3(other).HasID3v1());
}

// The load fails in three ways: nothing at the path, a file of 4000 letters with no MPEG frame in
// it, and a folder in the file's place.
INSTANTIATE_TEST_SUITE_P(
    Failures, TagEditorLoadFailureTest,
    ::testing::Values(TLoadFailureCase{"Deleted", [](const std::string& path) { std::filesystem::remove(path); }},
                      TLoadFailureCase{
                          "NoLongerAnMp3",
                          [](const std::string& path) { testing::WriteBytes(path, std::string(4000, 'x')); }},
                      TLoadFailureCase{"AFolderNow",
                                       [](const std::string& path) {
                                           // The file has to go first, because create_directory
                                           // cannot put a folder where a regular file exists.
                                           std::filesystem::remove(path);
                                           std::filesystem::create_directory(path);
                                       }}),
    [](const auto& p) { return std::string(p.param.Name); });

// After Update the information text shows the file as written, and the
// cells that show ID3v2 values follow the new ID3v2 tag.
TEST_F(TagEditorTest, UpdateRefreshesTheInformationTextAndTheID3v2Cells) {
    const std::string v2Only = Dir / "v2only.mp3";
    testing::TMp3Recipe recipe;
    recipe.V2 = {{"TIT2", "Old title"}, {"TPE1", "Old artist"}};
    testing::WriteMp3(v2Only, recipe);
    AddPaths(List, Cache, {&v2Only, 1});
    List.SetFocusedRow(1);
    TTagEditorSession page;
    const TFocusView shown = page.Show(List, Cache);
    ASSERT_TRUE(shown.Loaded);
    // Without an ID3v1 tag the cell takes its text from ID3v2, and FromID3v2 records that origin.
    EXPECT_EQ(List.CellText(1, colTitle), "Old title");
    EXPECT_TRUE(List.FromID3v2(1, colTitle));

    // Title2 is what gets typed, Cell is what the list must show afterwards. They differ once the
    // ID3v2 tag is removed, as the typed text then goes nowhere.
    struct TStep {
        const char* Name;
        bool V1, V2;
        std::string Title2, Cell;
        bool FromID3v2;
    };
    // The order counts, as each step starts from the file the previous one left. The 300 letters
    // show that the 30-byte limit of ID3v1 does not touch a cell filled from ID3v2. In the second
    // step the ID3v1 title is empty, so the cell goes on showing the ID3v2 one.
    const TStep steps[] = {
        {"ID3v2 only", false, true, std::string(300, 'n'), std::string(300, 'n'), true},
        {"an empty ID3v1 tag beside it", true, true, "Newer", "Newer", true},
        {"ID3v2 removed", true, false, "Newer", "", false},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        TTagEditorState state = FillTagEditors(Cache.GetMp3(v2Only));
        state.ID3v1 = step.V1;
        state.ID3v2 = step.V2;
        state.Text(TId3v2Field::Title2) = step.Title2;
        const TTagEditorSession::TUpdated updated = page.Update(List, Cache, state);
        ASSERT_TRUE(updated.Report.Empty());
        ASSERT_TRUE(updated.Info);
        EXPECT_EQ(*updated.Info, FormatMp3Info(tags::TMp3(v2Only)));
        // The text contains the file size, which starts at 12 * 417 audio bytes plus a 51-byte
        // tag, 5055 in all, and changes with the tags.
        EXPECT_NE(*updated.Info, shown.Info);
        EXPECT_EQ(List.CellText(1, colTitle), step.Cell);
        EXPECT_EQ(List.FromID3v2(1, colTitle), step.FromID3v2);
        // The artist editor is not touched in any step, so its cell lasts exactly as long as the
        // ID3v2 tag.
        EXPECT_EQ(List.CellText(1, colArtist), step.V2 ? "Old artist" : "");
    }
    // The row with ID3v1 values keeps them.
    EXPECT_EQ(List.CellText(0, colTitle), "Title");
    EXPECT_FALSE(List.FromID3v2(0, colTitle));
}

TEST_F(TagEditorTest, BatchRefreshesTheID3v2Cells) {
    const std::string v2Only = Dir / "v2only.mp3";
    testing::TMp3Recipe recipe;
    recipe.V2 = {{"TIT2", "Old title"}, {"TALB", "Old album"}};
    testing::WriteMp3(v2Only, recipe);
    AddPaths(List, Cache, {&v2Only, 1});
    // Checks the row from SetUp as well. Its ID3v1 title must stay in the cell even though the
    // batch gives its ID3v2 tag a new title too.
    List.CheckAll();
    TBatchSettings batch;  // ID3v1 saved too, which adds no empty block to the file without one
    // The flag switches the field on for the batch; the album is left off and keeps its old value.
    batch.Field(TId3v2Field::Title2) = {true, "From the batch"};
    EXPECT_TRUE(BatchChecked(
                    List, Cache, [&] { return batch; }, nullptr)
                    .Empty());
    EXPECT_FALSE(tags::TMp3(v2Only).HasID3v1());
    EXPECT_EQ(List.CellText(1, colTitle), "From the batch");
    EXPECT_TRUE(List.FromID3v2(1, colTitle));
    EXPECT_EQ(List.CellText(1, colAlbum), "Old album");
    EXPECT_EQ(List.CellText(0, colTitle), "Title");
    EXPECT_FALSE(List.FromID3v2(0, colTitle));

    // The title setting is still on from the first run, but removing the tag wins over it, and the
    // cells that relied on ID3v2 become empty.
    batch.ID3v2 = TBatchTagAction::Remove;
    EXPECT_TRUE(BatchChecked(
                    List, Cache, [&] { return batch; }, nullptr)
                    .Empty());
    EXPECT_EQ(List.CellText(1, colTitle), "");
    EXPECT_FALSE(List.FromID3v2(1, colAlbum));
    EXPECT_EQ(List.CellText(0, colTitle), "Title");
}

// Update pressed while a batch runs: the batch may still have this file's
// rename pending, which would undo the save.
TEST_F(TagEditorTest, UpdateIsRefusedWhileTheListIsBusy) {
    const std::string before = testing::ReadBytes(Path);
    TTagEditorState state = FillTagEditors(Cache.GetMp3(Path));
    state.Text(TId3v1Field::Title) = "edited";
    state.Text(TId3v2Field::Title2) = "edited";
    {
        // The list counts as busy while this object lives, so the inner braces end that state
        // before the batch further down starts.
        const TTrackList::TBusyScope busy(List);
        const TReport refused = UpdateFocused(List, Cache, state);
        // The refusal concerns the list and not one file, so it appears as the report's Info and
        // adds no item.
        EXPECT_EQ(refused.Info, Cause(TMessage::Busy));
        EXPECT_TRUE(refused.Items().empty());
    }
    EXPECT_TRUE(testing::ReadBytes(Path) == before);
    // Checks the cached record as well as the file: an edit left in the record would show up in
    // the editors later and could be saved with the next update.
    EXPECT_EQ(Cache.GetMp3(Path).Title(), "Title") << "the record took the edit";
    EXPECT_EQ(List.CellText(0, colTitle), "Title");

    List.CheckAll();
    TBatchSettings batch;
    batch.Field(TId3v2Field::Title2) = {true, "from the batch"};
    std::vector<TCause> refusals;
    // The update is tried from within the progress callback, while the batch is under way. The
    // callback is expected to run twice for this list of one file, and each attempt has to end in
    // Busy.
    BatchChecked(
        List, Cache, [&] { return batch; },
        [&](const TProgress&) { refusals.push_back(UpdateFocused(List, Cache, state).Info); });
    EXPECT_EQ(refusals, std::vector<TCause>(2, Cause(TMessage::Busy)));
    // The batch's own title is in the file, so none of the refused updates got through.
    EXPECT_EQ(tags::TMp3(Path).Title2(), "from the batch");
}

// The cover tab's changes: what the page shows after each is what the file
// holds after Update, and the row's mark follows.
TEST_F(TagEditorTest, PictureEditsReachTheFileAtUpdate) {
    using namespace testing;
    // The file starts with two pictures, a JPEG of type 3 and a PNG of type 4.
    const std::string path = Dir.Write(
        "covers.mp3", Id3v2(3, Frame23("TIT2", Text(0, "x")) +
                                   Frame23("APIC", ApicContent(0, "image/jpeg", 3, "front", JpegImage(30, 20))) +
                                   Frame23("APIC", ApicContent(0, "image/png", 4, "back", PngImage(8, 8)))) +
                          NoisyFrames(8));
    const std::string png = Dir.Write("new.png", PngImage(64, 32));
    const std::string jpeg = Dir.Write("new.jpg", JpegImage(16, 16));
    AddPaths(List, Cache, {&path, 1});
    List.SetFocusedRow(1);
    EXPECT_TRUE(List.HasPictures(1));
    EXPECT_FALSE(List.HasPictures(0));
    TTagEditorSession page;
    TTagEditorState state = page.Show(List, Cache).State;
    ASSERT_EQ(state.Pictures, tags::ReadPictures(path));

    using TKind = tags::TPictureEdit::TKind;
    // Edits are made together before a single Update; Left is the number of pictures the file must
    // hold after it.
    struct TStep {
        const char* Name;
        std::vector<tags::TPictureEdit> Edits;
        std::size_t Left;
    };
    // Each step works on the result of the one before. Replacing type 3 leaves 2 pictures; adding
    // type 8 and removing type 4 leaves types 3 and 8, again 2; RemoveAll leaves 0; the last edit
    // adds 1.
    const TStep steps[] = {
        {"the front cover replaced in its place", {NewPicture(png, 3, "").Edit}, 2},
        {"a new type comes first, the back removed",
         {NewPicture(jpeg, 8, "artist").Edit, {TKind::Remove, 4, nullptr}},
         2},
        {"all removed", {{TKind::RemoveAll, 0, nullptr}}, 0},
        {"a cover for a file without pictures", {NewPicture(jpeg, 3, "").Edit}, 1},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        for (const tags::TPictureEdit& edit : step.Edits) {
            // The two lines belong together: Pictures is what the page shows at once, and
            // PictureEdits is the list of changes handed to Update. With one of them left out, the
            // shown pictures and the written ones would no longer agree.
            ApplyPictureEdit(state.Pictures, edit);
            state.PictureEdits.push_back(edit);
        }
        EXPECT_TRUE(page.Changed(state));
        ASSERT_TRUE(page.Update(List, Cache, state).Report.Empty());
        // The state still carries its edits here, yet it counts as unchanged because the
        // successful Update made it the saved one.
        EXPECT_FALSE(page.Changed(state));
        const std::vector<tags::TPicture> written = tags::ReadPictures(path);
        EXPECT_EQ(written.size(), step.Left);
        EXPECT_EQ(state.Pictures, written);
        EXPECT_EQ(List.HasPictures(1), step.Left > 0);
        EXPECT_EQ(tags::TMp3(path).HasPictures(), step.Left > 0);
        // The cached record must follow too, or a later view would work with the old pictures.
        EXPECT_EQ(Cache.GetMp3(path).PictureFacts().size(), step.Left);
        // The page shown again holds what the file holds, with no edits.
        state = page.Show(List, Cache).State;
        EXPECT_EQ(state.Pictures, written);
        EXPECT_TRUE(state.PictureEdits.empty());
    }
    // The title frame has to survive four rounds of picture changes.
    EXPECT_EQ(tags::TMp3(path).Title2(), "x");
}

TEST(NewPicture, AnImageFileThatIsRefusedIsNamed) {
    TTempDir dir;
    const std::string gif = dir.Write("a.gif", "GIF89a\x10\0\x10\0");
    try {
        NewPicture(gif, 3, "");
        // Without this line the test would pass when nothing is thrown.
        FAIL() << "no refusal";
    } catch (const tags::EMp3Error& e) {
        // The exception names the image and not an MP3, so a message built from it points to the
        // file that was refused.
        EXPECT_EQ(e.FileName(), gif);
    }
}

}  // namespace
}  // namespace varnel::core

namespace varnel::core {
namespace {

// What the page counts as unsaved edits: what Update would write differs
// from what the editors were filled with.
struct TChangeCase {
    const char* Name;
    bool HasV1;  // the file has an ID3v1 tag (it always has an ID3v2 tag)
    // Plays the user's changes on the state as Show filled it, before Changed is asked.
    void (*Edit)(TTagEditorState&);
    bool Changed;
};

// Builds its own file and list for each case, because the presence of the ID3v1 tag varies here.
class TagEditorChangedTest : public ::testing::TestWithParam<TChangeCase> {};

TEST_P(TagEditorChangedTest, FollowsWhatUpdateWouldWrite) {
    TTempDir dir;
    const std::string path = dir / "song.mp3";
    testing::TMp3Recipe recipe = BothTags();
    recipe.HasV1 = GetParam().HasV1;
    testing::WriteMp3(path, recipe);
    TTrackList list;
    TMp3Cache cache;
    AddPaths(list, cache, {&path, 1});
    list.SetFocusedRow(0);
    TTagEditorSession page;
    TTagEditorState state = page.Show(list, cache).State;
    GetParam().Edit(state);
    EXPECT_EQ(page.Changed(state), GetParam().Changed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagEditorChangedTest,
    ::testing::Values(
        TChangeCase{"Untouched", true, [](TTagEditorState&) {}, false},
        TChangeCase{"TypedIntoID3v1", true, [](TTagEditorState& s) { s.Text(TId3v1Field::Title) = "New"; }, true},
        TChangeCase{"TypedIntoID3v2", true, [](TTagEditorState& s) { s.Text(TId3v2Field::Publisher2) = ""; }, true},
        TChangeCase{"TypedBack", true,
                    [](TTagEditorState& s) {
                        // Ends on the very text the file holds, so Changed has to compare values;
                        // remembering that something was typed would give the wrong answer.
                        s.Text(TId3v2Field::Title2) = "Other";
                        s.Text(TId3v2Field::Title2) = "Title2";
                    },
                    false},
        TChangeCase{"ID3v1Unticked", true, [](TTagEditorState& s) { s.ID3v1 = false; }, true},
        TChangeCase{"ID3v2Unticked", true, [](TTagEditorState& s) { s.ID3v2 = false; }, true},
        TChangeCase{"ID3v1TickedOnAFileWithout", false, [](TTagEditorState& s) { s.ID3v1 = true; }, true},
        // Copy to ID3v1 fills the six texts behind the unticked box: Update
        // would still remove (not write) the ID3v1 tag.
        TChangeCase{"TextsBehindAnUntickedBox", false, [](TTagEditorState& s) { CopyToID3v1(s); }, false},
        TChangeCase{"TextsOfAnUntickedBoxUnticked", true,
                    [](TTagEditorState& s) {
                        // The unticked box alone makes this a change, since Update would remove
                        // the existing tag; the text typed behind it would not be written.
                        s.ID3v1 = false;
                        s.Text(TId3v1Field::Title) = "New";
                    },
                    true}),
    [](const ::testing::TestParamInfo<TChangeCase>& param) { return std::string(param.param.Name); });

TEST_F(TagEditorTest, SavedShownOrFailedEditsAndMarks) {
    TTagEditorSession page;
    TTagEditorState state = page.Show(List, Cache).State;
    state.Text(TId3v1Field::Artist) = "Saved";
    ASSERT_TRUE(page.Changed(state));
    // A successful Update makes the saved state the untouched one.
    EXPECT_TRUE(page.Update(List, Cache, state).Report.Empty());
    // The same state object that counted as changed before is now the baseline.
    EXPECT_FALSE(page.Changed(state));

    // An edit outside the state counts until the page is filled again.
    page.MarkChanged();
    // The state equals the saved one, so only the mark can make this true. Show clears the mark
    // along with refilling the page.
    EXPECT_TRUE(page.Changed(state));
    state = page.Show(List, Cache).State;
    EXPECT_FALSE(page.Changed(state));

    // A failed Update leaves the edit unsaved.
    state.Text(TId3v1Field::Artist) = "Lost?";
    // With the file gone the update has to fail, and the old baseline must stay so that the page
    // still counts the edit as unsaved.
    std::filesystem::remove(Path);
    EXPECT_FALSE(page.Update(List, Cache, state).Report.Empty());
    EXPECT_TRUE(page.Changed(state));

    // A page that shows no record has nothing Update could write.
    List.SetFocusedRow(std::nullopt);
    TTagEditorState empty = page.Show(List, Cache).State;
    empty.Text(TId3v1Field::Title) = "typed";
    // Both a typed text and a mark are present, and neither counts while no row is shown.
    page.MarkChanged();
    EXPECT_FALSE(page.Changed(empty));
    EXPECT_EQ(page.ShownRow(), std::nullopt);
}

}  // namespace
}  // namespace varnel::core
