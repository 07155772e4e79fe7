#include <gtest/gtest.h>

#include <string>

#include "tags/CodePage.h"
#include "tags/Mp3Classes.h"
#include "tests/support/TestFiles.h"

// Bytes are written as runs of literals, one run per value; the formatter
// would split them at every boundary between two literals.
// clang-format off
namespace varnel::tags {
namespace {

using namespace testing;

// Sets the process's legacy encoding for one test and puts the old one back.
class TSettingScope {
public:
    explicit TSettingScope(TLegacyEncoding setting) : Old_(CurrentLegacyEncoding()) { SetLegacyEncoding(setting); }
    ~TSettingScope() { SetLegacyEncoding(Old_); }
    TSettingScope(const TSettingScope&) = delete;
    TSettingScope& operator=(const TSettingScope&) = delete;

private:
    TLegacyEncoding Old_;
};

const Bytes kAudio = Frames(TFrameFields{}, 4);

struct TFileCase {
    const char* Name;
    TLegacyEncoding Setting;
    Bytes TitleBytes;   // in the ID3v1 title and in an encoding-0 TIT2 frame
    std::string Title;  // as the record shows it
    std::string NewArtist;  // written to both tags
    Bytes ArtistBytes;      // the ID3v1 artist then holds
};

void PrintTo(const TFileCase& c, std::ostream* os) { *os << c.Name; }

class LegacyFile : public ::testing::TestWithParam<TFileCase> {};

// Loading decodes both tags' legacy bytes under the setting; saving after a
// change of another value keeps the title's bytes in both tags as they were
// and writes the new ID3v1 value in the setting's code page.
TEST_P(LegacyFile, ReadsUnderTheSettingAndKeepsUntouchedBytes) {
    const TFileCase& c = GetParam();
    const TSettingScope scope(c.Setting);
    TTempDir dir;
    const Bytes frame = Frame23("TIT2", Text(0, c.TitleBytes));
    const std::string path = dir.Write("a.mp3", Id3v2(3, frame, 64) + kAudio + Id3v1(c.TitleBytes, "Old", "", "", "c"));
    TMp3 mp3(path);
    EXPECT_EQ(mp3.Title(), c.Title);
    EXPECT_EQ(mp3.Title2(), c.Title);

    mp3.SetArtist(c.NewArtist);
    mp3.SetArtist2(c.NewArtist);
    mp3.SaveID3v1();
    mp3.SaveID3v2();
    const Bytes bytes = ReadBytes(path);
    const Bytes block = bytes.substr(bytes.size() - 128);
    EXPECT_EQ(block.substr(3, 30), Id3v1(c.TitleBytes).substr(3, 30));
    EXPECT_EQ(block.substr(33, 30), Id3v1("", c.ArtistBytes).substr(33, 30));
    EXPECT_NE(bytes.find(frame), Bytes::npos) << "the TIT2 frame was not kept byte for byte";

    const TMp3 again(path);
    EXPECT_EQ(again.Title(), c.Title);
    EXPECT_EQ(again.Artist2(), c.NewArtist);
}

constexpr TLegacyEncoding kGbk{TCodePage::Cp936, false};
constexpr TLegacyEncoding kAuto{TCodePage::Cp936, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyFile,
    ::testing::Values(
        TFileCase{"Gbk", kGbk, "\xD6\xDC\xBD\xDC\xC2\xD7", "周杰伦", "王菲", "\xCD\xF5\xB7\xC6"},
        TFileCase{"Gb18030", {TCodePage::Gb18030, false}, "a\x95\x32\x82\x36", "a𠀀", "𠀀", "\x95\x32\x82\x36"},
        TFileCase{"Big5", {TCodePage::Cp950, false}, "\xA4\x43\xA8\xBD\xAD\xBB", "七里香", "周杰倫",
                  "\xA9\x50\xAA\x4E\xAD\xDB"},
        TFileCase{"ShiftJis", {TCodePage::Cp932, false}, "\x82\xB3\x82\xAD\x82\xE7", "さくら", "初音ミク",
                  "\x8F\x89\x89\xB9\x83\x7E\x83\x4E"},
        TFileCase{"Cp949", {TCodePage::Cp949, false}, "\xBC\xD2\xB3\xE0\xBD\xC3\xB4\xEB", "소녀시대", "아이유",
                  "\xBE\xC6\xC0\xCC\xC0\xAF"},
        TFileCase{"Cp1252", {TCodePage::Cp1252, false}, "M\xF6tley Cr\xFC" "e", "Mötley Crüe", "Beyoncé",
                  "Beyonc\xE9"},
        // A character the code page lacks becomes "?".
        TFileCase{"Cp1252LacksHanzi", {TCodePage::Cp1252, false}, "Bj\xF6rk", "Björk", "王菲 & Björk",
                  "?? & Bj\xF6rk"},
        // UTF-8 in a legacy field is shown as UTF-8 under any setting, and kept.
        TFileCase{"Utf8UnderGbk", kGbk, "\xE5\x91\xA8\xE6\x9D\xB0\xE4\xBC\xA6", "周杰伦", "王菲", "\xCD\xF5\xB7\xC6"},
        TFileCase{"Utf8UnderCp1252", {TCodePage::Cp1252, false}, "Beyonc\xC3\xA9", "Beyoncé", "Björk", "Bj\xF6rk"},
        // With 自动 a changed value goes in the code page the block was found in.
        TFileCase{"AutoBig5Block", kAuto, "\xA4\x43\xA8\xBD\xAD\xBB", "七里香", "周杰倫", "\xA9\x50\xAA\x4E\xAD\xDB"},
        TFileCase{"AutoShiftJisBlock", kAuto, "\x82\xB3\x82\xAD\x82\xE7", "さくら", "初音ミク",
                  "\x8F\x89\x89\xB9\x83\x7E\x83\x4E"},
        TFileCase{"AutoGbkBlock", kAuto, "\xB5\xCB\xC0\xF6\xBE\xFD", "邓丽君", "王菲", "\xCD\xF5\xB7\xC6"},
        TFileCase{"AutoAsciiBlockWritesGbk", kAuto, "Title", "Title", "王菲", "\xCD\xF5\xB7\xC6"}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace varnel::tags
