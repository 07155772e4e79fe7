/*
 * Builds ID3v2 tags byte by byte, puts them in front of MP3 frames in a temporary file and checks
 * what the reader makes of them. The table cases go through TMp3 and compare the text of each
 * known field, the end of the tag and the start of the audio. The later tests look at the records
 * kept for writing and call ReadId3v2Tag and FindId3v2Tag directly, for frames, flags and damaged
 * sizes. Fixtures are built from small helpers that nest: text content goes into a frame, frames
 * go into a tag, and the audio is appended last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tags/Id3v2Reader.h"
#include "tags/Mp3Classes.h"
#include "tests/support/TestFiles.h"

namespace varnel::tags {
namespace {

using namespace testing;
using namespace std::string_literals;
using F = TId3v2Field;

const TFrameFields kFields{};
// Real frames behind the tag give the search for the first audio frame something to find, so a
// wrong tag end cannot hide behind an empty file.
const Bytes kAudio = Frames(kFields, 4);

// The content of a COMM or USLT frame: encoding byte, three letters of language, description,
// terminator, text. The terminator is two zero bytes for the UTF-16 encodings 1 and 2 and one for
// the others; the caller must pass both texts already encoded to match `enc`.
Bytes Comm(std::uint8_t enc, const Bytes& description, const Bytes& text) {
    const Bytes terminator = enc == 1 || enc == 2 ? "\0\0"s : "\0"s;
    return Bytes(1, static_cast<char>(enc)) + "eng" + description + terminator + text;
}

// `Tag` is a function so that the bytes are made inside the test that uses them. A row names just
// the fields that should have a value; `End` is needed where the tag ends before the audio starts.
struct TTagCase {
    const char* Name;
    std::function<Bytes()> Tag;                     // everything before the audio
    std::vector<std::pair<F, std::string>> Values;  // the others must be empty
    std::int64_t End = -1;                          // -1: where the audio starts
};

void PrintTo(const TTagCase& c, std::ostream* os) { *os << c.Name; }

class Id3v2Values : public ::testing::TestWithParam<TTagCase> {};

TEST_P(Id3v2Values, AreReadFromTheirFrames) {
    const TTagCase& c = GetParam();
    TTempDir dir;
    const Bytes tag = c.Tag();
    const TMp3 mp3(dir.Write("t.mp3", tag + kAudio));
    EXPECT_TRUE(mp3.HasID3v2());
    // With no `End` in the row the tag must fill everything in front of the audio, padding and
    // footer included.
    EXPECT_EQ(static_cast<std::int64_t>(mp3.ID3v2End()), c.End < 0 ? static_cast<std::int64_t>(tag.size()) : c.End);
    // Checked apart from the tag's end because the two may differ: in FramePastTheTag the tag ends
    // at 30 and the audio starts at 40, behind ten stray bytes.
    EXPECT_EQ(mp3.FirstFrameOffset(), static_cast<std::int64_t>(tag.size()));
    // Walks the known frames rather than the row's values, so text that lands in a field the row
    // does not name fails too.
    for (const TId3v2FrameInfo& frame : Id3v2KnownFrames) {
        std::string expected;
        for (const auto& [field, text] : c.Values) {
            if (field == frame.Field) expected = text;
        }
        EXPECT_EQ(mp3.Text(frame.Field), expected) << frame.Name;
        // Reading alone must not count as an edit, even where the text had to be converted or
        // repaired to be shown.
        EXPECT_FALSE(mp3.Value(frame.Field).Changed()) << frame.Name;
    }
}

const Bytes kUtf16Zh = Utf16Le(u"中文");  // with its byte-order mark

INSTANTIATE_TEST_SUITE_P(
    Table, Id3v2Values,
    ::testing::Values(
        TTagCase{"V23Cp936AndAllKinds",
                 [] {
                     // The title is marked as encoding 0, Latin-1 by the standard, but holds code
                     // page 936 bytes, and has to be read as such. The flag 0x4000 on TENC is a
                     // status bit and changes nothing in the content. The web address ends at its
                     // first zero byte, so "junk" is dropped.
                     return Id3v2(3, Frame23("TIT2", Text(0, "\xD6\xD0\xCE\xC4")) + Frame23("TPE1", Text(0, "Artist")) +
                                         Frame23("TALB", Text(0, "Album")) + Frame23("TRCK", Text(0, "3/12")) +
                                         Frame23("TCON", Text(0, "(17)")) + Frame23("TYER", Text(0, "1999")) +
                                         Frame23("TENC", Text(0, "enc"), 0x4000) + Frame23("TOWN", Text(0, "me")) +
                                         Frame23("WOAR", "http://a.example/") + Frame23("WORS", "http://r.example/\0junk"s) +
                                         Frame23("COMM", Comm(0, "", "note")) + Frame23("USLT", Comm(0, "", "la la")));
                 },
                 {{F::Title2, "中文"}, {F::Artist2, "Artist"}, {F::Album2, "Album"}, {F::Track2, "3/12"},
                  {F::Genre2, "(17)"}, {F::Year2, "1999"}, {F::Encoder2, "enc"}, {F::FileOwner2, "me"},
                  {F::ArtistWebpage2, "http://a.example/"}, {F::RadioStationWebpage2, "http://r.example/"},
                  {F::Comment2, "note"}, {F::Lyric2, "la la"}}},
        TTagCase{"Encodings",
                 [] {
                     // Encoding 1 follows its byte-order mark and is read as little-endian without
                     // one (TEXT); 2 is big-endian without a mark; 3 loses a UTF-8 mark. Broken
                     // bytes become U+FFFD, and the odd zero byte behind "Pop" is no character.
                     // The literal "a\xFF" is split from "b" because a hex escape would swallow
                     // the b as one more digit.
                     return Id3v2(3, Frame23("TIT2", Text(1, kUtf16Zh + "\0\0"s)) + Frame23("TPE1", Text(1, Utf16Be(u"BE", true))) +
                                         Frame23("TALB", Text(3, "\xEF\xBB\xBFUTF-8 中")) + Frame23("TPUB", Text(2, Utf16Be(u"pub"))) +
                                         Frame23("TCOP", Text(0, "a\xFF" "b")) + Frame23("TCOM", Text(3, "bad \xC3")) +
                                         Frame23("TOPE", Text(0, "cut\0after"s)) + Frame23("TEXT", Text(1, Utf16Le(u"x", false))) +
                                         Frame23("TCON", Text(1, Utf16Le(u"Pop") + "\0"s)));
                 },
                 {{F::Title2, "中文"}, {F::Artist2, "BE"}, {F::Album2, "UTF-8 中"}, {F::Publisher2, "pub"},
                  {F::Copyright2, "a\xEF\xBF\xBD" "b"}, {F::Composer2, "bad \xEF\xBF\xBD"}, {F::Original2, "cut"},
                  {F::Lyricist2, "x"}, {F::Genre2, "Pop"}}},
        TTagCase{"V24MultipleValuesAndDate",
                 [] {
                     // In 2.4 the terminator separates values, and they are shown joined with a
                     // slash; one at the very end adds no empty value, so "A", zero, "B", zero
                     // gives "A/B". Of the date in TDRC the year is shown.
                     return Id3v2(4, Frame24("TPE1", Text(3, "A\0B\0"s)) + Frame24("TIT2", Text(1, Utf16Le(u"x") + "\0\0"s + Utf16Le(u"y"))) +
                                         Frame24("TCOM", Text(2, Utf16Be(u"p") + "\0\0"s + Utf16Be(u"q"))) +
                                         Frame24("TDRC", Text(0, "2024-05-01")));
                 },
                 {{F::Artist2, "A/B"}, {F::Title2, "x/y"}, {F::Composer2, "p/q"}, {F::Year2, "2024"}}},
        TTagCase{"V24Utf8ByteOrderMarkIsNoText",
                 [] {
                     // The mark is dropped from each value, not just from the front of the
                     // content, or the B would carry an invisible character.
                     return Id3v2(4, Frame24("TALB", Text(3, "\xEF\xBB\xBF" "Album")) +
                                         Frame24("TPE1", Text(3, "\xEF\xBB\xBF" "A\0\xEF\xBB\xBF" "B"s)));
                 },
                 {{F::Album2, "Album"}, {F::Artist2, "A/B"}}},
        // UTF-16 values after the first keep its byte order when they have no mark.
        TTagCase{"V24Utf16LaterValuesKeepTheByteOrder",
                 [] { return Id3v2(4, Frame24("TPE1", Text(1, Utf16Be(u"a", true) + "\0\0"s + Utf16Be(u"b")))); },
                 {{F::Artist2, "a/b"}}},
        // 2.4 genre references show in the 2.3 form that a save writes.
        TTagCase{"V24GenreReferences",
                 [] { return Id3v2(4, Frame24("TCON", Text(0, "17\0Jazz"s))); }, {{F::Genre2, "(17)Jazz"}}},
        TTagCase{"V24GenreRemixCoverAndThe23Form",
                 [] { return Id3v2(4, Frame24("TCON", Text(3, "RX\0CR\0(8)Pop\0" "200"s))); },
                 {{F::Genre2, "(RX)(CR)(200)(8)Pop"}}},
        // 2.3 keeps TCON as raw text.
        TTagCase{"V23GenreRaw", [] { return Id3v2(3, Frame23("TCON", Text(0, "(17)Jazz"))); }, {{F::Genre2, "(17)Jazz"}}},
        // Before 2.4 a terminator ends the value.
        TTagCase{"V23FirstValueOnly", [] { return Id3v2(3, Frame23("TPE1", Text(0, "A\0B"s))); }, {{F::Artist2, "A"}}},
        TTagCase{"TdrcBelongsTo24", [] { return Id3v2(3, Frame23("TDRC", Text(0, "2001"))); }, {}},
        TTagCase{"TyerBeatsTdrc",
                 [] { return Id3v2(4, Frame24("TDRC", Text(0, "2001")) + Frame24("TYER", Text(0, "1999"))); },
                 {{F::Year2, "1999"}}},
        TTagCase{"V22",
                 [] {
                     // Version 2.2 has three-letter names and a frame header of six bytes. The
                     // picture stands between text frames, so a wrong step over it would lose the
                     // fields behind it.
                     return Id3v2(2, Frame22("TT2", Text(0, "t")) + Frame22("TP1", Text(1, Utf16Le(u"艺术家"))) +
                                         Frame22("TAL", Text(0, "al")) + Frame22("TRK", Text(0, "1")) +
                                         Frame22("TYE", Text(0, "1990")) + Frame22("PIC", "\0JPG\3\0data"s) +
                                         Frame22("WAR", "http://w/") + Frame22("COM", Comm(0, "", "c")) +
                                         Frame22("ULT", Comm(0, "", "l")));
                 },
                 {{F::Title2, "t"}, {F::Artist2, "艺术家"}, {F::Album2, "al"}, {F::Track2, "1"}, {F::Year2, "1990"},
                  {F::ArtistWebpage2, "http://w/"}, {F::Comment2, "c"}, {F::Lyric2, "l"}}},
        // COMM: the first with an empty description, else the first.
        TTagCase{"CommentWithoutDescriptionWins",
                 [] {
                     // The second comment's description is a bare byte-order mark and counts as
                     // empty, so it beats the one in front of it; the third, also without
                     // description, comes too late. The only USLT has a description and is taken
                     // all the same.
                     return Id3v2(3, Frame23("COMM", Comm(0, "iTunNORM", "0000")) + Frame23("COMM", Comm(1, Utf16Le(u""), Utf16Le(u"评论"))) +
                                         Frame23("COMM", Comm(0, "", "later")) + Frame23("USLT", Comm(0, "desc", "words")));
                 },
                 {{F::Comment2, "评论"}, {F::Lyric2, "words"}}},
        // Comments that programs fill with machine data are no Comment2.
        TTagCase{"MachineCommentsOnly",
                 [] {
                     // One of the descriptions is in UTF-16, so they have to be compared after
                     // decoding, not as stored bytes.
                     return Id3v2(3, Frame23("COMM", Comm(0, "iTunNORM", " 0000021A")) +
                                         Frame23("COMM", Comm(1, Utf16Le(u"iTunSMPB"), Utf16Le(u" 00000000"))) +
                                         Frame23("COMM", Comm(0, "iTunPGAP", "0")) + Frame23("COMM", Comm(0, "iTunes_CDDB_IDs", "11+")));
                 },
                 {}},
        TTagCase{"DescribedCommentAfterMachineOnes",
                 [] {
                     // No comment here lacks a description, so the first that is not machine data
                     // is taken: "mine", not "later".
                     return Id3v2(3, Frame23("COMM", Comm(0, "iTunNORM", " 0000021A")) + Frame23("COMM", Comm(0, "note", "mine")) +
                                         Frame23("COMM", Comm(0, "other", "later")));
                 },
                 {{F::Comment2, "mine"}}},
        // An encoding byte above 3 names no encoding: whatever the bytes are, they show as nothing.
        TTagCase{"UnknownEncodingShowsNothing",
                 [] {
                     // Three different bad bytes, one with a valid mark behind it, must not tempt
                     // the reader to guess. The album behind them shows that the walk goes on.
                     return Id3v2(3, Frame23("TYER", Text(5, "1999")) + Frame23("TIT2", Text(0xFF, "\xFF\xFEt"s)) +
                                         Frame23("COMM", Comm(4, "", "c")) + Frame23("TALB", Text(0, "kept")));
                 },
                 {{F::Album2, "kept"}}},
        TTagCase{"DuplicatesFirstWins",
                 [] { return Id3v2(3, Frame23("TALB", Text(0, "one")) + Frame23("TALB", Text(0, "two"))); },
                 {{F::Album2, "one"}}},
        // Frames go by their sizes: a picture that holds a frame's bytes is skipped whole.
        TTagCase{"PictureSkippedBySize",
                 [] {
                     // The user-defined text frame has no field among the known ones; it is
                     // stepped over as the picture is.
                     return Id3v2(3, Frame23("APIC", "\0image/png\0\3\0"s + Frame23("TIT2", Text(0, "inside"))) +
                                         Frame23("TXXX", Text(0, "d\0v"s)) + Frame23("TIT2", Text(0, "outside")));
                 },
                 {{F::Title2, "outside"}}},
        TTagCase{"EmptyAndShortFrames",
                 [] {
                     // An empty TIT2 lacks even its encoding byte, and the COMM is one byte short
                     // of its three-letter language. Both give no value, and the walk still
                     // reaches the album.
                     return Id3v2(3, Frame23("TIT2", "") + Frame23("TPE1", Text(0, "")) + Frame23("COMM", "\0en"s) +
                                         Frame23("USLT", Comm(0, "", "")) + Frame23("TALB", Text(0, "after")));
                 },
                 {{F::Album2, "after"}}},
        TTagCase{"PaddingEndsTheWalk",
                 [] { return Id3v2(3, Frame23("TIT2", Text(0, "t")), 1000); }, {{F::Title2, "t"}}},
        TTagCase{"BadFrameIdEndsTheWalk",
                 [] { return Id3v2(3, Frame23("TIT2", Text(0, "t")) + Frame23("tpe1", Text(0, "x")) + Frame23("TALB", Text(0, "a"))); },
                 {{F::Title2, "t"}}},
        // A frame that reaches past the tag gives what the tag holds of it.
        TTagCase{"FramePastTheTag",
                 [] {
                     // The tag has room for 20 bytes: the frame header takes 10 and the encoding
                     // byte 1, which leaves nine letters, "abcdefghi".
                     const Bytes body = Frame23("TIT2", Text(0, "abcdefghijklmnopqrst"));
                     // The size field of 20 puts the tag's end at 30. The ten z behind it are
                     // neither tag nor audio and must not be added to the title.
                     return Id3v2Header(3, 0, 20) + body.substr(0, 20) + Bytes(10, 'z');
                 },
                 {{F::Title2, "abcdefghi"}}, 30},
        TTagCase{"V23Unsynchronised",
                 [] {
                     // In 2.3 unsynchronisation runs over the frames as a whole and their sizes
                     // count the bytes before it, so the frames are passed plain. U+00FF is stored
                     // as FF 00: its zero is real, and only the inserted one may be taken out. The
                     // artist behind PRIV is found only if the sizes are applied after undoing it.
                     const Bytes frames = Frame23("TIT2", Text(1, Utf16Le(u"\u00FF\u4E2D"))) + Frame23("PRIV", "\xFF\xE0\xFF"s) +
                                          Frame23("TPE1", Text(0, "a"));
                     return Id3v2(3, frames, TTagLayout{.Unsynchronised = true});
                 },
                 {{F::Title2, "\u00FF中"}, {F::Artist2, "a"}}},
        TTagCase{"V24UnsynchronisedByTagFlag",
                 [] {
                     // In 2.4 each frame is unsynchronised by itself and its size counts the bytes
                     // with the inserted zeros, so the content is changed before Frame24 measures
                     // it.
                     const Bytes frames = Frame24("TIT2", Unsynchronise(Text(1, Utf16Le(u"\u00FF\u00FF")))) + Frame24("TPE1", Text(0, "a"));
                     return Id3v2(4, frames, TTagLayout{.Unsynchronised = true});
                 },
                 {{F::Title2, "\u00FF\u00FF"}, {F::Artist2, "a"}}},
        TTagCase{"V24FrameFlagsUnsyncLengthGroup",
                 [] {
                     // The flags 0x0003 are unsynchronisation (2) and a data length (1); 7 is the
                     // encoding byte, the mark and two characters of two bytes. 0x0040 puts a
                     // group byte in front. 0x0009 is compression with a data length, and as its
                     // data does not inflate, the album stays empty.
                     return Id3v2(4, Frame24("TIT2", Synchsafe(7) + Unsynchronise(Text(1, Utf16Le(u"\u00FF\u00FF"))), 0x0003) +
                                         Frame24("TPE1", "\x05"s + Text(0, "grouped"), 0x0040) +
                                         Frame24("TALB", Synchsafe(99) + "zlib data"s, 0x0009));
                 },
                 {{F::Title2, "\u00FF\u00FF"}, {F::Artist2, "grouped"}}},
        TTagCase{"V23CompressedAndEncryptedStayEmpty",
                 [] {
                     // In 2.3 these flags have other values and each puts something in front of
                     // the content: 0x0080 a four-byte length, 0x0040 an encryption method, 0x0020
                     // a group byte. The last is just skipped, so the album is still readable.
                     return Id3v2(3, Frame23("TIT2", "\0\0\0\x10zlibdata"s, 0x0080) + Frame23("TPE1", "\x80secret"s, 0x0040) +
                                         Frame23("TALB", "\x07" + Text(0, "grouped"), 0x0020));
                 },
                 {{F::Album2, "grouped"}}},
        // zlib data of "\x00Packed": compressed frames show what they inflate
        // to, with or without a data length; data that inflates past its data
        // length (the album) shows nothing.
        TTagCase{"CompressedFramesInflated",
                 [] {
                     // The data inflates to seven bytes, the encoding byte and six letters, which
                     // the title's length matches.
                     const Bytes packed = "\x78\x9C\x63\x08\x48\x4C\xCE\x4E\x4D\x01\x00\x07\xC7\x02\x49"s;
                     // The album's flags 0x0049 add a group byte to compression and data length,
                     // and the group byte comes first. Its length says 6, one less than the data
                     // gives, which is why the album is missing from the values.
                     return Id3v2(4, Frame24("TIT2", Synchsafe(7) + packed, 0x0009) + Frame24("TPE1", packed, 0x0008) +
                                         Frame24("TALB", "\x05"s + Synchsafe(6) + packed, 0x0049));
                 },
                 {{F::Title2, "Packed"}, {F::Artist2, "Packed"}}},
        TTagCase{"V23CompressedInflated",
                 [] {
                     // 2.3 stores the data length as a plain big-endian number, not a synchsafe
                     // one, and has it whenever the frame is compressed.
                     return Id3v2(3, Frame23("TIT2", BigEndian(7, 4) + "\x78\x9C\x63\x08\x48\x4C\xCE\x4E\x4D\x01\x00\x07\xC7\x02\x49"s,
                                        0x0080));
                 },
                 {{F::Title2, "Packed"}}},
        TTagCase{"V23ExtendedHeader",
                 [] {
                     // The extended header stands between the tag's header and the first frame.
                     // Unless it is skipped by its size, the walk would take its bytes for a frame
                     // name and stop.
                     return Id3v2(3, Frame23("TIT2", Text(0, "t")), TTagLayout{.ExtendedHeader = ExtendedHeader23()});
                 },
                 {{F::Title2, "t"}}},
        TTagCase{"V24ExtendedHeaderAndFooter",
                 [] {
                     // The row names no `End`, so the tag has to reach over the 20 bytes of
                     // padding and the footer behind them.
                     return Id3v2(4, Frame24("TIT2", Text(0, "t")),
                                  TTagLayout{.ExtendedHeader = ExtendedHeader24(), .Padding = 20, .Footer = true});
                 },
                 {{F::Title2, "t"}}},
        // Some writers put plain sizes into 2.4 tags.
        TTagCase{"V24PlainSizes",
                 [] {
                     // The title's 200 bytes give a size byte of C8, whose high bit no synchsafe
                     // number has. The artist's 300 are 00 00 01 2C, which also reads as synchsafe
                     // 172, so the digits alone do not settle it; what stands behind the frame has
                     // to. The album's size is the same in both forms.
                     return Id3v2(4, V2Frame(4, {"TIT2", Text(0, Bytes(199, 't'))}, true) +
                                         V2Frame(4, {"TPE1", Text(0, Bytes(299, 'a'))}, true) + Frame24("TALB", Text(0, "al")));
                 },
                 {{F::Title2, Bytes(199, 't')}, {F::Artist2, Bytes(299, 'a')}, {F::Album2, "al"}}},
        TTagCase{"V24SynchsafeSizes",
                 [] { return Id3v2(4, Frame24("TIT2", Text(0, Bytes(299, 't'))) + Frame24("TPE1", Text(0, "a"))); },
                 {{F::Title2, Bytes(299, 't')}, {F::Artist2, "a"}}},
        // Older versions of this program counted the header in the size field.
        TTagCase{"LegacySizeField",
                 [] {
                     // Read by the standard, this size would put the tag's end ten bytes into the
                     // audio. The row has no `End`, so the tag must end right behind its frames.
                     const Bytes frames = Frame23("TIT2", Text(0, "old")) + Frame23("TPE1", Text(0, "me"));
                     return Id3v2Header(3, 0, static_cast<std::uint32_t>(frames.size() + 10)) + frames;
                 },
                 {{F::Title2, "old"}, {F::Artist2, "me"}}},
        // A size field past the end of the file: the tag ends after its last whole frame.
        TTagCase{"SizeFieldPastTheFile",
                 [] { return Id3v2Header(3, 0, 0x0FFFFFFF) + Frame23("TIT2", Text(0, "t")) + Frame23("TPE1", Text(0, "a")); },
                 {{F::Title2, "t"}, {F::Artist2, "a"}}},
        // ... and the zero bytes after that frame are its padding.
        TTagCase{"SizeFieldPastTheFileWithPadding",
                 [] { return Id3v2Header(3, 0, 0x0FFFFFFF) + Frame23("TIT2", Text(0, "t")) + Bytes(50, '\0'); },
                 {{F::Title2, "t"}}},
        TTagCase{"SizeFieldPastTheFileWithPaddingAcrossBlocks",
                 [] { return Id3v2Header(4, 0, 0x0FFFFFFF) + Frame24("TIT2", Text(0, "t")) + Bytes(200000, '\0'); },
                 {{F::Title2, "t"}}},
        TTagCase{"UnknownVersionReadsNoFrames",
                 [] { return Id3v2(5, Frame23("TIT2", Text(0, "t"))); }, {}}),
    [](const auto& p) { return std::string(p.param.Name); });

// Checks the record kept beside the text: the frame's version, name, flags and content, from which
// a save can work without decoding the text again.
TEST(Id3v2Record, KeepsWhatTheWriterNeeds) {
    TTempDir dir;
    const Bytes title = Text(1, kUtf16Zh);
    // The flag 0x0001 announces a data length of four bytes in front of the content. The flags
    // stay as stored while those bytes are taken out of the content.
    const Bytes tag = Id3v2(4, Frame24("TIT2", Synchsafe(static_cast<std::uint32_t>(title.size())) + title, 0x0001) +
                                   Frame24("TDRC", Text(0, "2020-01-02")) + Frame24("WOAF", "http://f/") +
                                   Frame24("COMM", Comm(0, "", "c")));
    TMp3 mp3(dir.Write("r.mp3", tag + kAudio));
    EXPECT_EQ(mp3.ID3v2End(), tag.size());
    const TTagValue& t = mp3.Value(F::Title2);
    EXPECT_TRUE(t.Read.Present);
    EXPECT_EQ(t.Read.Version, 4);
    EXPECT_EQ(t.Read.Flags, 0x0001);
    EXPECT_EQ(t.Read.Id, "TIT2");
    EXPECT_EQ(t.Read.Content, title);  // the data-length indicator taken out
    EXPECT_EQ(t.ReadText, "中文");
    // The year may come from TYER or TDRC, so the record tells which frame it was read from and
    // keeps the full date, although the field shows the year alone.
    EXPECT_EQ(mp3.Value(F::Year2).Read.Id, "TDRC");
    EXPECT_EQ(mp3.Value(F::Year2).Read.Content, Text(0, "2020-01-02"));
    // Web address frames have no encoding byte: the content is the address from its first byte on.
    EXPECT_EQ(mp3.Value(F::FileWebpage2).Read.Content, "http://f/");
    EXPECT_EQ(mp3.Value(F::Comment2).Read.Content, Comm(0, "", "c"));
    EXPECT_FALSE(mp3.Value(F::Album2).Read.Present);

    mp3.SetTitle2("新");
    EXPECT_TRUE(mp3.Value(F::Title2).Changed());
    // Setting the text that was read takes the change back: Changed compares with what was read
    // and does not remember that a setter ran.
    mp3.SetTitle2("中文");
    EXPECT_FALSE(mp3.Value(F::Title2).Changed());
}

TEST(Id3v2Reader, GivesEveryFrameToTheWriter) {
    TTempDir dir;
    const Bytes picture = "\0image/png\0\3\0PNGDATA\xFF\x00"s;
    // Four frames, each with something different: an unsynchronised picture, a frame with no known
    // field, compressed data with a length, and plain text. The reader must give them all, known
    // or not, or a save would lose them.
    const Bytes frames = Frame24("APIC", Unsynchronise(picture), 0x0002) + Frame24("TXXX", Text(0, "k\0v"s)) +
                         Frame24("TIT2",
                                 Synchsafe(5) +
                                     "\x01"
                                     "zzzz"s,
                                 0x0009) +
                         Frame24("TPE1", Text(0, "a"));
    const Bytes tag = Id3v2(4, frames, 100);
    const std::string path = dir.Write("w.mp3", tag + kAudio);
    const TId3v2Tag read = ReadId3v2Tag(path);
    EXPECT_TRUE(read.Info.Present);
    EXPECT_EQ(read.Info.Version, 4);
    EXPECT_EQ(read.Info.End, tag.size());
    ASSERT_EQ(read.Frames.size(), 4u);
    EXPECT_EQ(read.Frames[0].Id, "APIC");
    // The inserted zero bytes are gone, yet the next check wants the flag 0x0002 still set: flags
    // describe the frame as it stood in the file.
    EXPECT_EQ(read.Frames[0].Content, picture);
    EXPECT_EQ(read.Frames[0].Flags, 0x0002);
    EXPECT_EQ(read.Frames[1].Content, Text(0, "k\0v"s));
    // Compressed content stays compressed and just loses its four-byte length, which goes into
    // DataLength; this data is no valid zlib stream and must be kept all the same.
    EXPECT_TRUE(read.Frames[2].Compressed);
    EXPECT_EQ(read.Frames[2].DataLength, 5u);
    EXPECT_EQ(read.Frames[2].Content,
              "\x01"
              "zzzz");
    EXPECT_EQ(read.Frames[3].Data(), Text(0, "a"));
    for (const TId3v2Frame& f : read.Frames) EXPECT_FALSE(f.Truncated);
    // The quick search and the full read must agree on where the tag ends, here behind 100 bytes
    // of padding.
    EXPECT_EQ(FindId3v2Tag(path).End, tag.size());

    // A file that ends inside a frame: that frame holds what is there.
    const std::string cut = dir.Write("cut.mp3", tag.substr(0, 10 + frames.size() - 1));
    const TId3v2Tag partial = ReadId3v2Tag(cut);
    EXPECT_TRUE(partial.Info.SizePastEnd);
    ASSERT_EQ(partial.Frames.size(), 4u);
    EXPECT_TRUE(partial.Frames[3].Truncated);
    EXPECT_EQ(partial.Frames[3].Content, "\0"s);
    // The tag ends after its last whole frame. TPE1 would take 12 bytes, a header of 10 and two of
    // content, so the end lies where it starts.
    EXPECT_EQ(partial.Info.End, 10 + frames.size() - 12);
}

TEST(Id3v2Reader, LegacyRuleNeedsAFrameAtTheSizeField) {
    TTempDir dir;
    const Bytes frames = Frame23("TIT2", Text(0, "t"));
    // A standard tag with padding: a frame at 10 + size, none at size.
    const Bytes standard = Id3v2(3, frames, 30);
    // The size field counts 30 bytes of padding, so a reading by the older rule would end inside
    // zeros, where no audio frame starts.
    EXPECT_FALSE(FindId3v2Tag(dir.Write("s.mp3", standard + kAudio)).LegacySize);
    EXPECT_EQ(FindId3v2Tag(dir.Write("s2.mp3", standard + kAudio)).End, standard.size());
    // Neither: the size field stands.
    const Bytes neither = Id3v2(3, frames, 30) + "junk";
    const TId3v2TagInfo info = FindId3v2Tag(dir.Write("n.mp3", neither + kAudio));
    EXPECT_FALSE(info.LegacySize);
    // Four bytes less than the block: the junk is not part of the tag.
    EXPECT_EQ(info.End, neither.size() - 4);
    // The frame takes 12 bytes, so the field says 22 and the audio does start at 22. The standard
    // rule would give 32, inside the first audio frame.
    const Bytes legacy = Id3v2Header(3, 0, static_cast<std::uint32_t>(frames.size() + 10)) + frames;
    const TId3v2TagInfo old = FindId3v2Tag(dir.Write("l.mp3", legacy + kAudio + Id3v1("t")));
    EXPECT_TRUE(old.LegacySize);
    EXPECT_EQ(old.End, legacy.size());
}

TEST(Id3v2Reader, EndStaysInsideTheFile) {
    TTempDir dir;
    // A 2.4 tag that announces a footer the file no longer holds.
    const Bytes tag = Id3v2(4, Frame24("TIT2", Text(0, "t")), 10, kFooterTag);
    const TId3v2TagInfo info = FindId3v2Tag(dir.Write("f.mp3", tag));
    EXPECT_TRUE(info.HasFooter);
    EXPECT_EQ(info.End, tag.size());
    const TId3v2Tag read = ReadId3v2Tag(dir.Write("f2.mp3", tag));
    // The missing footer must not cost the frame: the walk covers what the file has.
    ASSERT_EQ(read.Frames.size(), 1u);
    EXPECT_EQ(read.Frames[0].Data(), Text(0, "t"));

    // A tag of an unknown version whose size field reaches past the file ends
    // after its header; the audio behind it stays audio.
    const Bytes unknown = Id3v2Header(5, 0, 1u << 20) + kAudio;
    const TId3v2TagInfo info5 = FindId3v2Tag(dir.Write("v5.mp3", unknown));
    EXPECT_TRUE(info5.SizePastEnd);
    EXPECT_EQ(info5.End, 10u);
}

}  // namespace
}  // namespace varnel::tags
