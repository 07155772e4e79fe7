/*
 * Builds MP3 files byte by byte in temporary directories, loads them through the TMp3 constructor
 * and checks either the record it leaves or the EMp3Error it throws. Loading takes place wholly in
 * the constructor, so a test needs no further call before it reads values. Most files are
 * assembled in one order: an optional ID3v2 tag, MPEG frames, then an optional ID3v1 block as the
 * last 128 bytes. Nothing here sets the process's legacy encoding, so the cases with double-byte
 * text depend on the setting in force when they run.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "tags/Mp3Classes.h"
#include "tests/support/TestFiles.h"

namespace varnel::tags {
namespace {

using namespace testing;
using namespace std::string_literals;

// Both load modes refuse a file without an MPEG frame, so tests about tags put these frames in
// just to get a record at all.
const Bytes kAudio = Frames(TFrameFields{}, 4);

// Block holds the raw 128 bytes at the end of the file; the strings after it are the UTF-8 values
// expected from the record.
struct TV1Case {
    const char* Name;
    Bytes Block;
    std::string Title, Artist, Album, Year, Comment, Genre;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TV1Case.
// A failure then shows the case's name instead of a dump of its bytes.
void PrintTo(const TV1Case& c, std::ostream* os) { *os << c.Name; }

class Id3v1Values : public ::testing::TestWithParam<TV1Case> {};

TEST_P(Id3v1Values, AreTrimmedAndDecoded) {
    const TV1Case& c = GetParam();
    TTempDir dir;
    const TMp3 mp3(dir.Write("a.mp3", kAudio + c.Block));
    ASSERT_TRUE(mp3.HasID3v1());
    EXPECT_EQ(mp3.Title(), c.Title);
    EXPECT_EQ(mp3.Artist(), c.Artist);
    EXPECT_EQ(mp3.Album(), c.Album);
    EXPECT_EQ(mp3.Year(), c.Year);
    EXPECT_EQ(mp3.Comment(), c.Comment);
    EXPECT_EQ(mp3.Genre(), c.Genre);
    // Trimming and decoding affect the values only: the record still hands back the block exactly
    // as it was in the file.
    EXPECT_EQ(Bytes(mp3.ID3v1Data().begin(), mp3.ID3v1Data().end()), c.Block);
    for (const auto field : {TId3v1Field::Title, TId3v1Field::Artist, TId3v1Field::Album, TId3v1Field::Year,
                             TId3v1Field::Comment, TId3v1Field::Genre}) {
        EXPECT_FALSE(mp3.Value(field).Changed());
    }
}

// The genre byte is covered at its edges: 0 and 17 give names, 80 gives "Unknown", and 81 and 255
// give an empty string. Trimming takes control bytes as well as spaces, so "\tA\x01" becomes "A".
// In Cp936 the pair AA A1 has no character and yields a single U+FFFD for its two bytes. Name
// becomes part of the test's name, so it must be unique and hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Id3v1Values,
    ::testing::Values(
        TV1Case{"Plain", Id3v1("Title", "Artist", "Album", "1999", "Comment", 17), "Title", "Artist", "Album", "1999",
                "Comment", "Rock"},
        TV1Case{"TrimmedBothEnds", Id3v1("  Title  ", "\tA\x01", "   ", "99  ", " c ", 0), "Title", "A", "", "99", "c",
                "Blues"},
        // A full field does not run into the next one.
        TV1Case{"FullWidthFields", Id3v1(Bytes(30, 'T'), Bytes(30, 'A'), Bytes(30, 'L'), "2000", Bytes(30, 'C'), 80),
                Bytes(30, 'T'), Bytes(30, 'A'), Bytes(30, 'L'), "2000", Bytes(30, 'C'), "Unknown"},
        // ID3v1.1: a zero byte and a track number at the end of the comment.
        TV1Case{"TrackInComment", Id3v1("t", "", "", "", Bytes(28, 'c') + "\0\x07"s, 255), "t", "", "", "",
                Bytes(28, 'c'), ""},
        TV1Case{"Cp936", Id3v1("\xB8\xE8\xC7\xFA", "\xB8\xE8\xCA\xD6 ", "", "", "\xAA\xA1", 81), "歌曲", "歌手", "", "",
                "\xEF\xBF\xBD", ""},
        // A double-byte character cut by the field's end shows as U+FFFD.
        TV1Case{"CutCharacter", Id3v1(Bytes(29, 'x') + "\xD6"), Bytes(29, 'x') + "\xEF\xBF\xBD", "", "", "", "", ""}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(Id3v1, AbsentOrTooShort) {
    TTempDir dir;
    const TMp3 none(dir.Write("n.mp3", kAudio));
    EXPECT_FALSE(none.HasID3v1());
    // Without a tag the block reads as 128 zero bytes, not as the last bytes of the audio.
    EXPECT_EQ(none.ID3v1Data(), (std::array<std::uint8_t, 128>{}));
    // "TAG" less than 128 bytes from the end is no tag.
    const TMp3 shortFile(dir.Write("s.mp3", kAudio.substr(0, 417 * 2) + "TAGxx"));
    EXPECT_FALSE(shortFile.HasID3v1());
}

// An empty path is no error: the record stays empty, and -1 marks the missing first frame because
// 0 is a valid offset.
TEST(Loading, EmptyPathGivesTheEmptyRecord) {
    const TMp3 mp3("");
    EXPECT_EQ(mp3.FileSize(), 0);
    EXPECT_FALSE(mp3.HasID3v1());
    EXPECT_FALSE(mp3.HasID3v2());
    EXPECT_EQ(mp3.Duration(), 0);
    EXPECT_EQ(mp3.MpegVersion(), "");
    EXPECT_EQ(mp3.Title2(), "");
    EXPECT_EQ(mp3.FirstFrameOffset(), -1);
}

TEST(Loading, FailuresNameTheFileAndTheReason) {
    TTempDir dir;
    const std::string missing = dir / "missing.mp3";
    try {
        TMp3 mp3(missing);
        // FAIL returns from the test function, so if one load wrongly succeeds the cases after it
        // do not run.
        FAIL();
    } catch (const EMp3Error& e) {
        EXPECT_EQ(e.FileName(), missing);
        EXPECT_EQ(e.Reason(), TCause::Errno(ENOENT));
        EXPECT_EQ(std::string(e.what()), missing + ": No such file or directory");
    }
    try {
        // Linux lets a directory be opened for reading, so a successful open is not enough to
        // accept a path.
        TMp3 mp3(dir.Path());
        FAIL();
    } catch (const EMp3Error& e) {
        EXPECT_EQ(e.Reason(), TCause::Errno(EISDIR));
    }
    // A plain open of a pipe for reading waits until a writer appears, and there is none here. A
    // loader that did so would hang this test rather than fail it.
    const std::string fifo = dir / "pipe.mp3";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        TMp3 mp3(fifo);
        FAIL();
    } catch (const EMp3Error& e) {
        EXPECT_EQ(e.Reason(), TCause(TReason::NotRegularFile));
    }
    const std::string locked = dir.Write("locked.mp3", kAudio);
    ::chmod(locked.c_str(), 0);
    if (::access(locked.c_str(), R_OK) != 0) {  // root reads anything
        try {
            TMp3 mp3(locked);
            FAIL();
        } catch (const EMp3Error& e) {
            EXPECT_EQ(e.Reason(), TCause::Errno(EACCES));
        }
    }
}

// The rename's plan loads the tags alone: the same values as a whole load,
// and nothing of the pictures and the audio.
TEST(Loading, TagsOnlyGivesTheWholeLoadsTagsAndNothingElse) {
    TTempDir dir;
    // The picture stands before TRCK and TXXX, so a load that leaves pictures out must still step
    // over that frame correctly to reach the two behind it.
    const Bytes tag = Id3v2(3,
                            Frame23("TIT2", Text(0, "Title")) + Frame23("TPE1", Text(1, "\xFF\xFE"s + "A\0r\0"s)) +
                                Frame23("APIC", ApicContent(0, "image/png", 3, "", PngImage(8, 8, 100000))) +
                                Frame23("TRCK", Text(0, "5/12")) + Frame23("TXXX", Text(0, "k\0v"s)),
                            64);
    const Bytes v1 = Id3v1(TV1{.Title = "T1", .Artist = "A1", .Comment = "c", .Genre = 17, .Track = 3});
    const std::string path = dir.Write("a.mp3", tag + Frames(TFrameFields{}, 40) + v1);
    const TMp3 whole(path);
    const TMp3 tags(path, TLoadMode::TagsOnly);
    EXPECT_EQ(whole.LoadMode(), TLoadMode::Whole);
    EXPECT_EQ(tags.LoadMode(), TLoadMode::TagsOnly);
    // The cast needs the values of TId3v1Field to run from 0 to kId3v1FieldCount - 1 without gaps.
    for (std::size_t i = 0; i < kId3v1FieldCount; ++i) {
        const auto field = static_cast<TId3v1Field>(i);
        EXPECT_EQ(tags.Text(field), whole.Text(field)) << FieldName(field);
    }
    for (const TId3v2FrameInfo& info : Id3v2KnownFrames) {
        EXPECT_EQ(tags.Text(info.Field), whole.Text(info.Field)) << info.Name;
        // Equal text could hide a difference in the stored bytes, so the frame content is compared
        // too.
        EXPECT_EQ(tags.Value(info.Field).Read.Content, whole.Value(info.Field).Read.Content) << info.Name;
    }
    EXPECT_EQ(tags.ID3v1Data(), whole.ID3v1Data());
    EXPECT_EQ(tags.FileStamp(), whole.FileStamp());
    EXPECT_TRUE(tags.HasID3v1() && tags.HasID3v2());
    // The whole load must find a picture and a bit rate; otherwise their absence from the
    // tags-only record would prove nothing.
    EXPECT_TRUE(whole.HasPictures());
    EXPECT_GT(whole.BitRate(), 0);
    EXPECT_FALSE(tags.HasPictures());
    EXPECT_EQ(tags.BitRate(), 0);
    EXPECT_EQ(tags.Duration(), 0);
    EXPECT_EQ(tags.FirstFrameOffset(), -1);
}

TEST(Loading, TagsOnlyRefusesWhatAWholeLoadRefusesAndItsRecordIsNeverWritten) {
    TTempDir dir;
    const std::string noAudio = dir.Write("tags.mp3", TextTag23({{"TIT2", "Only a tag"}}) + Bytes(600, 'x'));
    for (const TLoadMode mode : {TLoadMode::Whole, TLoadMode::TagsOnly}) {
        try {
            TMp3 mp3(noAudio, mode);
            // ADD_FAILURE does not return, unlike FAIL, so the second mode is still tried.
            ADD_FAILURE();
        } catch (const EMp3Error& e) {
            EXPECT_EQ(e.what(), noAudio + ": no MPEG audio frame found; not an MP3 file");
        }
    }
    const std::string path = dir.Write("a.mp3", TextTag23({{"TIT2", "A tag"}}) + kAudio);
    TMp3 tags(path, TLoadMode::TagsOnly);
    EXPECT_EQ(tags.Title2(), "A tag");
    const Bytes before = ReadBytes(path);
    // The setter works in memory on a tags-only record; the refusal comes from the calls that
    // would write the file. The change also makes sure that SaveID3v2 has something to write.
    tags.SetTitle2("Changed");
    EXPECT_THROW(tags.SaveID3v2(), std::logic_error);
    EXPECT_THROW(tags.SaveID3v1(), std::logic_error);
    EXPECT_THROW(tags.RemoveID3v2(), std::logic_error);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(Loading, StampAndSizeMatchTheFile) {
    TTempDir dir;
    const std::string path = dir.Write("a.mp3", Id3v2(3, V2Frame(3, {"TIT2", Text(0, "t")}), 64) + kAudio + Id3v1("t"));
    const TMp3 mp3(path);
    EXPECT_EQ(mp3.FileName(), path);
    EXPECT_EQ(mp3.FileSize(), static_cast<std::int64_t>(std::filesystem::file_size(path)));
    EXPECT_EQ(mp3.FileStamp().Size, mp3.FileSize());
    EXPECT_EQ(mp3.FileStamp().ModifiedTime, std::filesystem::last_write_time(path));
}

// Reading tags leaves the file's access time alone, so that a scan of a
// library writes no inode (with relatime a day-old access time is renewed
// by any plain read).
TEST(Loading, LeavesTheAccessTimeAlone) {
    TTempDir dir;
    const std::string path = dir.Write("a.mp3", Id3v2(3, V2Frame(3, {"TIT2", Text(0, "t")}), 64) + kAudio + Id3v1("t"));
    // The first entry sets an access time far more than a day old, which relatime would renew on a
    // plain read. UTIME_OMIT in the second leaves the modification time as it is.
    const timespec times[2] = {{.tv_sec = 1000000000, .tv_nsec = 0}, {.tv_sec = 0, .tv_nsec = UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    for (const TLoadMode mode : {TLoadMode::Whole, TLoadMode::TagsOnly}) {
        const TMp3 mp3(path, mode);
        EXPECT_EQ(mp3.Title(), "t");
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
    }
}

// Only the owner may read without touching the access time; anyone else
// reads the usual way. (Run as an unprivileged user, this program itself
// belongs to another user.)
TEST(Loading, ReadOnlyAccessToAnotherUsersFileIsNoRefusal) {
    try {
        const TMp3 mp3("/proc/self/exe");  // loads or is refused for what it holds
    } catch (const EMp3Error& e) {
        // On Linux, opening with O_NOATIME fails with EPERM for a user who does not own the file.
        // That error must not reach the caller; a refusal over the content is fine.
        EXPECT_EQ(std::string(e.what()).find(std::strerror(EPERM)), std::string::npos) << e.what();
    }
}

// A sparse file beyond 4 GiB: sizes and offsets are 64-bit.
TEST(Loading, FilesOf4GiBAndMore) {
    TTempDir dir;
    const std::string path = dir / "big.mp3";
    // Cut to 32 bits this size would be 5000, so a narrow size or offset anywhere would show up in
    // the checks below.
    const std::uint64_t size = (std::uint64_t{1} << 32) + 5000;
    {
        std::ofstream out(path, std::ios::binary);
        out.write(kAudio.data(), static_cast<std::streamsize>(kAudio.size()));
    }
    // Growing the file leaves a hole that reads as zeros and takes hardly any disk space. The
    // stream above must be closed first, so that its buffered frames are already in the file.
    std::filesystem::resize_file(path, size - 128);
    {
        // Append mode keeps the existing content and puts the block at offset size - 128; a plain
        // output stream would truncate the file.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        const Bytes v1 = Id3v1("big");
        out.write(v1.data(), 128);
    }
    const TMp3 mp3(path);
    EXPECT_EQ(mp3.FileSize(), static_cast<std::int64_t>(size));
    EXPECT_TRUE(mp3.HasID3v1());
    EXPECT_EQ(mp3.Title(), "big");
    // (size - 128) * 8 / 128000 seconds.
    EXPECT_EQ(mp3.Duration(), 268435);
    EXPECT_EQ(mp3.BitRate(), 128);
}

// Truncated and randomly damaged copies of a rich file never crash or read
// out of bounds (the sanitizer build runs this too): they load or throw EMp3Error.
TEST(BadInput, DamagedCopiesLoadOrThrow) {
    const Bytes frames = V2Frame(3, {"TIT2", Text(1, Utf16Le(u"标题"))}) +
                         V2Frame(3, {"APIC", "\0image/png\0\3\0"s + Bytes(300, '\x89')}) +
                         V2Frame(3, {"COMM", "\1eng\xFF\xFE\0\0\xFF\xFEx\0"s}) + V2Frame(3, {"TPE1", Text(0, "a")});
    // Synchsafe(3) is the frame's data length: one encoding byte plus "ab".
    const Bytes v24 =
        Id3v2(4, V2Frame(4, {"TIT2", Synchsafe(3) + Text(3, "ab"), 0x0003}) + V2Frame(4, {"TDRC", Text(0, "2020")}),
              TTagLayout{.Padding = 40, .Unsynchronised = true});
    const Bytes vbr = XingFrame(TFrameFields{}, 36, "Xing", 100) + Frames(TFrameFields{}, 3);
    // No VBR header and frames of changing rates: the loader walks them.
    Bytes walked;
    for (int i = 0; i < 40; ++i) walked += Frame(TFrameFields{.BitRateIndex = i % 2 == 0 ? 9 : 14});
    // Each original takes the reader down a different path. The fourth is already broken before
    // any damage: its header claims 0x0FFFFFFF bytes, the most a 28-bit tag size can express, in a
    // far smaller file.
    const std::vector<Bytes> originals = {
        Id3v2(3, frames, 50) + vbr + Id3v1("t", "a", "b", "1", "c", 3),
        v24 + VbriFrame(TFrameFields{}, 7) + Frames(TFrameFields{}, 2),
        Id3v2(2, Frame22("TT2", Text(0, "x")) + Frame22("COM", "\0eng\0c"s)) +
            Frames(TFrameFields{.Version = 2, .BitRateIndex = 8}, 3),
        Id3v2Header(3, kUnsynchronisedTag | kExtendedHeaderTag, 0x0FFFFFFF) + ExtendedHeader23() + frames + vbr,
        Id3v2(3, V2Frame(3, {"TIT2", Text(0, "w")})) + walked + Id3v1("w"),
    };
    TTempDir dir;
    // The seed is fixed and the numbers are used without a standard distribution, whose results
    // vary between libraries. The same damage therefore comes up on every run, and a failure can
    // be repeated.
    std::mt19937 random(20240501);
    int loaded = 0;
    int failed = 0;
    // Only EMp3Error counts as a refusal; another exception escapes and fails the test. A record
    // that loads must have room for a four-byte frame header at its first frame offset.
    const auto attempt = [&](const Bytes& bytes) {
        const std::string path = dir.Write("bad.mp3", bytes);
        try {
            const TMp3 mp3(path);
            EXPECT_GE(mp3.FirstFrameOffset(), 0);
            EXPECT_LE(static_cast<std::size_t>(mp3.FirstFrameOffset()) + 4, bytes.size());
            EXPECT_GE(mp3.Duration(), 0);
            ++loaded;
        } catch (const EMp3Error&) {
            ++failed;
        }
    };
    for (const Bytes& original : originals) {
        // The cuts start at 0, so the empty file is tried as well.
        for (std::size_t cut = 0; cut <= original.size(); cut += 7) attempt(original.substr(0, cut));
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = original;
            // One to eight writes; positions may repeat, so fewer bytes may really change.
            const int changes = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < changes; ++i) {
                const std::size_t at = random() % damaged.size();
                // Favour the bytes that steer the reader: sizes and flags.
                damaged[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random() % 256);
            }
            attempt(damaged);
        }
    }
    // Both outcomes must occur, or a loader that refused everything, or accepted everything, would
    // pass.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace varnel::tags
