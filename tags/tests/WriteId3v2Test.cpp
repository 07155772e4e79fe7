/*
 * Checks the bytes that BuildId3v2Tag and ConvertFrameTo23 produce; the tags written are version
 * 2.3, also when the old frames are from 2.2 or 2.4. Tests fill an array of values through With
 * (typed text) or Loaded (text plus the frame it came from), add the frames of the old tag where
 * there are some, and build a tag. The result is compared as one string, or split into frames by
 * FramesOf and IdsOf. The last suite takes the same path through a file: it writes a 2.4 tag,
 * edits and saves it with TMp3 and reads it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tags/Id3v2Writer.h"
#include "tags/tests/WriteTestSupport.h"

// Expected bytes are written as runs of literals, one run per frame or field;
// the formatter would split them at every boundary between two literals.
// clang-format off
namespace varnel::tags {

// What a frame of a written tag consists of.
bool operator==(const TId3v2Frame& a, const TId3v2Frame& b) {
    // DataLength, Compressed and Truncated take no part, so expected frames need not set them and
    // no comparison here can notice a difference in them.
    return a.Id == b.Id && a.Flags == b.Flags && a.Content == b.Content;
}
// This function and the operator above stand outside the unnamed namespace because gtest and the
// standard containers find them by argument-dependent lookup, which searches the namespace of the
// frame type itself. Content is capped at 48 bytes, followed by its full size, so that a mismatch
// in a picture of 3000 bytes stays readable.
void PrintTo(const TId3v2Frame& f, std::ostream* os) {
    *os << f.Id << " flags " << f.Flags << " content " << ::testing::PrintToString(f.Content.substr(0, 48))
        << (f.Content.size() > 48 ? "... (" + std::to_string(f.Content.size()) + " bytes)" : "");
}

namespace {

using namespace std::string_literals;
using F = TId3v2Field;
using TValues = std::array<TTagValue, kId3v2FieldCount>;
using testing::Frame23;
using testing::Frame24;

// Sets Text alone. ReadText and Read stay as value-initialised, so these values name no frame as
// their source, and anything kept from an old tag has to come from the list of old frames.
TValues With(std::initializer_list<std::pair<F, std::string>> typed) {
    TValues v{};
    for (const auto& [field, text] : typed) v[static_cast<std::size_t>(field)].Text = text;
    return v;
}

// A value loaded from a frame and left alone.
TTagValue Loaded(std::string text, std::uint8_t version, std::string content, std::uint16_t flags = 0,
                 std::string id = "") {
    // Text and ReadText start equal; a test makes an edit by assigning Text afterwards. Present is
    // set even when the text is empty, which is how a frame that could not be read is told from no
    // frame at all. The ID is passed only for 2.4 years, where it says whether the year came from
    // TYER or from TDRC.
    TTagValue v;
    v.Text = v.ReadText = std::move(text);
    v.Read.Present = true;
    v.Read.Version = version;
    v.Read.Flags = flags;
    v.Read.Id = std::move(id);
    v.Read.Content = std::move(content);
    return v;
}

// The body size counts everything after the 10-byte tag header, including the 10-byte header of
// each frame: a title of 5 content bytes makes a body of 15.
std::string Header(std::size_t body) { return testing::Id3v2Header(3, 0, static_cast<std::uint32_t>(body)); }

// The defaults, version 0 and no frames, stand for a file without an old tag.
std::string Built(const TValues& values, std::uint8_t version = 0, const std::vector<TId3v2Frame>& old = {}) {
    return BuildId3v2Tag(values, version, old);
}

// Frames of a built tag, for comparing by ID.
std::vector<TId3v2Frame> FramesOf(const std::string& tag) {
    std::vector<TId3v2Frame> frames;
    // Skips the tag header; its size field is not used here, only the length of the string.
    std::size_t pos = 10;
    while (pos + 10 <= tag.size()) {
        // char may be signed, so a size byte such as 0xC6 would otherwise spread its sign over the
        // upper bits when widened.
        const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[i])); };
        // Frame sizes in 2.3 are plain big-endian numbers, unlike the 7-bit bytes of 2.4: 00 00 0B
        // C6 is 11 * 256 + 198 = 3014. Tags of version 2.4 must not be passed in.
        const std::uint32_t size = at(pos + 4) << 24 | at(pos + 5) << 16 | at(pos + 6) << 8 | at(pos + 7);
        frames.push_back(MakeFrame(tag.substr(pos, 4), static_cast<std::uint16_t>(at(pos + 8) << 8 | at(pos + 9)),
                                   tag.substr(pos + 10, size)));
        pos += 10 + size;
    }
    // A size that runs past the end leaves pos above the tag size, and a rest too short for a
    // frame header leaves it below; both are reported here. The frames found so far are returned
    // all the same.
    EXPECT_EQ(pos, tag.size()) << "frames do not fill the tag exactly";
    return frames;
}

std::vector<std::string> IdsOf(const std::string& tag) {
    std::vector<std::string> ids;
    for (const auto& f : FramesOf(tag)) ids.push_back(f.Id);
    return ids;
}

struct TTagCase {
    const char* Name;
    TValues Values;
    std::string Expected;
};

// Prints the case name in place of a byte dump of the whole object.
void PrintTo(const TTagCase& c, std::ostream* os) { *os << c.Name; }

class NewTag : public ::testing::TestWithParam<TTagCase> {};

TEST_P(NewTag, HasTheseBytes) { EXPECT_EQ(Built(GetParam().Values), GetParam().Expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, NewTag,
    ::testing::Values(
        TTagCase{"Empty", {}, "ID3\x03\x00\x00\x00\x00\x00\x00"s},
        TTagCase{"AsciiTitle", With({{F::Title2, "abcd"}}),
                 "ID3\x03\x00\x00\x00\x00\x00\x0F" "TIT2\x00\x00\x00\x05\x00\x00\x00" "abcd"s},
        TTagCase{"ChineseTitleInUtf16", With({{F::Title2, "中文"}}),
                 Header(17) + "TIT2\x00\x00\x00\x07\x00\x00\x01\xFF\xFE\x2D\x4E\x87\x65"s},
        TTagCase{"OutsideTheBmp", With({{F::Artist2, "😀"}}),
                 Header(17) + "TPE1\x00\x00\x00\x07\x00\x00\x01\xFF\xFE\x3D\xD8\x00\xDE"s},
        TTagCase{"EncoderFlag", With({{F::Encoder2, "x"}}), Header(12) + "TENC\x00\x00\x00\x02\x40\x00\x00x"s},
        TTagCase{"AsciiComment", With({{F::Comment2, "xyz"}}),
                 Header(18) + "COMM\x00\x00\x00\x08\x00\x00" "\x00XXX\x00" "xyz"s},
        TTagCase{"ChineseLyric", With({{F::Lyric2, "中"}}),
                 Header(22) + "USLT\x00\x00\x00\x0C\x00\x00\x01XXX\xFF\xFE\x00\x00\xFF\xFE\x2D\x4E"s},
        TTagCase{"Url", With({{F::ArtistWebpage2, "http://a.b/"}}),
                 Header(21) + "WOAR\x00\x00\x00\x0B\x00\x00http://a.b/"s},
        TTagCase{"UrlWithHanziPercentEscaped", With({{F::FileWebpage2, "http://a/中"}}),
                 Header(28) + "WOAF\x00\x00\x00\x12\x00\x00http://a/%E4%B8%AD"s},
        TTagCase{"FramesInTheirFixedOrder",
                 With({{F::Comment2, "c"}, {F::Title2, "t"}, {F::Year2, "2001"}, {F::Track2, "3/12"}}),
                 Header(58) + "TIT2\x00\x00\x00\x02\x00\x00\x00t"s + "TRCK\x00\x00\x00\x05\x00\x00\x00" "3/12"s +
                     "TYER\x00\x00\x00\x05\x00\x00\x00" "2001"s + "COMM\x00\x00\x00\x06\x00\x00" "\x00XXX\x00" "c"s}),
    [](const auto& param) { return std::string(param.param.Name); });

// No old frames are passed, so the bytes can only come from Read.Content of each value. Encoding
// the text anew would show: "中" would become UTF-16 with encoding 1 instead of 00 D6 D0, and the
// title would lose its terminator and its flags.
TEST(NewTagFromOld, UnchangedValuesGoBackByteForByte) {
    TValues v{};
    // UTF-16 with a terminator and odd flags: kept as they were.
    const std::string title = "\x01\xFF\xFE" "a\x00\x00\x00"s;
    v[static_cast<std::size_t>(F::Title2)] = Loaded("a", 3, title, 0x0020);
    // A legacy frame: encoding 0 holding CP936 bytes.
    v[static_cast<std::size_t>(F::Artist2)] = Loaded("中", 3, "\x00\xD6\xD0"s);
    const std::string comment = "\x01" "chi\xFF\xFE\x00\x00\xFF\xFE" "a\x00"s;
    v[static_cast<std::size_t>(F::Comment2)] = Loaded("a", 3, comment);
    // From 2.2: same content, no flags.
    v[static_cast<std::size_t>(F::Album2)] = Loaded("b", 2, "\x00" "b"s);
    // Four frame headers and the contents make 40 + 7 + 3 + 2 + 12 = 64. The album is assigned
    // last but stands before the comment, since the order of the frames does not follow the order
    // of assignment.
    EXPECT_EQ(Built(v), Header(4 * 10 + title.size() + 3 + 2 + comment.size()) + Frame23("TIT2", title, 0x0020) +
                            Frame23("TPE1", "\x00\xD6\xD0"s) + Frame23("TALB", "\x00" "b"s) + Frame23("COMM", comment));
}

TEST(NewTagFromOld, AChangedValueIsEncodedAnewKeepingTheCommentsLanguage) {
    TValues v{};
    v[static_cast<std::size_t>(F::Comment2)] = Loaded("old", 3, "\x00" "eng\x00" "old"s);
    v[static_cast<std::size_t>(F::Comment2)].Text = "新";
    // The same comment is in the old list, so the single COMM expected below also shows that the
    // old frame is replaced and not carried over beside the new one. "新" is U+65B0, stored low
    // byte first as B0 65.
    const std::vector<TId3v2Frame> old = {MakeFrame("COMM", 0, "\x00" "eng\x00" "old"s)};
    EXPECT_EQ(FramesOf(Built(v, 3, old)),
              std::vector<TId3v2Frame>{MakeFrame("COMM", 0, "\x01" "eng\xFF\xFE\x00\x00\xFF\xFE\xB0\x65"s)});
}

// Frames the program does not edit follow the 25, byte for byte, in their
// old order; the frames it does edit are replaced.
TEST(NewTagFromOld, CarriesOverEveryOtherFrame) {
    // 14 bytes of picture header and 3000 of data, enough for a size that needs two bytes.
    const std::string picture = "\x00image/jpeg\x00\x03\x00"s + std::string(3000, '\xAB');
    // Of these, 0, 4, 5 and 6 disappear: both titles, the comment without a description and the
    // first WOAR. The second WOAR stays, as the artist page stands for one frame only, and so does
    // the comment described as "desc".
    const std::vector<TId3v2Frame> old = {
        MakeFrame("TIT2", 0, "\x00Old"s),
        MakeFrame("APIC", 0, picture),
        MakeFrame("TXXX", 0, "\x00key\x00value"s),
        MakeFrame("COMM", 0, "\x00" "engdesc\x00" "described"s),
        MakeFrame("COMM", 0, "\x00" "eng\x00plain"s),
        MakeFrame("TIT2", 0, "\x00" "Duplicate"s),
        MakeFrame("WOAR", 0, "http://first/"s),
        MakeFrame("WOAR", 0, "http://second/"s),
        MakeFrame("PRIV", 0x0040, "owner\x00" "data"s),
        MakeFrame("POPM", 0, "a@b\x00\xFF\x00\x00\x00\x01"s),
    };
    // These values have no Read content, so the "eng" of the new comment can only have been taken
    // from the old frames.
    TValues v = With({{F::Title2, "New"}, {F::Comment2, "plain2"}, {F::ArtistWebpage2, "http://new/"}});
    EXPECT_EQ(FramesOf(Built(v, 3, old)), (std::vector<TId3v2Frame>{
                                              MakeFrame("TIT2", 0, "\x00New"s),
                                              MakeFrame("WOAR", 0, "http://new/"s),
                                              MakeFrame("COMM", 0, "\x00" "eng\x00plain2"s),
                                              old[1], old[2], old[3], old[7], old[8], old[9]}));
}

TEST(NewTagFromOld, AnEditedDescribedCommentStaysAndTheNewOneHasNoDescription) {
    const std::vector<TId3v2Frame> old = {MakeFrame("COMM", 0, "\x00" "engiTunNORM\x00 0000"s)};
    TValues v{};
    // The value names the iTunNORM frame as its source, and still the edit may not overwrite it:
    // the description marks it as machine data, so the new comment becomes a second COMM placed
    // ahead of it.
    v[static_cast<std::size_t>(F::Comment2)] = Loaded(" 0000", 3, old[0].Content);
    v[static_cast<std::size_t>(F::Comment2)].Text = "mine";
    EXPECT_EQ(IdsOf(Built(v, 3, old)), (std::vector<std::string>{"COMM", "COMM"}));
    EXPECT_EQ(FramesOf(Built(v, 3, old))[1], old[0]);
}

// Comment2 comes from the first COMM without a description, else from the
// first whose description is not machine data; a save replaces that one.
struct TCommentCase {
    const char* Name;
    std::vector<TId3v2Frame> Old;
    // Any value other than -1 must be an index into Old, since it is used there without a check.
    std::ptrdiff_t Source;  // the frame Comment2 was read from, -1: none
    std::string NewText;
    std::vector<TId3v2Frame> Expected;
};

void PrintTo(const TCommentCase& c, std::ostream* os) { *os << c.Name; }

class CommentSave : public ::testing::TestWithParam<TCommentCase> {};

TEST_P(CommentSave, ReplacesTheFrameItWasReadFrom) {
    const TCommentCase& c = GetParam();
    TValues v{};
    TTagValue& comment = v[static_cast<std::size_t>(F::Comment2)];
    if (c.Source >= 0) comment = Loaded("old", 3, c.Old[static_cast<std::size_t>(c.Source)].Content);
    // Assigned after Loaded, so ReadText stays "old" and an empty NewText counts as clearing the
    // comment. With no source both texts are empty, and no COMM is added.
    comment.Text = c.NewText;
    EXPECT_EQ(FramesOf(Built(v, 3, c.Old)), c.Expected);
}

// The first three carry descriptions that count as machine data; the fourth has a description of
// another kind. kSmpb holds its description in UTF-16, so recognising it takes the decoded text
// and not a search for ASCII bytes.
const TId3v2Frame kNorm = MakeFrame("COMM", 0, "\x00" "engiTunNORM\x00 0000021A"s);
const TId3v2Frame kSmpb = MakeFrame("COMM", 0, "\x01" "eng\xFF\xFE" "i\x00T\x00u\x00n\x00S\x00M\x00P\x00B\x00\x00\x00\xFF\xFE" "0\x00"s);
const TId3v2Frame kCddb = MakeFrame("COMM", 0, "\x00" "engiTunes_CDDB_IDs\x00" "11+AB"s);
const TId3v2Frame kNote = MakeFrame("COMM", 0, "\x00" "chinote\x00" "old"s);

// A comment added beside machine frames gets the language XXX although those frames say "eng":
// their language is not borrowed. The new frame comes first, and the machine frames follow in
// their old order with their bytes untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommentSave,
    ::testing::Values(
        TCommentCase{"OnlyMachineFramesTheyStayAndTheNewOneSaysXXX", {kNorm, kSmpb, kCddb}, -1, "mine",
                     {MakeFrame("COMM", 0, "\x00XXX\x00mine"s), kNorm, kSmpb, kCddb}},
        TCommentCase{"OnlyMachineFramesNothingToClear", {kNorm, kCddb}, -1, "", {kNorm, kCddb}},
        TCommentCase{"DescribedAfterMachineIsReplacedInItsLanguage", {kNorm, kNote}, 1, "new",
                     {MakeFrame("COMM", 0, "\x00" "chi\x00new"s), kNorm, kNote}},
        TCommentCase{"ClearingADescribedCommentRemovesIt", {kNorm, kNote}, 1, "", {kNorm}}),
    [](const auto& param) { return std::string(param.param.Name); });

// TDAT and TIME hold day, month and time without a year, so they mean little once TYER is gone.
// The three steps share one array and build on each other: the year is left alone, then changed,
// then cleared, and only the last step removes the two frames.
TEST(NewTagFromOld, ClearedYearTakesItsDateAlong) {
    const std::vector<TId3v2Frame> old = {MakeFrame("TYER", 0, "\x00" "2001"s), MakeFrame("TDAT", 0, "\x00" "0407"s),
                                          MakeFrame("TIME", 0, "\x00" "2105"s), MakeFrame("PRIV", 0, "p")};
    TValues v{};
    v[static_cast<std::size_t>(F::Year2)] = Loaded("2001", 3, old[0].Content);
    EXPECT_EQ(IdsOf(Built(v, 3, old)), (std::vector<std::string>{"TYER", "TDAT", "TIME", "PRIV"}));
    v[static_cast<std::size_t>(F::Year2)].Text = "2002";
    EXPECT_EQ(IdsOf(Built(v, 3, old)), (std::vector<std::string>{"TYER", "TDAT", "TIME", "PRIV"}));
    v[static_cast<std::size_t>(F::Year2)].Text.clear();
    EXPECT_EQ(IdsOf(Built(v, 3, old)), std::vector<std::string>{"PRIV"});

    // A 2.4 tag with a TYER of its own and a TDRC: no date stays behind.
    const std::vector<TId3v2Frame> old24 = {MakeFrame("TYER", 0, "\x00" "2001"s),
                                            MakeFrame("TDRC", 0, "\x00" "2001-07-04"s)};
    TValues v24{};
    // The year was read from TYER, yet clearing it has to remove TDRC as well; otherwise the tag
    // would still carry a date, 2001-07-04, after the user emptied the field.
    v24[static_cast<std::size_t>(F::Year2)] = Loaded("2001", 4, old24[0].Content, 0, "TYER");
    v24[static_cast<std::size_t>(F::Year2)].Text.clear();
    EXPECT_EQ(IdsOf(Built(v24, 4, old24)), std::vector<std::string>{});
}

// A value that could not be read because its frame is compressed or
// encrypted keeps that frame when the user leaves it alone.
TEST(NewTagFromOld, AnUnreadableValueLeftAloneKeepsItsFrame) {
    // 0x0009 is the 2.4 pair of compression (0x0008) and data-length indicator (0x0001). The
    // content is a bare two-byte zlib header with no data behind it, so it cannot be inflated.
    TId3v2Frame title = MakeFrame("TIT2", 0x0009, "x\x9C"s);
    title.DataLength = 4;
    title.Compressed = true;
    TValues v{};
    v[static_cast<std::size_t>(F::Title2)] = Loaded("", 4, title.Content, title.Flags);
    // In 2.3 compression is flag 0x0080 and the inflated size stands as four bytes before the
    // data. Loaded sets no length, so the 4 has to come from the frame in the old list.
    EXPECT_EQ(FramesOf(Built(v, 4, {title})),
              std::vector<TId3v2Frame>{MakeFrame("TIT2", 0x0080, "\x00\x00\x00\x04x\x9C"s)});
    // Typed text replaces the unreadable frame altogether: the flags drop to 0 and no second TIT2
    // is left.
    v[static_cast<std::size_t>(F::Title2)].Text = "typed";
    EXPECT_EQ(FramesOf(Built(v, 4, {title})), std::vector<TId3v2Frame>{MakeFrame("TIT2", 0, "\x00typed"s)});
}

TEST(NewTagFromOld, AFrameAskingToBeDiscardedOnTagChangesIsDropped) {
    // In 2.3 flags, 0x8000 asks for the frame to be discarded when the tag changes and 0x4000 when
    // the audio file changes. Writing a tag is the first kind of change only, so XKEP remains.
    const std::vector<TId3v2Frame> old = {MakeFrame("XSUM", 0x8000, "1234"), MakeFrame("XKEP", 0x4000, "5678")};
    EXPECT_EQ(IdsOf(Built({}, 3, old)), std::vector<std::string>{"XKEP"});
}

TEST(NewTagFromOld, TruncatedFramesAreDropped) {
    TId3v2Frame cut = MakeFrame("APIC", 0, "\x00image/png\x00\x03\x00\x89PN"s);
    // Nothing in the bytes themselves shows the cut; without this flag the frame would be written
    // with a size that matches its shortened content and would pass for a complete picture.
    cut.Truncated = true;
    EXPECT_EQ(Built({}, 3, {cut}), Header(0));
}

// --- frames of other versions ---------------------------------------------------

struct TConvertCase {
    const char* Name;
    std::uint8_t Version;
    TId3v2Frame From;
    // Empty means the frame cannot be expressed in 2.3 and is left out of the new tag.
    std::optional<TId3v2Frame> To;
};

void PrintTo(const TConvertCase& c, std::ostream* os) { *os << c.Name; }

// 2.3 knows text encodings 0 and 1 only, so 2.4 text in encoding 2 or 3 is rewritten as UTF-16
// with a byte-order mark, while text already in 0 or 1 keeps its bytes unless it holds several
// values. Those are joined with "/", and a terminator at the end is not taken for one more value:
// A, 0, B, 0 becomes "A/B". Genre references are put in parentheses instead.
class ConvertTo23 : public ::testing::TestWithParam<TConvertCase> {};

TEST_P(ConvertTo23, GivesThisFrame) { EXPECT_EQ(ConvertFrameTo23(GetParam().Version, GetParam().From), GetParam().To); }

const std::string kUtf16Ab = "\xFF\xFE" "a\x00" "b\x00"s;

// For ASCII only: each character becomes its own code unit by adding a zero high byte.
std::string Wide(std::string_view ascii) {
    std::string out = "\xFF\xFE"s;
    // The braces make a string of two characters; parentheses would take c as a repeat count.
    for (const char c : ascii) out += std::string{c, '\0'};
    return out;
}

// zlib data of "\x03\xEF\xBB\xBF" "ab" (UTF-8 with a byte-order mark) and of
// "\x00" "17\x00" "Jazz".
const std::string kZlibUtf8Ab = "\x78\x9C\x63\x7E\xBF\x7B\x7F\x62\x12\x00\x0B\x10\x03\x30"s;
const std::string kZlibGenre = "\x78\x9C\x63\x30\x34\x67\xF0\x4A\xAC\xAA\x02\x00\x06\x62\x02\x08"s;

// The length is that of the inflated data, not of the content passed in: the UTF-8 sample has 1 +
// 3 + 2 = 6 bytes once inflated, and the case that gives 3 must therefore keep the frame
// compressed.
TId3v2Frame WithLength(TId3v2Frame f, std::uint32_t length) {
    f.DataLength = length;
    return f;
}

// The reordering case adds up so: 0x404D is 0x4000 tag alter, 0x0040 grouping, 0x0008 compression,
// 0x0004 encryption and 0x0001 length; the result 0x80E0 is 0x8000 with 0x0080, 0x0040 and 0x0020.
// Being encrypted, its data is not inflated. In pictures and objects only the text parts are
// re-encoded: MIME type, picture type and binary data keep their bytes. Synchronised lyrics have a
// 4-byte time after each text, whose zero bytes must not be read as terminators. A frame already
// in 2.3 passes through, even with encoding 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertTo23,
    ::testing::Values(
        TConvertCase{"V23Unchanged", 3, MakeFrame("TIT2", 0xE0E0, "\x03x"s), MakeFrame("TIT2", 0xE0E0, "\x03x"s)},
        TConvertCase{"V24Latin1Unchanged", 4, MakeFrame("TIT2", 0, "\x00" "ab"s), MakeFrame("TIT2", 0, "\x00" "ab"s)},
        TConvertCase{"V24Utf16Unchanged", 4, MakeFrame("TIT2", 0, "\x01"s + kUtf16Ab + "\x00\x00"s),
                     MakeFrame("TIT2", 0, "\x01"s + kUtf16Ab + "\x00\x00"s)},
        TConvertCase{"V24Utf8ToUtf16", 4, MakeFrame("TIT2", 0, "\x03" "ab"s), MakeFrame("TIT2", 0, "\x01"s + kUtf16Ab)},
        TConvertCase{"V24Utf8TerminatedToUtf16", 4, MakeFrame("TPE1", 0, "\x03" "ab\x00"s),
                     MakeFrame("TPE1", 0, "\x01"s + kUtf16Ab)},
        TConvertCase{"V24Utf16BeToUtf16", 4, MakeFrame("TIT2", 0, "\x02\x00" "a\x00" "b"s),
                     MakeFrame("TIT2", 0, "\x01"s + kUtf16Ab)},
        TConvertCase{"V24SeveralLatin1Values", 4, MakeFrame("TPE1", 0, "\x00" "A\x00" "B\x00"s),
                     MakeFrame("TPE1", 0, "\x00" "A/B"s)},
        TConvertCase{"V24SeveralUtf8Values", 4, MakeFrame("TCON", 0, "\x03" "a\x00" "b"s),
                     MakeFrame("TCON", 0, "\x01\xFF\xFE" "a\x00/\x00" "b\x00"s)},
        TConvertCase{"V24SeveralUtf16Values", 4, MakeFrame("TCOM", 0, "\x01\xFF\xFE" "a\x00\x00\x00\xFF\xFE" "b\x00"s),
                     MakeFrame("TCOM", 0, "\x01\xFF\xFE" "a\x00/\x00" "b\x00"s)},
        TConvertCase{"V24UserTextUtf8", 4, MakeFrame("TXXX", 0, "\x03" "k\x00v1\x00v2"s),
                     MakeFrame("TXXX", 0, "\x01\xFF\xFE" "k\x00\x00\x00\xFF\xFE" "v\x00" "1\x00/\x00v\x00" "2\x00"s)},
        TConvertCase{"V24CommentUtf8", 4, MakeFrame("COMM", 0, "\x03" "engd\x00" "c"s),
                     MakeFrame("COMM", 0, "\x01" "eng\xFF\xFE" "d\x00\x00\x00\xFF\xFE" "c\x00"s)},
        TConvertCase{"V24PictureDescriptionUtf8", 4, MakeFrame("APIC", 0, "\x03image/png\x00\x03" "d\x00\x89PNG"s),
                     MakeFrame("APIC", 0, "\x01image/png\x00\x03\xFF\xFE" "d\x00\x00\x00\x89PNG"s)},
        TConvertCase{"V24PictureLatin1Unchanged", 4, MakeFrame("APIC", 0, "\x00image/png\x00\x03" "d\x00\x89PNG"s),
                     MakeFrame("APIC", 0, "\x00image/png\x00\x03" "d\x00\x89PNG"s)},
        TConvertCase{"V24UserUrlUtf8", 4, MakeFrame("WXXX", 0, "\x03" "d\x00http://x/"s),
                     MakeFrame("WXXX", 0, "\x01\xFF\xFE" "d\x00\x00\x00http://x/"s)},
        TConvertCase{"V24ObjectUtf8", 4, MakeFrame("GEOB", 0, "\x03" "app/x\x00" "f\x00" "d\x00" "DATA"s),
                     MakeFrame("GEOB", 0, "\x01" "app/x\x00\xFF\xFE" "f\x00\x00\x00\xFF\xFE" "d\x00\x00\x00" "DATA"s)},
        TConvertCase{"V24TermsOfUseUtf8", 4, MakeFrame("USER", 0, "\x03" "chi" "t"s),
                     MakeFrame("USER", 0, "\x01" "chi\xFF\xFE" "t\x00"s)},
        TConvertCase{"V24SyncedLyricsUtf8", 4,
                     MakeFrame("SYLT", 0, "\x03" "chi\x02\x01" "d\x00" "a\x00\x00\x00\x01\x00" "b\x00\x00\x00\x02\x00"s),
                     MakeFrame("SYLT", 0, "\x01" "chi\x02\x01\xFF\xFE" "d\x00\x00\x00"
                                          "\xFF\xFE" "a\x00\x00\x00\x00\x00\x01\x00"
                                          "\xFF\xFE" "b\x00\x00\x00\x00\x00\x02\x00"s)},
        // Status flags: tag alter 0x40 -> 0x80, file alter 0x20 -> 0x40, read only 0x10 -> 0x20.
        TConvertCase{"V24StatusFlagsMoveUp", 4, MakeFrame("PRIV", 0x7000, "x"), MakeFrame("PRIV", 0xE000, "x")},
        // Unsynchronisation and the data-length indicator are gone from the content already.
        TConvertCase{"V24UnsyncAndLengthFlagsCleared", 4, MakeFrame("PRIV", 0x0003, "x"), MakeFrame("PRIV", 0, "x")},
        TConvertCase{"V24GroupingKeepsItsByte", 4, MakeFrame("TIT2", 0x0040, "\x07\x03" "ab"s),
                     MakeFrame("TIT2", 0x0020, "\x07\x01"s + kUtf16Ab)},
        // Compressed frames are inflated and converted like the others.
        TConvertCase{"V24CompressedInflated", 4, WithLength(MakeFrame("TALB", 0x0009, kZlibUtf8Ab), 6),
                     MakeFrame("TALB", 0, "\x01"s + kUtf16Ab)},
        TConvertCase{"V24CompressedWithoutLengthInflated", 4, MakeFrame("TCON", 0x0008, kZlibGenre),
                     MakeFrame("TCON", 0, "\x00(17)Jazz"s)},
        // Data that does not inflate, or not within its data length, keeps its
        // compression: 2.3 has the flag, with the length before the data.
        TConvertCase{"V24DamagedCompressedKeptAsItIs", 4, WithLength(MakeFrame("TXXX", 0x0009, "x\x9C"s), 300),
                     MakeFrame("TXXX", 0x0080, "\x00\x00\x01\x2C" "x\x9C"s)},
        TConvertCase{"V24InflatedPastItsLengthKeptAsItIs", 4, WithLength(MakeFrame("TALB", 0x0009, kZlibUtf8Ab), 3),
                     MakeFrame("TALB", 0x0080, "\x00\x00\x00\x03"s + kZlibUtf8Ab)},
        // Without its data length such a frame cannot say its 2.3 size.
        TConvertCase{"V24DamagedCompressedWithoutLengthDropped", 4, MakeFrame("APIC", 0x0008, "zz"), std::nullopt},
        TConvertCase{"V24EncryptedKeepsItsMethod", 4, MakeFrame("PRIV", 0x0004, "\x80zz"s),
                     MakeFrame("PRIV", 0x0040, "\x80zz"s)},
        // 2.4: group, method, length; 2.3: size, method, group.
        TConvertCase{"V24AllExtraBytesReordered", 4, WithLength(MakeFrame("TIT2", 0x404D, "\x07\x80zz"s), 9),
                     MakeFrame("TIT2", 0x80E0, "\x00\x00\x00\x09\x80\x07zz"s)},
        // One byte-order mark, not the UTF-8 one re-encoded after a new one.
        TConvertCase{"V24Utf8WithBomToOneBom", 4, MakeFrame("TALB", 0, "\x03\xEF\xBB\xBF" "ab"s),
                     MakeFrame("TALB", 0, "\x01"s + kUtf16Ab)},
        TConvertCase{"V24GenreNumberAndName", 4, MakeFrame("TCON", 0, "\x00" "17\x00" "Jazz"s),
                     MakeFrame("TCON", 0, "\x00(17)Jazz"s)},
        TConvertCase{"V24GenreNumberAlone", 4, MakeFrame("TCON", 0, "\x00" "17"s), MakeFrame("TCON", 0, "\x00(17)"s)},
        TConvertCase{"V24GenreRemixCoverUtf8", 4, MakeFrame("TCON", 0, "\x03RX\x00" "CR\x00" "Jazz\x00"s),
                     MakeFrame("TCON", 0, "\x01"s + Wide("(RX)(CR)Jazz"))},
        TConvertCase{"V24GenreIn23FormUnchanged", 4, MakeFrame("TCON", 0, "\x00(17)Jazz"s),
                     MakeFrame("TCON", 0, "\x00(17)Jazz"s)},
        TConvertCase{"V24GenreNamesJoined", 4, MakeFrame("TCON", 0, "\x00Rock\x00Pop"s), MakeFrame("TCON", 0, "\x00Rock/Pop"s)},
        TConvertCase{"V22PictureJpg", 2, MakeFrame("PIC", 0, "\x00JPG\x03" "d\x00\xFF\xD8"s),
                     MakeFrame("APIC", 0, "\x00image/jpeg\x00\x03" "d\x00\xFF\xD8"s)},
        TConvertCase{"V22PicturePng", 2, MakeFrame("PIC", 0, "\x01PNG\x00\xFF\xFE\x00\x00\x89P"s),
                     MakeFrame("APIC", 0, "\x01image/png\x00\x00\xFF\xFE\x00\x00\x89P"s)},
        TConvertCase{"V22Text", 2, MakeFrame("TT1", 0, "\x00x"s), MakeFrame("TIT1", 0, "\x00x"s)},
        TConvertCase{"V22UserText", 2, MakeFrame("TXX", 0, "\x00k\x00v"s), MakeFrame("TXXX", 0, "\x00k\x00v"s)},
        TConvertCase{"V22Popularimeter", 2, MakeFrame("POP", 0, "a\x00\x80"s), MakeFrame("POPM", 0, "a\x00\x80"s)},
        TConvertCase{"V22LinkDropped", 2, MakeFrame("LNK", 0, "WXXhttp://"), std::nullopt},
        TConvertCase{"V22UnknownDropped", 2, MakeFrame("XYZ", 0, "data"), std::nullopt}),
    [](const auto& param) { return std::string(param.param.Name); });

// 2.3 has no single frame for a full timestamp. "2019-07-04T21:05:33" is split into TYER 2019,
// TDAT 0407 with the day before the month, and TIME 2105; the seconds have no place there and are
// lost.
TEST(NewTagFromOld, Version24RecordingTimeBecomesYearDateAndTime) {
    const std::vector<TId3v2Frame> old = {MakeFrame("TDRC", 0, "\x03" "2019-07-04T21:05:33"s),
                                          MakeFrame("TIT2", 0, "\x03" "t"s), MakeFrame("PRIV", 0, "p")};
    TValues v{};
    v[static_cast<std::size_t>(F::Year2)] = Loaded("2019", 4, old[0].Content, 0, "TDRC");
    v[static_cast<std::size_t>(F::Title2)] = Loaded("t", 4, old[1].Content);
    // The title is untouched, yet it is re-encoded, because encoding 3 does not exist in 2.3. TDAT
    // and TIME directly follow TYER, ahead of the frames carried over. In the year-only check TIT2
    // appears although that old list has none, since the value still holds its own content.
    EXPECT_EQ(FramesOf(Built(v, 4, old)), (std::vector<TId3v2Frame>{
                                              MakeFrame("TIT2", 0, "\x01\xFF\xFEt\x00"s),
                                              MakeFrame("TYER", 0, "\x00" "2019"s),
                                              MakeFrame("TDAT", 0, "\x00" "0407"s),
                                              MakeFrame("TIME", 0, "\x00" "2105"s),
                                              old[2]}));
    // A year alone gives TYER alone; a cleared year drops the date too.
    EXPECT_EQ(IdsOf(Built(v, 4, {MakeFrame("TDRC", 0, "\x00" "2019"s)})), (std::vector<std::string>{"TIT2", "TYER"}));
    v[static_cast<std::size_t>(F::Year2)].Text.clear();
    EXPECT_EQ(IdsOf(Built(v, 4, old)), (std::vector<std::string>{"TIT2", "PRIV"}));
}

TEST(NewTagFromOld, Version24WithItsOwnYearKeepsTheRecordingTime) {
    const std::vector<TId3v2Frame> old = {MakeFrame("TYER", 0, "\x00" "2001"s), MakeFrame("TDRC", 0, "\x00" "2019"s)};
    TValues v{};
    // The ID names TYER as the source of the year, so TDRC is treated like any other frame and
    // keeps its own ID.
    v[static_cast<std::size_t>(F::Year2)] = Loaded("2001", 4, old[0].Content, 0, "TYER");
    EXPECT_EQ(IdsOf(Built(v, 4, old)), (std::vector<std::string>{"TYER", "TDRC"}));
}

TEST(NewTagFromOld, Version22FramesGetTheir23Ids) {
    // The value frames TT2 and COM must be recognised under their three-letter IDs, or they would
    // be written a second time among the frames carried over. CRM has no 2.3 counterpart here and
    // disappears, while PIC also has its format "PNG" turned into a MIME type.
    const std::vector<TId3v2Frame> old = {MakeFrame("TT2", 0, "\x00t"s), MakeFrame("PIC", 0, "\x00PNG\x03\x00x"s),
                                          MakeFrame("TXX", 0, "\x00k\x00v"s), MakeFrame("CRM", 0, "x"),
                                          MakeFrame("COM", 0, "\x00" "eng\x00" "c"s)};
    TValues v{};
    v[static_cast<std::size_t>(F::Title2)] = Loaded("t", 2, old[0].Content);
    v[static_cast<std::size_t>(F::Comment2)] = Loaded("c", 2, old[4].Content);
    EXPECT_EQ(FramesOf(Built(v, 2, old)),
              (std::vector<TId3v2Frame>{MakeFrame("TIT2", 0, "\x00t"s), MakeFrame("COMM", 0, "\x00" "eng\x00" "c"s),
                                        MakeFrame("APIC", 0, "\x00image/png\x00\x03\x00x"s),
                                        MakeFrame("TXXX", 0, "\x00k\x00v"s)}));
}

// --- a save of a 2.4 file, read again -----------------------------------------

struct TSaveCase {
    const char* Name;
    std::string Frames24;
    std::function<void(TMp3&)> Edit;
    std::vector<std::pair<F, std::string>> Before;  // values as loaded
    std::vector<std::pair<F, std::string>> After;   // values after the save
    std::vector<TId3v2Frame> Written;               // frames the new tag must hold as they are
    // Needed because Written only asks whether frames are present; a frame left behind by mistake
    // would go unnoticed without it.
    std::vector<std::string> Gone;                  // frame IDs it must not hold
};

void PrintTo(const TSaveCase& c, std::ostream* os) { *os << c.Name; }

class SavedFrom24 : public ::testing::TestWithParam<TSaveCase> {};

TEST_P(SavedFrom24, ReadsAsItShould) {
    const TSaveCase& c = GetParam();
    testing::TTempDir folder;
    const std::string path = folder / "s.mp3";
    // Audio frames follow the tag, so the save has to replace the tag in front of other data.
    testing::WriteBytes(path, testing::Id3v2(4, c.Frames24) + testing::NoisyFrames(8));
    TMp3 mp3(path);
    for (const auto& [field, text] : c.Before) EXPECT_EQ(mp3.Text(field), text) << FrameInfo(field).Name << " before";
    c.Edit(mp3);
    mp3.SaveID3v2();
    // A second object, so that the values checked come from the file and not from what mp3 still
    // holds in memory.
    const TMp3 again(path);
    for (const auto& [field, text] : c.After) EXPECT_EQ(again.Text(field), text) << FrameInfo(field).Name << " after";
    const std::string bytes = testing::ReadBytes(path);
    // Stops the test here if the version is not 3, because FramesOf would misread the frame sizes
    // of a 2.4 tag.
    ASSERT_EQ(bytes.substr(0, 4), "ID3\x03");
    // Cut at the end of the tag, or the audio would be parsed as frames.
    const std::vector<TId3v2Frame> frames = FramesOf(bytes.substr(0, again.ID3v2End()));
    // Looks for each frame at any position, so neither the order nor additional frames such as the
    // new title matter.
    for (const TId3v2Frame& f : c.Written) EXPECT_NE(std::find(frames.begin(), frames.end(), f), frames.end()) << f.Id;
    for (const std::string& id : c.Gone)
        for (const TId3v2Frame& f : frames) EXPECT_NE(f.Id, id);
}

// An edit to an unrelated field: it causes a new tag to be written while the frame under test goes
// through untouched by the user.
const auto kSetTitle = [](TMp3& mp3) { mp3.SetTitle2("t"); };

// In the file a 2.4 data length stands before the compressed bytes in 7-bit form, and the damaged
// case expects it back as a plain big-endian number; 11 looks the same in both. Before also checks
// the reader: the byte-order mark is not part of the text, "17" and "Jazz" read as "(17)Jazz", and
// a tag with nothing but a machine comment shows an empty comment. For the cleared year all four
// date IDs must be absent, TDRC as well as the three it could be split into.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedFrom24,
    ::testing::Values(
        TSaveCase{"Utf8ByteOrderMarkComesBackAsOne", Frame24("TALB", "\x03\xEF\xBB\xBF" "ab"s), kSetTitle,
                  {{F::Album2, "ab"}}, {{F::Album2, "ab"}}, {MakeFrame("TALB", 0, "\x01"s + kUtf16Ab)}, {}},
        TSaveCase{"GenreReferenceTakesThe23Form", Frame24("TCON", "\x00" "17\x00" "Jazz"s), kSetTitle,
                  {{F::Genre2, "(17)Jazz"}}, {{F::Genre2, "(17)Jazz"}}, {MakeFrame("TCON", 0, "\x00(17)Jazz"s)}, {}},
        TSaveCase{"CompressedTitleIsInflated",
                  Frame24("TIT2", testing::Synchsafe(6) + kZlibUtf8Ab, 0x0009), [](TMp3& mp3) { mp3.SetAlbum2("al"); },
                  {{F::Title2, "ab"}}, {{F::Title2, "ab"}}, {MakeFrame("TIT2", 0, "\x01"s + kUtf16Ab)}, {}},
        TSaveCase{"DamagedCompressedUserTextIsCarriedOver",
                  Frame24("TXXX", testing::Synchsafe(11) + "x\x9C" "data"s, 0x0009), kSetTitle, {}, {},
                  {MakeFrame("TXXX", 0x0080, testing::BigEndian(11, 4) + "x\x9C" "data"s)}, {}},
        TSaveCase{"MachineCommentStaysBesideANewOne", Frame24("COMM", "\x00" "engiTunNORM\x00 0000021A"s),
                  [](TMp3& mp3) { mp3.SetComment2("mine"); }, {{F::Comment2, ""}}, {{F::Comment2, "mine"}},
                  {MakeFrame("COMM", 0, "\x00XXX\x00mine"s), MakeFrame("COMM", 0, "\x00" "engiTunNORM\x00 0000021A"s)},
                  {}},
        TSaveCase{"ClearedYearLeavesNoDate", Frame24("TDRC", "\x00" "2019-07-04T21:05"s),
                  [](TMp3& mp3) { mp3.SetYear2(""); }, {{F::Year2, "2019"}}, {{F::Year2, ""}}, {},
                  {"TYER", "TDRC", "TDAT", "TIME"}}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace varnel::tags
// clang-format on
