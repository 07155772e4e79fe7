// The repair of legacy bytes and mojibake on top of the detection: what is
// proposed for each kind of field, and that a confirmed change reaches the
// disk as Unicode while everything not confirmed keeps its bytes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/BatchEditor.h"
#include "core/FieldChange.h"
#include "core/ListCommands.h"
#include "core/TextRepair.h"
#include "tags/TextCodec.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using testing::Bytes;

// Raw bytes without any sign of their encoding. GBK and Big5 take two bytes per character here and
// UTF-8 three, so the detection has to decide on four to nine bytes.
const Bytes kGbk = "\xD6\xDC\xBD\xDC\xC2\xD7";               // 周杰伦
const Bytes kBig5 = "\xA9\x5D\xA6\xB1";                      // 夜曲
const Bytes kUtf8 = "\xE4\xB8\x83\xE9\x87\x8C\xE9\xA6\x99";  // 七里香
const Bytes kEucKr = "\xBB\xE7\xB6\xFB";                     // 사랑: no GBK form
const Bytes kBroken = "\xFF\xFE\x81";                        // no candidate reads it

// Encoding byte 1 declares UTF-16 with a byte-order mark. Legacy below uses 0, which declares
// Latin-1, and puts the bytes in unconverted, so the declaration is wrong for code page text.
Bytes Unicode(const std::string& utf8) { return testing::Text(1, tags::EncodeUtf16WithBom(utf8)); }
Bytes Legacy(const Bytes& bytes) { return testing::Text(0, bytes); }
// A comment frame holds the encoding byte, a three-letter language and an ended description, here
// empty, before its text. The length 5 is needed because the literal starts with a zero byte and
// would otherwise give an empty string.
Bytes LegacyComment(const Bytes& bytes) { return Bytes("\0chi\0", 5) + bytes; }

// Empty `frames` means no ID3v2 tag at all, and an empty `v1` no ID3v1 block, so a case can test
// one tag alone.
Bytes Mp3(const Bytes& frames, const std::optional<testing::TV1>& v1) {
    return (frames.empty() ? Bytes() : testing::Id3v2(3, frames)) + testing::Frames(testing::kPlainFrame, 8) +
           (v1 ? testing::Id3v1(*v1) : Bytes());
}

// The parts of a TFieldChange that a case fixes. WriteAnew is expected for legacy bytes in a
// Latin-1 frame, and not for ID3v1 fields or for frames already in Unicode.
struct TExpected {
    std::string Field;
    std::string New;
    std::string From;
    bool WriteAnew = false;
    bool operator==(const TExpected&) const = default;
};

// gtest finds this through the argument's namespace and prints readable text on a mismatch instead
// of a dump of the object's bytes.
void PrintTo(const TExpected& e, std::ostream* os) {
    *os << e.Field << "=" << e.New << " (" << e.From << (e.WriteAnew ? ", anew" : "") << ")";
}

struct TRepairCase {
    const char* Name;
    Bytes Frames;  // of a 2.3 tag
    std::optional<testing::TV1> V1;
    // Without a value the encoding is detected; with one, the fields are read in that encoding.
    std::optional<tags::TLegacyEncoding> From;
    std::vector<TExpected> Expected;
    // How many report items the proposal must carry, for text that was read but cannot be stored.
    std::size_t Reported = 0;
};

class TextRepairCaseTest : public ::testing::TestWithParam<TRepairCase> {};

