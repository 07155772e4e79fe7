/*
 * Checks the 128-byte ID3v1 block that BuildId3v1Block makes from edited values, a block loaded
 * earlier and an optional track number, with text encoded as CP936. Typed and LoadedThenSet
 * prepare the values, Block lays out the expected bytes, and the parameterised test compares the
 * two byte by byte. The cases show when loaded bytes are kept, how long text is cut and when a
 * track number fits beside the comment. A separate test covers CutEncoded, which shortens encoded
 * text without splitting a two-byte character.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "tags/Id3v1Writer.h"
#include "tests/support/Mp3Bytes.h"

namespace varnel::tags {
namespace {

using F = TId3v1Field;
using TValues = std::array<TTagValue, kId3v1FieldCount>;

// The expected block, field by field, in raw bytes.
TId3v1Block Block(const std::string& title, const std::string& artist, const std::string& album,
                  const std::string& year, const std::string& comment, std::uint8_t genre, int track = -1) {
    // The texts are raw bytes already in the block's encoding, so Chinese has to be passed as
    // CP936 and not as UTF-8. The default track of -1 stands for none.
    const std::string bytes = testing::Id3v1({title, artist, album, year, comment, genre, track});
    TId3v1Block b{};
    std::memcpy(b.data(), bytes.data(), b.size());
    return b;
}

// Values as a user typed them into an empty record: all count as changed.
TValues Typed(const std::string& title, const std::string& artist = "", const std::string& album = "",
              const std::string& year = "", const std::string& comment = "", const std::string& genre = "") {
    // ReadText stays empty, as nothing was loaded.
    TValues v{};
    v[static_cast<std::size_t>(F::Title)].Text = title;
    v[static_cast<std::size_t>(F::Artist)].Text = artist;
    v[static_cast<std::size_t>(F::Album)].Text = album;
    v[static_cast<std::size_t>(F::Year)].Text = year;
    v[static_cast<std::size_t>(F::Comment)].Text = comment;
    v[static_cast<std::size_t>(F::Genre)].Text = genre;
    return v;
}

// Values as loaded from `block` (ReadText equal to Text), with `field` then set to `text`.
TValues LoadedThenSet(const TId3v1Block& block, std::optional<std::pair<F, std::string>> change = std::nullopt) {
    TValues v{};
    // Takes the field's bytes up to the first zero, or the full width if there is none, as with a
    // comment of 30 bytes. A track number sits behind a zero, so it does not become part of the
    // comment. Nothing is converted from CP936, which is enough because the loaded blocks here are
    // plain ASCII.
    auto field = [&](F f, std::size_t at, std::size_t width) {
        std::string s(reinterpret_cast<const char*>(block.data()) + at, width);
        s = s.substr(0, s.find('\0'));
        v[static_cast<std::size_t>(f)].Text = v[static_cast<std::size_t>(f)].ReadText = s;
    };
    // The offsets follow from the layout: a 3-byte marker, three texts of 30 bytes, 4 for the year
    // and 30 for the comment, which puts the genre at 3 + 90 + 4 + 30 = 127.
    field(F::Title, 3, 30);
    field(F::Artist, 33, 30);
    field(F::Album, 63, 30);
    field(F::Year, 93, 4);
    field(F::Comment, 97, 30);
    auto& genre = v[static_cast<std::size_t>(F::Genre)];
    // A byte beyond the list of names reads as an empty genre. The text alone cannot give such a
    // byte back, so an unchanged genre has to be taken from the loaded block.
    genre.Text = genre.ReadText = block[127] < GenreNames.size() ? std::string(GenreNames[block[127]]) : "";
    // Only Text is set; its difference from ReadText is what marks the field as changed.
    if (change) v[static_cast<std::size_t>(change->first)].Text = change->second;
    return v;
}

struct TBlockCase {
    const char* Name;
    TValues Values;
    TId3v1Block Loaded;
    TId3v1Block Expected;
    // Without a value the loaded track stays if the comment leaves room for it, 0 clears it, and
    // another number is stored if there is room.
    std::optional<std::uint8_t> Track{};  // BuildId3v1Block's new track byte
};

class Id3v1Block : public ::testing::TestWithParam<TBlockCase> {};

TEST_P(Id3v1Block, HasTheseBytes) {
    const TId3v1Block got = BuildId3v1Block(GetParam().Values, GetParam().Loaded, TCodePage::Cp936, GetParam().Track);
    // Compared as integers with the position, so a failure names the byte and shows numbers rather
    // than unprintable characters.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(int{got[i]}, int{GetParam().Expected[i]}) << "byte " << i;
}

const TId3v1Block kNone{};
// Fills a text field to its last byte, leaving no zero after it.
const std::string k30(30, 'a');
// "中文" and friends in CP936.
const std::string kZhong = "\xD6\xD0", kWen = "\xCE\xC4";
// Genre 200 has no name and track 7 takes the end of the comment field, so both are lost if an
// unchanged field is rebuilt from its text.
const TId3v1Block kLoadedTrack7 = Block("Old", "Band", "Disc", "1999", "short", 200, 7);
// The spaces around the title show that an unchanged field is not trimmed.
const TId3v1Block kPadded = Block("  Spaced  ", "A", "", "", "", 17);

// The comment and the track share 30 bytes: 28 for text, a zero, then the number. A comment of 28
// bytes therefore leaves room for a track and one of 29 does not. The comment wins, whether it was
// changed or kept, and the track is dropped. Years obey the same cutting rule as titles: "20中" is
// 2 + 2 = 4 bytes and fits, while "200中" would be 5 and is cut to "200".
INSTANTIATE_TEST_SUITE_P(
    Cases, Id3v1Block,
    ::testing::Values(
        TBlockCase{"AllEmpty", Typed(""), kNone, Block("", "", "", "", "", 255)},
        TBlockCase{"Ascii", Typed("Title", "Artist", "Album", "2001", "Comment", "Rock"), kNone,
                   Block("Title", "Artist", "Album", "2001", "Comment", 17)},
        TBlockCase{"ChineseInCp936", Typed("中文", "歌手"), kNone,
                   Block(kZhong + kWen, "\xB8\xE8\xCA\xD6", "", "", "", 255)},
        TBlockCase{"OutsideCp936BecomesQuestionMark", Typed("a😀b"), kNone, Block("a?b", "", "", "", "", 255)},
        TBlockCase{"LongAsciiCutAt30", Typed(k30 + "bcd"), kNone, Block(k30, "", "", "", "", 255)},
        // 'x' and 15 hanzi are 31 bytes: the 15th hanzi does not fit whole.
        TBlockCase{"CutOnACharacterBoundary", Typed("x中中中中中中中中中中中中中中中"), kNone,
                   Block(
                       "x" +
                           [] {
                               std::string s;
                               // Fourteen hanzi make 28 bytes, 29 with the "x". The thirtieth byte
                               // stays zero, as half a character must not fill it.
                               for (int i = 0; i < 14; ++i) s += "\xD6\xD0";
                               return s;
                           }(),
                       "", "", "", "", 255)},
        TBlockCase{"YearCutAt4", Typed("", "", "", "2001-05-06"), kNone, Block("", "", "", "2001", "", 255)},
        TBlockCase{"YearOfThreeBytesAndAHalf", Typed("", "", "", "20中"), kNone,
                   Block("", "", "", "20" + kZhong, "", 255)},
        TBlockCase{"YearCutBeforeAHanzi", Typed("", "", "", "200中"), kNone, Block("", "", "", "200", "", 255)},
        TBlockCase{"GenreUnknownName", Typed("", "", "", "", "", "Chinese Pop"), kNone, Block("", "", "", "", "", 255)},
        TBlockCase{"GenreIsCaseSensitive", Typed("", "", "", "", "", "rock"), kNone, Block("", "", "", "", "", 255)},
        TBlockCase{"GenreLastName", Typed("", "", "", "", "", "Unknown"), kNone, Block("", "", "", "", "", 80)},
        TBlockCase{"UnchangedKeepsTheBytesAndGenre", LoadedThenSet(kPadded), kPadded, kPadded},
        TBlockCase{"UnchangedGenreByteBeyondTheNames", LoadedThenSet(kLoadedTrack7), kLoadedTrack7, kLoadedTrack7},
        TBlockCase{"ChangedGenreReplacesTheByte", LoadedThenSet(kLoadedTrack7, std::pair{F::Genre, std::string("Pop")}),
                   kLoadedTrack7, Block("Old", "Band", "Disc", "1999", "short", 13, 7)},
        TBlockCase{"ChangedTitleOthersKept", LoadedThenSet(kPadded, std::pair{F::Title, std::string("New")}), kPadded,
                   Block("New", "A", "", "", "", 17)},
        TBlockCase{"TrackKeptWhenTheCommentFits28",
                   LoadedThenSet(kLoadedTrack7, std::pair{F::Comment, std::string(28, 'c')}), kLoadedTrack7,
                   Block("Old", "Band", "Disc", "1999", std::string(28, 'c'), 200, 7)},
        TBlockCase{"TrackLostWhenTheCommentNeeds29",
                   LoadedThenSet(kLoadedTrack7, std::pair{F::Comment, std::string(29, 'c')}), kLoadedTrack7,
                   Block("Old", "Band", "Disc", "1999", std::string(29, 'c'), 200)},
        TBlockCase{"TrackKeptWithAnEmptyComment", LoadedThenSet(kLoadedTrack7, std::pair{F::Comment, std::string()}),
                   kLoadedTrack7, Block("Old", "Band", "Disc", "1999", "", 200, 7)},
        TBlockCase{"NewTrackBesideAKeptComment", LoadedThenSet(kPadded), kPadded,
                   Block("  Spaced  ", "A", "", "", "", 17, 3), 3},
        TBlockCase{"NewTrackReplacesTheOldOne", LoadedThenSet(kLoadedTrack7), kLoadedTrack7,
                   Block("Old", "Band", "Disc", "1999", "short", 200, 9), 9},
        TBlockCase{"TrackZeroClearsTheOldOne", LoadedThenSet(kLoadedTrack7), kLoadedTrack7,
                   Block("Old", "Band", "Disc", "1999", "short", 200), 0},
        TBlockCase{"NewTrackBesideAChangedCommentOf28",
                   LoadedThenSet(kPadded, std::pair{F::Comment, std::string(28, 'c')}), kPadded,
                   Block("  Spaced  ", "A", "", "", std::string(28, 'c'), 17, 4), 4},
        TBlockCase{"NoNewTrackBesideAChangedCommentOf29",
                   LoadedThenSet(kPadded, std::pair{F::Comment, std::string(29, 'c')}), kPadded,
                   Block("  Spaced  ", "A", "", "", std::string(29, 'c'), 17), 4},
        TBlockCase{"NoNewTrackBesideAKeptCommentOf29", LoadedThenSet(Block("T", "", "", "", std::string(29, 'c'), 1)),
                   Block("T", "", "", "", std::string(29, 'c'), 1), Block("T", "", "", "", std::string(29, 'c'), 1), 4},
        TBlockCase{"NoNewTrackBesideAKeptCommentOf30", LoadedThenSet(Block("T", "", "", "", k30, 1)),
                   Block("T", "", "", "", k30, 1), Block("T", "", "", "", k30, 1), 4}),
    [](const auto& param) { return std::string(param.param.Name); });

// Bytes is text already encoded, and Width is the most bytes that may remain.
struct TCutCase {
    std::string Bytes;
    std::size_t Width;
    std::string Expected;
};

// Looking at the last byte alone is not enough, because second bytes can lie in the range of lead
// bytes too: the four bytes of 中文 end in 0xC4, yet a width of 4 keeps them all. Characters have to
// be counted from the start.
TEST(CutEncoded, Cp936NeverEndsInsideADoubleByteCharacter) {
    // With "a" and 中 at width 2, the cut falls after the lead byte 0xD6, so only "a" remains. 0x80
    // and 0xFF lie just outside the lead range and stand alone, so they survive as the last byte.
    // Some literals are split because a hexadecimal escape would otherwise swallow the "a" or "b"
    // after it.
    const TCutCase cases[] = {
        {"abc", 30, "abc"},
        {"abcd", 3, "abc"},
        {kZhong + kWen, 3, kZhong},
        {kZhong + kWen, 4, kZhong + kWen},
        {"a" + kZhong, 2, "a"},
        {"\x80"
         "a",
         1, "\x80"},  // the euro sign is a single byte
        // The lead bytes of two-byte characters run from 0x81 to 0xFE.
        {"a\x81\x40", 2, "a"},
        {"a\xFE\x50", 2, "a"},
        {"a\xFF"
         "b",
         2, "a\xFF"},
        {"", 4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutEncoded(TCodePage::Cp936, c.Bytes, c.Width), c.Expected) << c.Bytes << " / " << c.Width;
}

}  // namespace
}  // namespace varnel::tags
