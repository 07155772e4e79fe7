/*
 * Checks how text in an old code page is measured, read and written under the legacy encoding
 * setting. The table of cases passes its code page in the shape, while the other tests change a
 * setting shared by the whole process and so use the fixture that restores it. The later tests go
 * through TApplication with real files: they write raw tag bytes, add the files, change the
 * encoding or run a batch, then look at the rows, the report and the bytes on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Application.h"
#include "core/LegacyText.h"
#include "core/M3uPlaylist.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using tags::TCodePage;
using tags::TId3v1Field;
using testing::TTempDir;

// Puts the process's legacy encoding back after each test.
class LegacyTextTest : public ::testing::Test {
protected:
    ~LegacyTextTest() override { tags::SetLegacyEncoding(Old); }
    // Read while the fixture is constructed, before the test body can change the setting. The
    // destructor also runs after a failed ASSERT, so the next test starts from the same value.
    tags::TLegacyEncoding Old = tags::CurrentLegacyEncoding();
};

struct TRoomCase {
    const char* Name;
    TId3v1Shape Shape;
    TId3v1Field Field;
    std::string Text;
    std::size_t Used, Room;
    bool Cut, Lossy;
    std::string Kept;
    // Set when the stored bytes would read back as other text. It comes last with a default, so
    // only the case that needs it names it.
    bool Misread = false;
};

// GoogleTest finds this by the argument's type and prints the case name instead of the struct's
// raw bytes.
void PrintTo(const TRoomCase& c, std::ostream* os) { *os << c.Name; }

class Id3v1RoomRule : public ::testing::TestWithParam<TRoomCase> {};

TEST_P(Id3v1RoomRule, CountsTheBytesOfTheCodePage) {
    const TRoomCase& c = GetParam();
    const TId3v1Room room = Id3v1RoomOf(c.Shape, c.Field, c.Text);
    EXPECT_EQ(room.Used, c.Used);
    EXPECT_EQ(room.Room, c.Room);
    EXPECT_EQ(room.Cut, c.Cut);
    EXPECT_EQ(room.Lossy, c.Lossy);
    EXPECT_EQ(room.Kept, c.Kept);
    EXPECT_EQ(room.Misread, c.Misread);
    // Marked must be true when at least one of the three flags is set and false otherwise.
    EXPECT_EQ(room.Marked(), c.Cut || c.Lossy || c.Misread);
}

const TId3v1Shape kGbk{TCodePage::Cp936, false};
// Each Hanzi takes two bytes in GBK, so these fifteen fill a 30-byte field exactly.
const std::string k15Hanzi = "周杰伦周杰伦周杰伦周杰伦周杰伦";

// Used counts bytes after conversion, question marks included: three Hangul give 3 bytes, the
// space and IU 3 more, so 6. In Big5 two characters of 2 bytes and one question mark give 5. Cut
// does not mean that Kept is shorter: with a track, 29 bytes against a room of 28 set Cut, yet
// Kept holds all 29. Genre has a room of 0 and is still not Cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, Id3v1RoomRule,
    ::testing::Values(TRoomCase{"AsciiFits", kGbk, TId3v1Field::Title, "Hello", 5, 30, false, false, "Hello"},
                      TRoomCase{"HanziTakeTwoBytes", kGbk, TId3v1Field::Artist, "周杰伦", 6, 30, false, false,
                                "周杰伦"},
                      TRoomCase{"ExactlyFull", kGbk, TId3v1Field::Album, k15Hanzi, 30, 30, false, false, k15Hanzi},
                      // 31 bytes: the last Hanzi does not fit whole and goes.
                      TRoomCase{"CutOnACharacter", kGbk, TId3v1Field::Title, "a" + k15Hanzi, 31, 30, true, false,
                                "a周杰伦周杰伦周杰伦周杰伦周杰"},
                      TRoomCase{"YearHasFour", kGbk, TId3v1Field::Year, "2001-05", 7, 4, true, false, "2001"},
                      TRoomCase{"CommentWithTrackHas28",
                                {TCodePage::Cp936, true},
                                TId3v1Field::Comment,
                                std::string(29, 'c'),
                                29,
                                28,
                                true,
                                false,
                                std::string(29, 'c')},
                      TRoomCase{"CommentWithoutTrackHas30", kGbk, TId3v1Field::Comment, std::string(29, 'c'), 29, 30,
                                false, false, std::string(29, 'c')},
                      TRoomCase{"GbkLacksHangul", kGbk, TId3v1Field::Title, "아이유 IU", 6, 30, false, true, "??? IU"},
                      TRoomCase{"Big5LacksSimplified",
                                {TCodePage::Cp950, false},
                                TId3v1Field::Artist,
                                "周杰伦",
                                5,
                                30,
                                false,
                                true,
                                "周杰?"},
                      TRoomCase{"Cp1252OneByteLetters",
                                {TCodePage::Cp1252, false},
                                TId3v1Field::Artist,
                                "Mötley Crüe",
                                11,
                                30,
                                false,
                                false,
                                "Mötley Crüe"},
                      // GBK's bytes of 戮 are UTF-8's ¾, which a load would show.
                      TRoomCase{"ReadsBackAsOtherText", kGbk, TId3v1Field::Title, "戮", 2, 30, false, false, "¾", true},
                      TRoomCase{"GenreHasNoRoom", kGbk, TId3v1Field::Genre, "Rock", 0, 0, false, false, "Rock"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(LegacyTextTest, APlaylistThatIsNotUtf8IsReadInTheSettingsCodePage) {
    const std::string big5 = "\xA9\x50\xAA\x4E\xAD\xDB.mp3\n";  // 周杰倫.mp3
    ASSERT_TRUE(SetLegacyEncodingByName("big5"));
    EXPECT_EQ(PlaylistText(big5, false), "周杰倫.mp3\n");
    // With auto no code page is named, and the same bytes must still come out as Big5.
    ASSERT_TRUE(SetLegacyEncodingByName("auto"));
    EXPECT_EQ(PlaylistText(big5, false), "周杰倫.mp3\n");
    ASSERT_TRUE(SetLegacyEncodingByName("gbk"));
    EXPECT_EQ(PlaylistText("\xD6\xDC.mp3", false), "周.mp3");
    // With true as second argument, UTF-8 text comes back unchanged although the setting is still
    // GBK.
    EXPECT_EQ(PlaylistText("周.mp3", true), "周.mp3");
}

TEST_F(LegacyTextTest, NamesSetTheSettingAndUnknownOnesChangeNothing) {
    ASSERT_TRUE(SetLegacyEncodingByName("big5"));
    EXPECT_EQ(LegacyEncodingInUse(), "big5");
    EXPECT_FALSE(SetLegacyEncodingByName("klingon"));
    EXPECT_EQ(LegacyEncodingInUse(), "big5");
    // Each listed name must be accepted and then reported unchanged, so a choice can be stored by
    // its name and set again.
    for (const TLegacyEncodingChoice& choice : LegacyEncodingChoices()) {
        ASSERT_TRUE(SetLegacyEncodingByName(choice.Name)) << choice.Name;
        EXPECT_EQ(LegacyEncodingInUse(), choice.Name);
    }
    EXPECT_EQ(LegacyEncodingChoices().front().Name, "gbk");
    EXPECT_EQ(CodePageCaption(TCodePage::Cp950), "繁體中文 Big5");
}

// Changing the setting reads the list again: the rows show the new decoding,
// also of records the cache held.
TEST_F(LegacyTextTest, ChangingTheSettingRereadsTheList) {
    TTempDir dir;
    const std::string big5 = dir / "big5.mp3";
    const std::string ascii = dir / "ascii.mp3";
    // The six title bytes are 七里香 in Big5, two bytes for each character.
    testing::WriteBytes(big5, testing::Frames({}, 4) + testing::Id3v1("\xA4\x43\xA8\xBD\xAD\xBB", "A"));
    testing::WriteBytes(ascii, testing::Frames({}, 4) + testing::Id3v1("Plain", "A"));
    TApplication app;
    // GBK is set before the files are added, so the title is first decoded wrongly. Without this
    // step the change to Big5 might have nothing to correct.
    ASSERT_TRUE(app.SetLegacyEncoding("gbk").Empty());
    ASSERT_TRUE(app.AddPaths(std::vector<std::string>{big5, ascii}).Empty());
    app.SetFocusedRow(0);
    EXPECT_NE(app.ShowFocused().State.Text(TId3v1Field::Title), "七里香");

    const TReport report = app.SetLegacyEncoding("big5");
    EXPECT_TRUE(report.Empty()) << report.Text();
    EXPECT_EQ(app.List().CellText(0, colTitle), "七里香");
    // ASCII bytes mean the same in both code pages, so this row must survive the second reading
    // unchanged.
    EXPECT_EQ(app.List().CellText(1, colTitle), "Plain");
    EXPECT_EQ(app.ShowFocused().State.Text(TId3v1Field::Title), "七里香");
    EXPECT_EQ(app.FocusedId3v1Shape().CodePage, TCodePage::Cp950);

    // An unknown name gives one report item and leaves the Big5 setting in place.
    const TReport unknown = app.SetLegacyEncoding("ebcdic");
    ASSERT_EQ(unknown.Items().size(), 1u);
    EXPECT_EQ(LegacyEncodingInUse(), "big5");
}

TEST_F(LegacyTextTest, AFileGoneMeanwhileIsReportedAndTheOthersAreRead) {
    TTempDir dir;
    const std::string gone = dir / "gone.mp3";
    const std::string kept = dir / "kept.mp3";
    testing::WriteBytes(gone, testing::Frames({}, 4) + testing::Id3v1("x"));
    testing::WriteBytes(kept, testing::Frames({}, 4) + testing::Id3v1("\xA4\x43\xA8\xBD\xAD\xBB"));
    TApplication app;
    ASSERT_TRUE(app.AddPaths(std::vector<std::string>{gone, kept}).Empty());
    // Removed after it was added, so the row exists but its file cannot be read again.
    std::filesystem::remove(gone);
    const TReport report = app.SetLegacyEncoding("big5");
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Path, gone);
    // The kept file is still row 1, so the row of the missing file stays in the list and does not
    // shift the others. The new encoding applies despite the failure.
    EXPECT_EQ(app.List().CellText(1, colTitle), "七里香");
}

TEST_F(LegacyTextTest, TheBatchListsTheFilesWhoseId3v1ValuesDidNotFit) {
    TTempDir dir;
    std::vector<std::string> paths;
    for (const char* name : {"a.mp3", "b.mp3"}) {
        paths.push_back(dir / name);
        testing::WriteBytes(paths.back(), testing::Frames({}, 4) + testing::Id3v1("t"));
    }
    TApplication app;
    ASSERT_TRUE(app.SetLegacyEncoding("gbk").Empty());
    ASSERT_TRUE(app.AddPaths(paths).Empty());
    // Only this row's check is set, which is why the report below names the first path and not the
    // second.
    app.List().SetCheckValue(0, 1);
    const auto settings = [](std::string artist) {
        // The inner lambda holds its own copy of artist, because it is called after the outer one
        // has returned and its parameter is gone.
        return [artist] {
            TBatchSettings s;
            s.ID3v1 = TBatchTagAction::Save;
            s.Field(TId3v1Field::Artist) = {true, artist};
            return s;
        };
    };
    // 아이유 has no GBK form: saved, and listed (not a failure).
    TReport report = app.Batch(settings("아이유"), nullptr);
    EXPECT_TRUE(report.Empty()) << report.Text();
    EXPECT_EQ(report.Id3v1Cut(), std::vector<std::string>{paths[0]});
    // An ID3v1 block is the last 128 bytes of a file. Its 3-byte marker and 30-byte title put the
    // artist at offset 33, and 128 - 33 = 95 bytes before the end.
    EXPECT_EQ(testing::ReadBytes(paths[0]).substr(testing::ReadBytes(paths[0]).size() - 95, 3), "???");

    // This artist takes 6 bytes in GBK and fits, so the list must be empty and carry nothing over
    // from the first batch.
    report = app.Batch(settings("周杰伦"), nullptr);
    EXPECT_TRUE(report.Id3v1Cut().empty());
}

}  // namespace
}  // namespace varnel::core
