/*
 * Tests reading and writing M3U playlists, from single lines up to whole lists of tracks.
 * Table-driven cases cover how playlist text is split into paths, how its bytes are decoded, and
 * how an information line is worded. The fixture's tests then go through real files in a temporary
 * folder: they write MP3 files and playlists there, export or import through a track list and a
 * shared cache, and compare the resulting bytes, rows and reported problems. Paths that cannot be
 * used end up in the report while the rest of the work goes on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ListCommands.h"
#include "core/M3uPlaylist.h"
#include "core/Messages.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;
using testing::WriteTagged;

// Text is already decoded, and Paths is what it yields in the order of its lines, without a look
// at the disk.
struct TParseCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Paths;
};

class ParsePlaylistTest : public ::testing::TestWithParam<TParseCase> {};

// The second argument is the playlist's folder with its final slash. It is put before relative
// entries as plain text, so "../d.mp3" becomes "/list/../d.mp3" and is not shortened at this
// stage.
TEST_P(ParsePlaylistTest, Reads) { EXPECT_EQ(ParsePlaylist(GetParam().Text, "/list/"), GetParam().Paths); }

// A line of nothing but blanks is skipped, yet blanks around a name are kept since a file name may
// contain them. That is why " /m/a.mp3 " counts as relative: it begins with a blank, not a slash.
// The header and the information lines are optional, and a lone CR ends a line just as LF and CRLF
// do.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsePlaylistTest,
    ::testing::Values(
        TParseCase{
            "CrLf", "#EXTM3U\r\n#EXTINF:1,a\r\n/m/a.mp3\r\n#EXTINF:2,b\r\n/m/b.mp3\r\n", {"/m/a.mp3", "/m/b.mp3"}},
        TParseCase{"LfOnly", "#EXTM3U\n#EXTINF:1,a\n/m/a.mp3\n#EXTINF:2,b\n/m/b.mp3", {"/m/a.mp3", "/m/b.mp3"}},
        TParseCase{"LoneCr", "#EXTM3U\r#EXTINF:1,a\r/m/a.mp3\r", {"/m/a.mp3"}},
        TParseCase{"BlankLines",
                   "#EXTM3U\n\n#EXTINF:1,a\n/m/a.mp3\n\n \t\n#EXTINF:2,b\n/m/b.mp3\n\n",
                   {"/m/a.mp3", "/m/b.mp3"}},
        TParseCase{"NoHeader", "#EXTINF:1,a\n/m/a.mp3\n", {"/m/a.mp3"}},
        TParseCase{"LowerCaseHeader", "#extm3u\n#EXTINF:1,a\n/m/a.mp3\n", {"/m/a.mp3"}},
        TParseCase{"PlainPathsOnly", "/m/a.mp3\n/m/b.mp3\n", {"/m/a.mp3", "/m/b.mp3"}},
        TParseCase{"SomeEntriesWithoutInformationLine",
                   "#EXTM3U\n/m/a.mp3\n#EXTINF:2,b\n/m/b.mp3\n/m/c.mp3\n",
                   {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}},
        TParseCase{"RelativePathsInThePlaylistsFolder",
                   "#EXTM3U\nb.mp3\nsub/c.mp3\n../d.mp3\n",
                   {"/list/b.mp3", "/list/sub/c.mp3", "/list/../d.mp3"}},
        TParseCase{"CommentsAndOtherDirectives",
                   "#EXTM3U\n# made by hand\n#PLAYLIST:x\n#EXTINF:1,a\n/m/歌.mp3\n",
                   {"/m/歌.mp3"}},
        TParseCase{"MarkupInANameIsPartOfIt",
                   "/m/a&gt;b&nbsp;.mp3\n<b>x.mp3</b>\n",
                   {"/m/a&gt;b&nbsp;.mp3", "/list/<b>x.mp3</b>"}},
        TParseCase{"BlanksInANameArePartOfIt", " /m/a.mp3 \n", {"/list/ /m/a.mp3 "}},
        TParseCase{"HeaderOnly", "#EXTM3U\r\n", {}}, TParseCase{"Empty", "", {}}),
    [](const auto& p) { return std::string(p.param.Name); });

struct TTextCase {
    const char* Name;
    std::string Bytes;
    // Set for the .m3u8 kind, where bytes that are not valid UTF-8 are left as they are instead of
    // being read in the legacy code page.
    bool Utf8Only;
    std::string Text;
};

class PlaylistTextTest : public ::testing::TestWithParam<TTextCase> {};

TEST_P(PlaylistTextTest, Decodes) { EXPECT_EQ(PlaylistText(GetParam().Bytes, GetParam().Utf8Only), GetParam().Text); }

// The bytes B8 E8 are the test of both modes: they are not valid UTF-8, so they become 歌 when the
// legacy code page is allowed and stay untouched when it is not. The byte-order mark is dropped
// either way.
INSTANTIATE_TEST_SUITE_P(Cases, PlaylistTextTest,
                         ::testing::Values(TTextCase{"ByteOrderMarkDropped", "\xEF\xBB\xBF#EXTM3U\n/m/歌.mp3\n", false,
                                                     "#EXTM3U\n/m/歌.mp3\n"},
                                           TTextCase{"ValidUtf8Kept", "/m/歌.mp3", false, "/m/歌.mp3"},
                                           TTextCase{"LegacyCodePage", "/m/\xB8\xE8.mp3", false, "/m/歌.mp3"},
                                           TTextCase{"M3u8IsUtf8Only", "\xEF\xBB\xBF/m/\xB8\xE8.mp3", true,
                                                     "/m/\xB8\xE8.mp3"}),
                         [](const auto& p) { return std::string(p.param.Name); });

// The separator stays when the singer or the title is missing; the file name stands in when both
// are. That name keeps its extension and is cut to 30 bytes: 26 letters and "0123" fill them
// exactly.
TEST(PlaylistInfoLine, Forms) {
    EXPECT_EQ(PlaylistInfoLine(245, "Singer", "Song", "/m/x.mp3"), "#EXTINF:245,Singer - Song");
    EXPECT_EQ(PlaylistInfoLine(245, "", "Song", "/m/x.mp3"), "#EXTINF:245, - Song");
    EXPECT_EQ(PlaylistInfoLine(245, "Singer", "", "/m/x.mp3"), "#EXTINF:245,Singer - ");
    EXPECT_EQ(PlaylistInfoLine(0, "", "", "/m/short.mp3"), "#EXTINF:0,short.mp3");
    EXPECT_EQ(PlaylistInfoLine(3, "", "", "/m/abcdefghijklmnopqrstuvwxyz0123456789.mp3"),
              "#EXTINF:3,abcdefghijklmnopqrstuvwxyz0123");
    // 10 three-byte characters = 30 bytes fit; the 11th is not split.
    EXPECT_EQ(PlaylistInfoLine(3, "", "", "/m/一二三四五六七八九十百.mp3"), "#EXTINF:3,一二三四五六七八九十");
    // The letter and nine characters take 1 + 9 * 3 = 28 bytes. A tenth character would need 31,
    // so the name ends short of the limit.
    EXPECT_EQ(PlaylistInfoLine(3, "", "", "/m/a一二三四五六七八九十.mp3"), "#EXTINF:3,a一二三四五六七八九");
}

class M3uFilesTest : public ::testing::Test {
protected:
    std::vector<std::string> Paths(const TTrackList& list) const {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < list.RowCount(); ++i) paths.push_back(list.Path(i));
        return paths;
    }
    // Declared first and therefore destroyed last, after the list and the cache that were filled
    // from its files.
    TTempDir Dir;
    TTrackList List;
    TMp3Cache Cache;
};

// The files are deliberately not in alphabetical order, so a list that sorted them on the way out
// or in would fail. They also cover three forms of information line: singer and title, title
// alone, and the file name for a song without tags.
TEST_F(M3uFilesTest, ExportThenImportGivesTheSameRows) {
    const std::vector<std::string> files = {Dir / "b 歌.mp3", Dir / "a.mp3", Dir / "c.mp3"};
    WriteTagged(files[0], "歌手", "歌名");
    WriteTagged(files[1], "", "Only title");
    testing::WriteMp3(files[2]);
    AddPaths(List, Cache, files);
    ASSERT_TRUE(ExportList(List, Cache, Dir / "out.m3u").Empty());

    // One duration serves for the three entries, which relies on the test helpers writing audio of
    // equal length.
    const std::string duration = std::to_string(Cache.GetMp3(files[2]).Duration());
    EXPECT_EQ(ReadBytes(Dir / "out.m3u"), "#EXTM3U\r\n#EXTINF:" + duration + ",歌手 - 歌名\r\n" + files[0] +
                                              "\r\n#EXTINF:" + duration + ", - Only title\r\n" + files[1] +
                                              "\r\n#EXTINF:" + duration + ",c.mp3\r\n" + files[2] + "\r\n");

    TTrackList imported;
    EXPECT_TRUE(ImportList(imported, Cache, Dir / "out.m3u").Empty());
    EXPECT_EQ(Paths(imported), files);
    // Paths are compared above; this compares the remaining cells from the title on, so that an
    // imported row shows the same as the one exported.
    for (std::size_t row = 0; row < imported.RowCount(); ++row)
        for (int column = colTitle; column < kColumnCount; ++column)
            EXPECT_EQ(imported.CellText(row, column), List.CellText(row, column));
}

// A name that is not UTF-8 (GBK bytes, as archives from Windows hold) is
// written as its bytes and found by them again, though its GBK reading names
// another file; a line is decoded only when its bytes name no file, and each
// line by itself.
TEST_F(M3uFilesTest, NamesThatAreNotUtf8AreFoundByTheirBytes) {
    const std::string gbk = Dir / "\xB8\xE8.mp3";
    const std::string utf8 = Dir / "歌.mp3";
    WriteTagged(gbk, "", "");
    WriteTagged(utf8, "", "");
    const std::vector<std::string> files = {gbk, utf8};
    AddPaths(List, Cache, files);
    // Both extensions are tried because .m3u8 promises UTF-8, and even there the name must be
    // written as its raw bytes.
    for (const char* name : {"out.m3u", "out.m3u8"}) {
        ASSERT_TRUE(ExportList(List, Cache, Dir / name).Empty());
        EXPECT_NE(ReadBytes(Dir / name).find("\r\n" + gbk + "\r\n"), std::string::npos);
        TTrackList imported;
        EXPECT_TRUE(ImportList(imported, Cache, Dir / name).Empty()) << name;
        EXPECT_EQ(Paths(imported), files) << name;
    }
    testing::WriteMp3(Dir / "c 歌.mp3");
    // The first line names the GBK file by its bytes and is not decoded. The second names no file
    // as it stands, so it is decoded and finds "c 歌.mp3". The third is UTF-8 for that same file
    // and adds no second row, which leaves two rows from three lines.
    WriteBytes(Dir / "mixed.m3u", "\xB8\xE8.mp3\nc \xB8\xE8.mp3\nc 歌.mp3\n");
    TTrackList imported;
    EXPECT_TRUE(ImportList(imported, Cache, Dir / "mixed.m3u").Empty());
    EXPECT_EQ(Paths(imported), (std::vector<std::string>{gbk, Dir / "c 歌.mp3"}));
}

TEST_F(M3uFilesTest, ExportOfAnEmptyListAndOfAnUnloadableRow) {
    EXPECT_TRUE(ExportList(List, Cache, Dir / "empty.m3u").Empty());
    EXPECT_EQ(ReadBytes(Dir / "empty.m3u"), "#EXTM3U\r\n");

    const std::string gone = Dir / "gone.mp3";
    WriteTagged(gone, "Singer", "Song");
    AddPaths(List, Cache, {&gone, 1});
    std::filesystem::remove(gone);  // the stale record is loaded afresh, and that fails
    // The failure is reported but the entry is still written, with the singer and title the row
    // holds and a duration of 0.
    const TReport report = ExportList(List, Cache, Dir / "out.m3u");
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Path, gone);
    EXPECT_EQ(ReadBytes(Dir / "out.m3u"), "#EXTM3U\r\n#EXTINF:0,Singer - Song\r\n" + gone + "\r\n");

    // The removed song is reported again, and the playlist itself is the second item because its
    // folder does not exist.
    EXPECT_EQ(ExportList(List, Cache, Dir / "no/such/folder.m3u").Items().size(), 2u);
}

TEST_F(M3uFilesTest, ExportWritesTheShownValues) {
    testing::TMp3Recipe v2Only;
    v2Only.V2 = {{"TPE1", "歌手2"}, {"TIT2", "Title2"}};
    // Copied from v2Only so that both tags are present with different titles. The ID3v1 title
    // wins, giving "Title1", while the singer missing from ID3v1 comes from ID3v2.
    testing::TMp3Recipe mixed = v2Only;
    mixed.HasV1 = true;
    mixed.V1.Title = "Title1";
    const std::vector<std::string> files = {Dir / "v2.mp3", Dir / "mixed.mp3", Dir / "v1.mp3"};
    testing::WriteMp3(files[0], v2Only);
    testing::WriteMp3(files[1], mixed);
    WriteTagged(files[2], "Singer", "Song");
    AddPaths(List, Cache, files);
    ASSERT_TRUE(ExportList(List, Cache, Dir / "out.m3u").Empty());
    const std::string d = std::to_string(Cache.GetMp3(files[0]).Duration());
    EXPECT_EQ(ReadBytes(Dir / "out.m3u"), "#EXTM3U\r\n#EXTINF:" + d + ",歌手2 - Title2\r\n" + files[0] +
                                              "\r\n#EXTINF:" + d + ",歌手2 - Title1\r\n" + files[1] +
                                              "\r\n#EXTINF:" + d + ",Singer - Song\r\n" + files[2] + "\r\n");
}

// Playlists as other programs write them: a byte-order mark, no header, no
// information lines, relative paths, the legacy code page, names that look
// like markup.
TEST_F(M3uFilesTest, ImportReadsPlaylistsOfOtherPrograms) {
    std::filesystem::create_directory(Dir / "sub");
    const std::vector<std::string> files = {Dir / "a&gt;b&nbsp;.mp3", Dir / "sub/歌.mp3", Dir / "c.mp3"};
    for (const std::string& file : files) testing::WriteMp3(file);
    // The byte-order mark is a literal of its own because the "a" after it is a hex digit and
    // would be read as part of the last escape.
    WriteBytes(Dir / "utf8.m3u8",
               "\xEF\xBB\xBF"
               "a&gt;b&nbsp;.mp3\r\n" +
                   files[1] + "\r\nmissing.mp3\r\n");
    // Entries are resolved from the playlist's own folder: the first is sub/歌.mp3, which utf8.m3u8
    // has already added, and "../c.mp3" is listed in its shortened form as c.mp3 beside sub.
    WriteBytes(Dir / "sub/legacy.m3u", "#EXTM3U\n#EXTINF:1,\xB8\xE8\n\xB8\xE8.mp3\n../c.mp3\n");
    WriteBytes(Dir / "empty.m3u", "#EXTM3U\r\n");

    const std::vector<std::string> chosen = {Dir / "utf8.m3u8", Dir / "sub/legacy.m3u", Dir / "empty.m3u"};
    const TReport report = ImportLists(List, Cache, chosen);
    EXPECT_EQ(Paths(List), (std::vector<std::string>{files[0], files[1], files[2]}));
    // The song named by two playlists is passed over without a word. The missing file is reported
    // under the path it resolved to, and the playlist with nothing but a header under its own.
    ASSERT_EQ(report.Items().size(), 2u) << report.Text();
    EXPECT_EQ(report.Items()[0].Path, Dir / "missing.mp3");
    EXPECT_EQ(report.Items()[1], (TReportItem{Dir / "empty.m3u", Cause(TMessage::PlaylistNamesNoFile)}));
    EXPECT_EQ(Worded(report.Items()[1].Reason, TLanguage::Chinese), "播放列表中没有文件");
}

// The extension must fit in either letter case, the path must not be a folder, and the content
// counts as well: MP3 data named song.m3u is refused, while an empty .m3u is accepted.
TEST_F(M3uFilesTest, WhatCountsAsAPlaylistFile) {
    std::filesystem::create_directory(Dir / "folder.m3u");
    testing::WriteMp3(Dir / "song.mp3");
    testing::WriteMp3(Dir / "song.m3u");
    WriteBytes(Dir / "list.M3U8", "#EXTM3U\r\n#EXTINF:1,歌\r\n/m/歌.mp3\r\n");
    WriteBytes(Dir / "list.txt", "/m/a.mp3\n");
    WriteBytes(Dir / "empty.m3u", "");
    EXPECT_FALSE(IsPlaylistFile(Dir / "folder.m3u"));
    EXPECT_FALSE(IsPlaylistFile(Dir / "song.mp3"));
    EXPECT_FALSE(IsPlaylistFile(Dir / "song.m3u"));
    EXPECT_TRUE(IsPlaylistFile(Dir / "list.M3U8"));
    EXPECT_FALSE(IsPlaylistFile(Dir / "list.txt"));
    EXPECT_TRUE(IsPlaylistFile(Dir / "empty.m3u"));
}

TEST_F(M3uFilesTest, ImportPassesOverMissingFilesAndDuplicates) {
    const std::string a = Dir / "a.mp3";
    const std::string c = Dir / "c.mp3";
    WriteTagged(a, "A", "a");
    WriteTagged(c, "C", "c");
    WriteBytes(Dir / "list.m3u", "#EXTM3U\r\n#EXTINF:1,x\r\n" + a + "\r\n#EXTINF:1,x\r\n" + Dir / "missing.mp3" +
                                     "\r\n#EXTINF:1,x\r\n" + c + "\r\n#EXTINF:1,x\r\n" + a + "\r\n");
    WriteBytes(Dir / "second.M3U", "#EXTM3U\n#EXTINF:1,x\n" + c + "\n");
    // The file it names does not exist, so reading other.txt as a playlist would show up as one
    // more reported item.
    WriteBytes(Dir / "other.txt", "#EXTM3U\n#EXTINF:1,x\n" + Dir / "other.mp3" + "\n");

    const std::vector<std::string> chosen = {Dir / "list.m3u", Dir / "other.txt", Dir / "second.M3U",
                                             Dir / "absent.m3u"};
    // Songs already listed are skipped silently, whether repeated within list.m3u or named again
    // by second.M3U. The .txt file is passed over in silence too, but a playlist that cannot be
    // found is reported.
    const TReport report = ImportLists(List, Cache, chosen);
    EXPECT_EQ(Paths(List), (std::vector<std::string>{a, c}));
    ASSERT_EQ(report.Items().size(), 2u);
    EXPECT_EQ(report.Items()[0].Path, Dir / "missing.mp3");
    EXPECT_EQ(report.Items()[1].Path, Dir / "absent.m3u");
}

}  // namespace
}  // namespace varnel::core