TEST_P(TextRepairCaseTest, ProposesTheRepairOfEveryFieldReadWrong) {
    const TRepairCase& c = GetParam();
    testing::TTempDir dir;
    const std::string path = dir.Write("a.mp3", Mp3(c.Frames, c.V1));
    const std::string before = testing::ReadBytes(path);
    TTrackList list;
    TMp3Cache cache;
    ASSERT_TRUE(AddPaths(list, cache, std::vector<std::string>{path}).Empty());
    list.CheckAll();
    const TChangeProposal proposal = ProposeChecked(list, cache, TFieldSelection::All(), TextRepairRule({c.From}));
    std::vector<TExpected> got;
    for (const TFieldChange& change : proposal.Changes)
        got.push_back({std::string(change.Field.Name()), change.New, change.From, change.WriteAnew});
    // The vectors are compared whole, so the order of the proposed changes counts as well as their
    // content.
    EXPECT_EQ(got, c.Expected);
    EXPECT_EQ(proposal.Report.Items().size(), c.Reported);
    EXPECT_EQ(testing::ReadBytes(path), before);  // a proposal writes nothing
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TextRepairCaseTest,
    ::testing::Values(
        // GBK, the setting's code page: it reads right, and the ID3v1 tag keeps its legacy bytes.
        TRepairCase{"GbkId3v1ReadsRight", "", testing::TV1{kGbk}, std::nullopt, {}},
        // Right GBK names whose bytes other code pages read as their commonest
        // text: 老狼 is CP949's 일의, 唐朝 Big5's 昄陳, 谭咏麟 CP949's Hanja 肩擔播.
        TRepairCase{"GbkNamesThatOtherCodePagesReadStay",
                    "",
                    testing::TV1{"\xC0\xCF\xC0\xC7", "\xCC\xC6\xB3\xAF", "\xCC\xB7\xD3\xBD\xF7\xEB"},
                    std::nullopt,
                    {}},
        // 8집 alone reads about as well as GBK's 8笼; the tag as a whole is
        // Korean, and so is each of its values.
        TRepairCase{"Cp949TagReadAsAWhole",
                    testing::Frame23("TPE1", Legacy("\xC1\xB6\xBF\xEB\xC7\xCA")) +
                        testing::Frame23("TALB", Legacy("\x38\xC1\xFD")),
                    std::nullopt,
                    std::nullopt,
                    {{"Artist2", "조용필", "cp949", true}, {"Album2", "8집", "cp949", true}}},
        // 蘇芮's Big5 bytes are valid UTF-8 (Ĭͺ) and read as GBK's 默秃,
        // likelier alone: the rest of the tag is Big5, and so is it.
        TRepairCase{"Big5NameOfTheTagsCodePage",
                    "",
                    testing::TV1{"\xB0\x73\xA4\x7A\xAD\xD5\xBD\xE6\xB5\x4C", "\xC4\xAC\xCD\xBA"},
                    std::nullopt,
                    {{"Title", "酒干倘賣無", "big5"}, {"Artist", "蘇芮", "big5"}}},
        TRepairCase{"Big5Id3v1Detected", "", testing::TV1{kBig5}, std::nullopt, {{"Title", "夜曲", "big5"}}},
        TRepairCase{"Big5Id3v1NamedByFrom",
                    "",
                    testing::TV1{kBig5, kGbk},
                    tags::TLegacyEncoding{tags::TCodePage::Cp950, false},
                    {{"Title", "夜曲", "big5"}}},  // 周杰伦 of GBK would be 笚豌豐: it stays
        // Right here, but other programs read Latin-1: written anew as Unicode.
        TRepairCase{"GbkInLatin1Frame",
                    testing::Frame23("TIT2", Legacy(kGbk)),
                    std::nullopt,
                    std::nullopt,
                    {{"Title2", "周杰伦", "gbk", true}}},
        // An encoding byte no version names: the frame shows nothing and is
        // carried over as it is, so there is nothing to repair.
        TRepairCase{
            "UnknownEncodingByte", testing::Frame23("TIT2", testing::Text(4, kGbk)), std::nullopt, std::nullopt, {}},
        TRepairCase{"Big5InLatin1Frame",
                    testing::Frame23("TALB", Legacy(kBig5)),
                    std::nullopt,
                    std::nullopt,
                    {{"Album2", "夜曲", "big5", true}}},
        TRepairCase{"Utf8InLatin1Frame",
                    testing::Frame23("TPE1", Legacy(kUtf8)),
                    std::nullopt,
                    std::nullopt,
                    {{"Artist2", "七里香", "utf-8", true}}},
        TRepairCase{"GbkInLatin1Comment",
                    testing::Frame23("COMM", LegacyComment(kGbk)),
                    std::nullopt,
                    std::nullopt,
                    {{"Comment2", "周杰伦", "gbk", true}}},
        TRepairCase{"Utf8ReadAsCp1252",
                    testing::Frame23("TPE1", Unicode("ä¸ƒé‡Œé¦™")),
                    std::nullopt,
                    std::nullopt,
                    {{"Artist2", "七里香", "utf-8 read as cp1252"}}},
        TRepairCase{"Utf8ReadAsLatin1Twice",
                    testing::Frame23("TIT2", Unicode("Ã¤Â¸Â\xC2\x83Ã©Â\xC2\x87Â\xC2\x8CÃ©Â¦Â\xC2\x99")),
                    std::nullopt,
                    std::nullopt,
                    {{"Title2", "七里香", "utf-8 read as latin1 (2 times)"}}},
        // Western text: right under its own code page, repaired from the default's misreading.
        // Western text misread by the default code page gets its own reading; Björk does not fit GBK.
        TRepairCase{"Cp1252MisreadUnderGbk",
                    testing::Frame23("TIT2", Legacy("M\xF6tley Cr\xFC"
                                                    "e")) +
                        testing::Frame23("TPE1", Legacy("Don\x92t")),
                    testing::TV1{"Bj\xF6rk", "Beyonc\xE9"},
                    std::nullopt,
                    {{"Artist", "Beyoncé", "cp1252"},
                     {"Title2", "Mötley Crüe", "cp1252"},
                     {"Artist2", "Don’t", "cp1252", true}},
                    1},
        TRepairCase{"GbkReadAsLatin1",
                    testing::Frame23("TIT2", Unicode("ÖÜ½ÜÂ×")),
                    std::nullopt,
                    std::nullopt,
                    {{"Title2", "周杰伦", "gbk read as latin1"}}},
        TRepairCase{"AlreadyRightUntouched",
                    testing::Frame23("TIT2", Unicode("周杰伦")) + testing::Frame23("TPE1", Unicode("Beyoncé")) +
                        testing::Frame23("TALB", Legacy("Plain ASCII")),
                    testing::TV1{"Title", "Artist"},
                    std::nullopt,
                    {}},
        // Latin-1 that is meant (no candidate reads it whole) and broken bytes stay as they are.
        TRepairCase{
            "UndecodableUntouched", testing::Frame23("TIT2", Legacy(kBroken)), testing::TV1{kBroken}, std::nullopt, {}},
        // The ID3v1 bytes stay; the text goes to the empty ID3v2 field, not over a filled one.
        TRepairCase{"Id3v1ThatDoesNotFitReported",
                    testing::Frame23("TPE1", Unicode("Singer")),
                    testing::TV1{kEucKr, kEucKr},
                    tags::TLegacyEncoding{tags::TCodePage::Cp949, false},
                    {{"Title2", "사랑", "cp949"}},
                    2}),
    [](const auto& p) { return std::string(p.param.Name); });

class TextRepairWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Mixes the kinds of damage in one file: GBK bytes in two Latin-1 frames, wrongly decoded
        // Unicode in the album, and a Big5 title in the ID3v1 tag.
        Path = Dir.Write("a.mp3", Mp3(testing::Frame23("TIT2", Legacy(kGbk)) + testing::Frame23("TPE1", Legacy(kGbk)) +
                                          testing::Frame23("TALB", Unicode("ÖÜ½ÜÂ×")),
                                      testing::TV1{kBig5, "Artist"}));
        ASSERT_TRUE(AddPaths(List, Cache, std::vector<std::string>{Path}).Empty());
        List.CheckAll();
        // Serves as the preview the user confirms. It is taken before the test body runs, so a
        // test can alter the file between preview and write.
        Proposal = ProposeChecked(List, Cache, TFieldSelection::All(), TextRepairRule({}));
        // The ID3v1 artist is plain ASCII and needs no repair. A failed ASSERT here keeps the test
        // body from running on an unexpected proposal.
        ASSERT_EQ(Proposal.Changes.size(), 4u);  // Title, Title2, Artist2, Album2
    }
    // The frame `id`'s content in the file's tag (empty when there is none).
    std::string FrameContent(const std::string& id) {
        const std::string bytes = testing::ReadBytes(Path);
        const std::size_t at = bytes.find(id);
        // The tag is at the front of the file, so a match further back than 2048 is not taken for
        // a frame header.
        if (at == std::string::npos || at > 2048) return {};
        // The header is a four-byte ID, a big-endian size and two flag bytes, so the content
        // starts at 10. Version 2.3 uses all eight bits of a size byte: 00 00 01 02 means 258. The
        // cast to uint8_t matters where char is signed, as a byte from 80 up would otherwise
        // become a huge number.
        const std::size_t size = (std::size_t(std::uint8_t(bytes[at + 4])) << 24) |
                                 (std::size_t(std::uint8_t(bytes[at + 5])) << 16) |
                                 (std::size_t(std::uint8_t(bytes[at + 6])) << 8) | std::uint8_t(bytes[at + 7]);
        return bytes.substr(at + 10, size);
    }
    testing::TTempDir Dir;
    std::string Path;
    TTrackList List;
    TMp3Cache Cache;
    TChangeProposal Proposal;
};

TEST_F(TextRepairWriteTest, ConfirmedChangesWrittenAsUnicodeTheOthersKeepTheirBytes) {
    const std::string audio = testing::Frames(testing::kPlainFrame, 8);
    // The user unticks the artist.
    std::vector<TFieldChange> confirmed;
    for (const TFieldChange& change : Proposal.Changes)
        if (change.Field.Name() != "Artist2") confirmed.push_back(change);
    EXPECT_TRUE(ApplyChecked(List, Cache, confirmed, nullptr).Empty());

    EXPECT_EQ(FrameContent("TIT2"), Unicode("周杰伦"));
    EXPECT_EQ(FrameContent("TPE1"), Legacy(kGbk));
    EXPECT_EQ(FrameContent("TALB"), Unicode("周杰伦"));
    const std::string bytes = testing::ReadBytes(Path);
    // The ID3v1 title in the legacy code page (GBK: 夜曲 is D2 B9 C7 FA), the rest of the block as it was.
    EXPECT_EQ(bytes.substr(bytes.size() - 128), testing::Id3v1(testing::TV1{"\xD2\xB9\xC7\xFA", "Artist"}));
    EXPECT_NE(bytes.find(audio), std::string::npos);
    const tags::TMp3 after(Path);
    EXPECT_EQ(after.Title(), "夜曲");
    // Nothing is left to repair but the unticked field.
    List.CheckAll();
    const TChangeProposal again = ProposeChecked(List, Cache, TFieldSelection::All(), TextRepairRule({}));
    // The artist left out above is proposed again, while the repaired fields are not: a repair
    // must not find its own result wrong.
    ASSERT_EQ(again.Changes.size(), 1u);
    EXPECT_EQ(again.Changes[0].Field.Name(), "Artist2");
}

