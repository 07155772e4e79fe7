/*
 * Tests the export of song covers in two layers: a table of cases for the path ExportPathFor picks
 * for one picture, then whole ExportCovers runs over songs built in a temporary folder. Each song
 * made by Song carries its image in an ID3v2.3 APIC frame, so the bytes a cover should have can be
 * read back from the song. A run is judged by the map from song to cover that it fills, by its
 * report, and by what lies in the folder afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/CoverCommands.h"
#include "core/Messages.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using namespace testing;
using namespace std::string_literals;

tags::TPicture Picture(const std::string& mime, const Bytes& data) { return {tags::kFrontCover, mime, "", data}; }

// The kind is the argument of the message, so comparing causes also checks that the refusal names
// the right kind of picture.
TCause NotOf(std::string kind) { return Cause(TMessage::ExtensionNotOfPicture, std::move(kind)); }

struct TPathCase {
    const char* Name;
    tags::TPicture Picture;
    std::string Out;
    TExportPath Expected;
};

// An extension is added only where the file name has none: the dot in "a.d/x" belongs to the
// folder, and the leading dot of ".cover" starts a hidden name, so these become "a.d/x.jpg" and
// ".cover.png". A refused case expects the path back as it was given, together with the refusal.
std::vector<TPathCase> PathCases() {
    const tags::TPicture jpeg = Picture("image/jpeg", JpegImage(4, 4));
    const tags::TPicture png = Picture("image/png", PngImage(4, 4));
    // The s suffix keeps all ten bytes; without it the string would end at the first \0, after
    // seven.
    const tags::TPicture gif = Picture("image/gif", "GIF89a\x01\0\x01\0"s);
    // In ID3v2 the MIME type "-->" marks a picture whose data is a link, so there are no image
    // bytes to tell a kind from.
    const tags::TPicture link = Picture("-->", "http://example.org/cover.jpg");
    return {
        {"JpegAsJpg", jpeg, "a/x.jpg", {"a/x.jpg", {}}},
        {"JpegAsJpegInCapitals", jpeg, "x.JPEG", {"x.JPEG", {}}},
        {"JpegWithoutExtension", jpeg, "a.d/x", {"a.d/x.jpg", {}}},
        {"PngWithoutExtension", png, "x", {"x.png", {}}},
        {"HiddenNameHasNoExtension", png, ".cover", {".cover.png", {}}},
        {"JpegAsPng", jpeg, "x.png", {"x.png", NotOf("JPEG")}},
        {"PngAsJpg", png, "x.jpg", {"x.jpg", NotOf("PNG")}},
        {"BytesOverTheMimeType", Picture("image/png", JpegImage(4, 4)), "x.png", {"x.png", NotOf("JPEG")}},
        {"OtherImageByItsMimeType", gif, "x", {"x.gif", {}}},
        {"OtherImageAsJpg", gif, "x.jpg", {"x.jpg", NotOf("GIF")}},
        {"UnknownKindAsGiven", link, "x.txt", {"x.txt", {}}},
    };
}

class ExportPath : public ::testing::TestWithParam<TPathCase> {};

TEST_P(ExportPath, FitsThePicture) {
    const TExportPath got = ExportPathFor(GetParam().Picture, GetParam().Out);
    EXPECT_EQ(got.Path, GetParam().Expected.Path);
    EXPECT_EQ(got.Refusal, GetParam().Expected.Refusal);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportPath, ::testing::ValuesIn(PathCases()),
                         [](const auto& param) { return std::string(param.param.Name); });

// The MIME type follows the image's first bytes, so the tag agrees with the PNG and JPEG images
// used here. The name may hold folders, which are created first.
std::string Song(const TTempDir& dir, const std::string& name, const Bytes& image) {
    std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
    const std::string mime = image.starts_with("\x89PNG") ? "image/png" : "image/jpeg";
    return dir.Write(name, Id3v2(3, Frame23("APIC", ApicContent(0, mime, 3, "", image))) + NoisyFrames(4));
}

TEST(ExportCovers, OneFilePerSongNamedAfterItAndNothingWrittenOver) {
    TTempDir dir;
    const Bytes red = JpegImage(10, 10), blue = PngImage(20, 20), green = JpegImage(30, 30);
    const std::vector<std::string> songs = {
        Song(dir, "a/01.mp3", red),
        Song(dir, "b/01.mp3", blue),
        Song(dir, "c/01.mp3", green),
        Song(dir, "c/Song.mp3", red),
        Song(dir, "d/Hit.mp3", red),
        Song(dir, "e/HIT.mp3", green),
        dir.Write("none.mp3", NoisyFrames(4)),
        dir / "gone.mp3",
    };
    std::filesystem::create_directory(dir / "out");
    // Planted before the run under the name that songs[3] would get, so that cover has to move on
    // to "Song(1).jpg".
    const std::string other = dir.Write("out/Song.jpg", "someone else's");
    std::unordered_map<std::string, std::string> written;
    const TReport report = ExportCovers(songs, dir / "out", written);

    const std::string out = dir / "out/";
    // songs[0] and songs[2] both ask for "01.jpg" with different images, so the later one is
    // numbered; songs[1] is a PNG and keeps "01.png".
    const std::unordered_map<std::string, std::string> expected = {
        {songs[0], out + "01.jpg"},
        {songs[1], out + "01.png"},
        {songs[2], out + "01(1).jpg"},
        {songs[3], out + "Song(1).jpg"},
        {songs[4], out + "Hit.jpg"},
        // Spelled in other letter cases, one name on a file system that ignores them.
        {songs[5], out + "HIT(1).jpg"},
    };
    EXPECT_EQ(written, expected);
    for (const auto& [song, cover] : expected) EXPECT_EQ(ReadBytes(cover), tags::ReadPictures(song)[0].Data) << song;
    EXPECT_EQ(ReadBytes(other), "someone else's");
    ASSERT_EQ(report.Items().size(), 2u);
    EXPECT_EQ(report.Items()[0], (TReportItem{songs[6], Cause(TMessage::NoPicture)}));
    EXPECT_EQ(report.Items()[1].Path, songs[7]);

    // A second run finds its covers where the first put them and writes nothing.
    const auto stamp = std::filesystem::last_write_time(out + "01(1).jpg");
    // A fresh map, so the second run has to fill it from the covers it finds.
    std::unordered_map<std::string, std::string> again;
    EXPECT_EQ(ExportCovers(songs, dir / "out", again).Items().size(), 2u);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(std::filesystem::last_write_time(out + "01(1).jpg"), stamp);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // In byte order "(" sorts before "." and capitals before small letters. The list also shows
    // that the second run added no "(2)" copies.
    EXPECT_EQ(names, (std::vector<std::string>{"01(1).jpg", "01.jpg", "01.png", "HIT(1).jpg", "Hit.jpg", "Song(1).jpg",
                                               "Song.jpg"}));
}

TEST(ExportCovers, AStopEndsTheRunBeforeTheNextSong) {
    TTempDir dir;
    const std::vector<std::string> songs = {Song(dir, "a.mp3", JpegImage(4, 4)), Song(dir, "b.mp3", PngImage(4, 4))};
    TStopRequest stop;
    // Requested before the run starts, so the expected value holds 0 and the whole list of songs.
    stop.Request();
    std::unordered_map<std::string, std::string> written;
    const TReport report = ExportCovers(songs, dir.Path(), written, &stop);
    ASSERT_TRUE(report.Cancelled);
    EXPECT_EQ(*report.Cancelled, (TReport::TCancelled{0, songs}));
    EXPECT_TRUE(written.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "a.jpg"));
}

}  // namespace
}  // namespace varnel::core