TEST_F(TextRepairWriteTest, FilesOutsideAListGetTheListsProposalAndAMissingOneIsReported) {
    // The missing file comes first, to show that it does not stop the one after it.
    const std::vector<std::string> paths = {Dir / "missing.mp3", Path};
    const TChangeProposal files = ProposeFiles(paths, TFieldSelection::All(), TextRepairRule({}));
    ASSERT_EQ(files.Report.Items().size(), 1u);
    EXPECT_EQ(files.Report.Items()[0].Path, paths[0]);
    std::vector<TFieldChange> expected = Proposal.Changes;
    // For files outside a list, Row is the index in `paths`. The same file is row 0 in the list
    // and index 1 here; the rest of each change must be equal.
    for (TFieldChange& change : expected) change.Row = 1;
    EXPECT_EQ(files.Changes, expected);
}

TEST_F(TextRepairWriteTest, AChangeSinceThePreviewIsRefusedAndNothingWritten) {
    tags::TMp3 other(Path);
    other.SetText(tags::TId3v2Field::Album2, "另一张专辑");
    other.SaveID3v2();
    const std::string changed = testing::ReadBytes(Path);
    const TReport report = ApplyChecked(List, Cache, Proposal.Changes, nullptr);
    ASSERT_EQ(report.Items().size(), 1u);
    EXPECT_EQ(report.Items()[0].Reason, Cause(TMessage::ChangedSincePreview));
    EXPECT_EQ(testing::ReadBytes(Path), changed);
}

TEST_F(TextRepairWriteTest, TheBatchTickRepairsWhatNoTickedFieldSets) {
    TBatchSettings settings;
    settings.FixText = true;
    // The repair alone would make this 周杰伦. A value set in the batch has to win over it, while the
    // fields without one are repaired.
    settings.Field(tags::TId3v2Field::Artist2) = {true, "歌手"};
    EXPECT_TRUE(BatchChecked(
                    List, Cache, [&] { return settings; }, nullptr)
                    .Empty());
    EXPECT_EQ(FrameContent("TIT2"), Unicode("周杰伦"));
    EXPECT_EQ(FrameContent("TPE1"), Unicode("歌手"));
    EXPECT_EQ(FrameContent("TALB"), Unicode("周杰伦"));
    EXPECT_EQ(tags::TMp3(Path).Title(), "夜曲");
}

struct TPathCase {
    const char* Name;
    Bytes Path;
    std::optional<std::string> Shown;  // nullopt: a UTF-8 path, shown as it is
    bool NameNotUtf8 = false;
    std::optional<tags::TCodePage> NameSource;
};

class LegacyPathTest : public ::testing::TestWithParam<TPathCase> {};

TEST_P(LegacyPathTest, ShowsEachPartThatIsNotUtf8ByItsReading) {
    const TPathCase& c = GetParam();
    const std::optional<TLegacyPath> read = ReadLegacyPath(c.Path);
    ASSERT_EQ(read.has_value(), c.Shown.has_value());
    if (!read) return;
    EXPECT_EQ(read->Shown, *c.Shown);
    EXPECT_EQ(read->NameNotUtf8, c.NameNotUtf8);
    EXPECT_EQ(read->NameSource, c.NameSource);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LegacyPathTest,
    ::testing::Values(
        TPathCase{"Utf8", "/music/七里香.mp3", std::nullopt, false, std::nullopt},
        TPathCase{"GbkName", "/music/" + kGbk + ".mp3", "/music/周杰伦.mp3", true, tags::TCodePage::Cp936},
        TPathCase{"Big5Name", "/m/" + kBig5 + ".mp3", "/m/夜曲.mp3", true, tags::TCodePage::Cp950},
        TPathCase{"GbkFolderOnly", "/" + kGbk + "/a.mp3", "/周杰伦/a.mp3", false, std::nullopt},
        // No reading: the setting's decoding, marked but with no source.
        TPathCase{"Unreadable", "/m/" + kBroken + ".mp3", "/m/\xEF\xBF\xBD\xEF\xBF\xBD.mp3", true, std::nullopt}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace varnel::core
