#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tags/FileLock.h"
#include "tags/Id3v2Reader.h"
#include "tags/Mp3Classes.h"
#include "tags/Mp3Writer.h"
#include "tags/tests/WriteTestSupport.h"

// Expected bytes are written as runs of literals, one run per frame or field;
// the formatter would split them at every boundary between two literals.
// clang-format off
namespace varnel::tags {
namespace {

using namespace std::string_literals;
using testing::Frame22;
using testing::Frame23;
using testing::Frame24;
using testing::Id3v2;
using testing::ReadBytes;
using testing::SameBytes;
using testing::TFaultyIo;
using testing::WriteBytes;
using F = TId3v2Field;
using TStep = TFaultyIo::TStep;

std::string V1Block(const std::string& title, std::uint8_t genre = 17) {
    return testing::Id3v1(title, "", "", "", "", genre);
}

class Mp3Write : public ::testing::Test {
protected:
    std::string Make(const std::string& id3v2, const std::string& id3v1 = "") {
        WriteBytes(Path, id3v2 + Audio + id3v1);
        return Path;
    }
    // The file holds the audio exactly once, right after its ID3v2 tag (as the
    // reader finds its end) and right before its ID3v1 block, if any.
    ::testing::AssertionResult AudioIntact() const {
        const std::string bytes = ReadBytes(Path);
        const std::uint64_t start = FindId3v2Tag(Path).End;
        if (bytes.size() < start + Audio.size()) return ::testing::AssertionFailure() << "file too short";
        const std::size_t rest = bytes.size() - start - Audio.size();
        if (rest != 0 && !(rest == 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0))
            return ::testing::AssertionFailure() << rest << " stray bytes after the audio";
        return SameBytes(bytes.substr(start, Audio.size()), Audio);
    }
    ::testing::AssertionResult BookkeepingMatches(const TMp3& mp3) const {
        struct stat st {};
        ::stat(Path.c_str(), &st);
        const std::string bytes = ReadBytes(Path);
        const bool v1 = bytes.size() >= 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0;
        const bool v2 = bytes.compare(0, 3, "ID3") == 0;
        if (mp3.FileSize() != st.st_size || mp3.FileStamp().Size != st.st_size || mp3.HasID3v1() != v1 ||
            mp3.HasID3v2() != v2 || mp3.FileStamp() != TMp3(Path).FileStamp())
            return ::testing::AssertionFailure() << "record: size " << mp3.FileSize() << " v1 " << mp3.HasID3v1()
                                                 << " v2 " << mp3.HasID3v2() << "; file: size " << st.st_size
                                                 << " v1 " << v1 << " v2 " << v2;
        return ::testing::AssertionSuccess();
    }
    std::vector<TId3v2Frame> FramesNow() const { return ReadId3v2Tag(Path).Frames; }
    const TId3v2Frame* FrameNow(const std::vector<TId3v2Frame>& frames, std::string_view id, std::size_t nth = 0) const {
        for (const auto& f : frames)
            if (f.Id == id && nth-- == 0) return &f;
        return nullptr;
    }

    testing::TTempDir Folder;
    std::string Path = Folder / "歌曲.mp3";
    std::string Audio = testing::NoisyFrames(60);
};

TEST_F(Mp3Write, EveryValueRoundTrips) {
    Make("");
    TMp3 mp3(Path);
    const std::vector<std::pair<F, std::string>> values = {
        {F::Title2, "中文标题"}, {F::Artist2, "Ascii Artist"}, {F::Album2, "专辑 😀 emoji"}, {F::Track2, "3/12"},
        {F::Genre2, "(17)Rock"}, {F::Year2, "2024"}, {F::Publisher2, "出版"}, {F::Copyright2, "© 2024"},
        {F::Original2, "원래"}, {F::OriginalLyricist2, ""}, {F::Lyricist2, "词"}, {F::Composer2, "曲"},
        {F::Conductor2, "指挥"}, {F::Band2, "乐队"}, {F::Encoder2, "lame"}, {F::RadioStationName2, "电台"},
        {F::FileOwner2, "主人"}, {F::ArtistWebpage2, "http://a.example/"}, {F::FileWebpage2, ""},
        {F::AudioSourceWebpage2, "http://s.example/x?y=1"}, {F::RadioStationWebpage2, "http://r.example/"},
        {F::CommercialInfo2, "http://c.example/"}, {F::CopyrightInfo2, "http://cp.example/"},
        {F::Lyric2, "第一行\n第二行"}, {F::Comment2, "评论"}};
    for (const auto& [field, text] : values) mp3.SetText(field, text);
    mp3.SetTitle("中文歌名而且很长很长很长很长很长很长");  // 18 hanzi: 36 bytes
    mp3.SetArtist("Künstler 😀");
    mp3.SetAlbum(std::string(40, 'x'));
    mp3.SetYear("20245");
    mp3.SetComment("");
    mp3.SetGenre("Pop");
    mp3.SaveID3v1();
    mp3.SaveID3v2();
    EXPECT_TRUE(AudioIntact());
    EXPECT_TRUE(BookkeepingMatches(mp3));

    TMp3 back(Path);
    for (const auto& [field, text] : values) EXPECT_EQ(back.Text(field), text) << FrameInfo(field).Name;
    EXPECT_EQ(back.Title(), "中文歌名而且很长很长很长很长很");  // 15 hanzi, 30 bytes
    EXPECT_EQ(back.Artist(), "Künstler ?");
    EXPECT_EQ(back.Album(), std::string(30, 'x'));
    EXPECT_EQ(back.Year(), "2024");
    EXPECT_EQ(back.Comment(), "");
    EXPECT_EQ(back.Genre(), "Pop");
}

TEST_F(Mp3Write, AUrlWithHanziIsStoredPercentEscaped) {
    Make("");
    TMp3 mp3(Path);
    mp3.SetArtistWebpage2("http://例.cn/");
    mp3.SaveID3v2();
    EXPECT_EQ(TMp3(Path).ArtistWebpage2(), "http://%E4%BE%8B.cn/");
}

TEST_F(Mp3Write, EveryWriteAndRemovalKeepsTheAudioAndTheBookkeeping) {
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s), 300));
    TMp3 mp3(Path);
    TFaultyIo io;
    TMp3Writer writer(mp3, io);
    auto step = [&](const char* what, auto&& op, std::optional<TRewriteMethod> method) {
        op();
        EXPECT_TRUE(AudioIntact()) << what;
        EXPECT_TRUE(BookkeepingMatches(mp3)) << what;
        if (method) {
            EXPECT_EQ(writer.LastMethod(), method) << what;
        }
    };
    mp3.SetTitle("One");
    step("append ID3v1", [&] { writer.SaveID3v1(); }, TRewriteMethod::InPlace);
    mp3.SetTitle("Two");
    step("replace ID3v1", [&] { writer.SaveID3v1(); }, TRewriteMethod::InPlace);
    mp3.SetTitle2("New");
    step("drop the padding", [&] { writer.SaveID3v2(); }, TRewriteMethod::Replaced);
    mp3.SetTitle2("Now");
    step("same length", [&] { writer.SaveID3v2(); }, TRewriteMethod::InPlace);
    step("remove ID3v1", [&] { writer.RemoveID3v1(); }, TRewriteMethod::InPlace);
    step("remove ID3v1 again", [&] { writer.RemoveID3v1(); }, std::nullopt);
    step("remove ID3v2", [&] { writer.RemoveID3v2(); }, TRewriteMethod::Replaced);
    EXPECT_TRUE(SameBytes(ReadBytes(Path), Audio));
    step("remove ID3v2 again", [&] { writer.RemoveID3v2(); }, std::nullopt);
    step("new ID3v2", [&] { writer.SaveID3v2(); }, TRewriteMethod::Replaced);
    step("new ID3v1", [&] { writer.SaveID3v1(); }, TRewriteMethod::InPlace);
    EXPECT_EQ(TMp3(Path).Title2(), "Now");
    EXPECT_EQ(TMp3(Path).Title(), "Two");
}

// The user's other tag data survives a save byte for byte.
TEST_F(Mp3Write, FramesTheProgramDoesNotEditAreKept) {
    const std::string cover = "\x00image/jpeg\x00\x03\x00"s + std::string(20000, '\xD8');
    const std::string txxx = "\x01\xFF\xFEk\x00\x00\x00\xFF\xFEv\x00"s;
    const std::string described = "\x00" "engnote\x00" "kept"s;
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s) + Frame23("APIC", cover) + Frame23("TXXX", txxx) +
                    Frame23("COMM", described) + Frame23("COMM", "\x00" "eng\x00" "plain"s) +
                    Frame23("PRIV", "me\x00" "secret"s, 0x4000),
             1000),
         V1Block("v1"));
    TMp3 mp3(Path);
    ASSERT_EQ(mp3.Comment2(), "plain");
    mp3.SetTitle2("新");
    mp3.SetComment2("changed");
    mp3.SaveID3v2();
    EXPECT_TRUE(AudioIntact());
    const auto frames = FramesNow();
    std::vector<std::string> ids;
    for (const auto& f : frames) ids.push_back(f.Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"TIT2", "COMM", "APIC", "TXXX", "COMM", "PRIV"}));
    EXPECT_TRUE(SameBytes(FrameNow(frames, "APIC")->Content, cover));
    EXPECT_EQ(FrameNow(frames, "TXXX")->Content, txxx);
    EXPECT_EQ(FrameNow(frames, "COMM", 1)->Content, described);
    EXPECT_EQ(FrameNow(frames, "PRIV")->Flags, 0x4000);
    TMp3 back(Path);
    EXPECT_EQ(back.Title2(), "新");
    EXPECT_EQ(back.Comment2(), "changed");
    EXPECT_EQ(back.Title(), "v1");
}

// Nothing the user left alone changes: not even a UTF-16 value's bytes or a
// legacy CP936 value in a frame that declares ISO-8859-1.
TEST_F(Mp3Write, UnchangedValuesKeepTheirBytes) {
    const std::string utf16 = "\x01\xFF\xFE" "a\x00" "b\x00\x00\x00"s;
    const std::string legacy = "\x00\xD6\xD0\xCE\xC4"s;
    Make(Id3v2(3, Frame23("TPE1", utf16) + Frame23("TALB", legacy)));
    TMp3 mp3(Path);
    ASSERT_EQ(mp3.Album2(), "中文");
    mp3.SetTitle2("x");
    mp3.SaveID3v2();
    const auto frames = FramesNow();
    EXPECT_EQ(FrameNow(frames, "TPE1")->Content, utf16);
    EXPECT_EQ(FrameNow(frames, "TALB")->Content, legacy);
}

TEST_F(Mp3Write, Version24TagIsWrittenAs23) {
    const std::string picture = "\x03image/png\x00\x03" "封面\x00"s + std::string(500, '\x89');
    Make(Id3v2(4, Frame24("TIT2", "\x03标题"s) + Frame24("TPE1", "\x03" "A\x00" "B"s) +
                    Frame24("TDRC", "\x00" "2019-07-04T21:05"s) + Frame24("APIC", picture) +
                    Frame24("TXXX", "\x03" "键\x00值"s) + Frame24("PRIV", "z", 0x0008 | 0x0001),
             200));
    TMp3 mp3(Path);
    ASSERT_EQ(mp3.Year2(), "2019");
    mp3.SetAlbum2("new");  // a save that changes nothing would write nothing
    mp3.SaveID3v2();
    EXPECT_TRUE(AudioIntact());
    const TId3v2Tag tag = ReadId3v2Tag(Path);
    EXPECT_EQ(tag.Info.Version, 3);
    std::vector<std::string> ids;
    for (const auto& f : tag.Frames) ids.push_back(f.Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"TIT2", "TPE1", "TALB", "TYER", "TDAT", "TIME", "APIC", "TXXX"}));
    EXPECT_EQ(FrameNow(tag.Frames, "TIT2")->Content, "\x01\xFF\xFE\x07\x68\x98\x98"s);
    EXPECT_EQ(FrameNow(tag.Frames, "TDAT")->Content, "\x00" "0407"s);
    EXPECT_EQ(FrameNow(tag.Frames, "TIME")->Content, "\x00" "2105"s);
    EXPECT_EQ(FrameNow(tag.Frames, "APIC")->Content,
              "\x01image/png\x00\x03\xFF\xFE\x01\x5C\x62\x97\x00\x00"s + std::string(500, '\x89'));
    TMp3 back(Path);
    EXPECT_EQ(back.Title2(), "标题");
    EXPECT_EQ(back.Artist2(), "A/B");
    EXPECT_EQ(back.Year2(), "2019");
}

TEST_F(Mp3Write, Version22TagIsWrittenAs23) {
    Make(Id3v2(2, Frame22("TT2", "\x00Title"s) + Frame22("PIC", "\x00JPG\x03\x00\xFF\xD8\xFF"s) +
                    Frame22("TXX", "\x00k\x00v"s) + Frame22("XYZ", "junk") + Frame22("COM", "\x00" "eng\x00" "c"s)));
    TMp3 mp3(Path);
    ASSERT_EQ(mp3.Title2(), "Title");
    mp3.SetAlbum2("new");
    mp3.SaveID3v2();
    const TId3v2Tag tag = ReadId3v2Tag(Path);
    EXPECT_EQ(tag.Info.Version, 3);
    std::vector<std::string> ids;
    for (const auto& f : tag.Frames) ids.push_back(f.Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"TIT2", "TALB", "COMM", "APIC", "TXXX"}));
    EXPECT_EQ(FrameNow(tag.Frames, "APIC")->Content, "\x00image/jpeg\x00\x03\x00\xFF\xD8\xFF"s);
    EXPECT_EQ(TMp3(Path).Comment2(), "c");
}

// The old tag goes up to its real end: no padding, and no tail of a tag whose
// size field counted its header, is left between the new tag and the audio.
struct TOldTagCase {
    const char* Name;
    std::string Tag;
};

class Mp3WriteOldTag : public Mp3Write, public ::testing::WithParamInterface<TOldTagCase> {};

TEST_P(Mp3WriteOldTag, IsReplacedUpToTheAudio) {
    Make(GetParam().Tag, V1Block("x"));
    TMp3 mp3(Path);
    mp3.SetTitle2("abc");
    mp3.SaveID3v2();
    const std::string bytes = ReadBytes(Path);
    const std::string expectedTag = "ID3\x03\x00\x00\x00\x00\x00\x0E" "TIT2\x00\x00\x00\x04\x00\x00\x00" "abc"s;
    EXPECT_TRUE(SameBytes(bytes, expectedTag + Audio + V1Block("x")));
    EXPECT_EQ(mp3.FileSize(), static_cast<std::int64_t>(bytes.size()));
    mp3.RemoveID3v2();
    EXPECT_TRUE(SameBytes(ReadBytes(Path), Audio + V1Block("x")));
}

std::string LegacySizeTag() {
    // The size field counts the 10-byte header too, as earlier versions of this program wrote.
    const std::string frames = Frame23("TIT2", "\x00Old"s) + std::string(40, '\0');
    return testing::Id3v2Header(3, 0, static_cast<std::uint32_t>(frames.size() + 10)) + frames;
}

std::string SizePastTheEnd() {
    return testing::Id3v2Header(3, 0, 0x0FFFFFFF) + Frame23("TIT2", "\x00Old"s);
}

INSTANTIATE_TEST_SUITE_P(Cases, Mp3WriteOldTag,
                         ::testing::Values(TOldTagCase{"Padded", Id3v2(3, Frame23("TIT2", "\x00Old"s), 2048)},
                                           TOldTagCase{"LegacySizeField", LegacySizeTag()},
                                           TOldTagCase{"SizeFieldPastTheEndOfTheFile", SizePastTheEnd()},
                                           TOldTagCase{"Version24WithFooter",
                                                       Id3v2(4, Frame24("TIT2", "\x00Old"s),
                                                             testing::TTagLayout{.Footer = true})},
                                           TOldTagCase{"UnknownVersionSizePastTheEnd",
                                                       testing::Id3v2Header(5, 0, 0x0FFFFFFF)},
                                           TOldTagCase{"NoTag", ""}),
                         [](const auto& param) { return std::string(param.param.Name); });

// "TAG" 128 bytes before the end of a short file may lie inside its ID3v2
// tag (here: a comment that starts with those letters). It is then part of
// that tag, not an ID3v1 block: a new block goes after it and a removal cuts
// nothing. Right at the end of the tag it is a block of its own.
struct TMarkerCase {
    const char* Name;
    std::size_t BytesAfterTheTag;  // up to 125: the marker lies inside the tag; 128: a block
};
void PrintTo(const TMarkerCase& c, std::ostream* os) { *os << c.Name; }

class Mp3WriteId3v1Marker : public Mp3Write, public ::testing::WithParamInterface<TMarkerCase> {};

TEST_P(Mp3WriteId3v1Marker, CountsOnlyPastTheId3v2Tag) {
    const std::size_t after = GetParam().BytesAfterTheTag;
    // The comment's text starts after 10 + 10 + 5 bytes (tag header, frame
    // header, encoding and language); inside the tag, its length puts its
    // "TAG" 128 bytes before the end.
    const std::string comment = "TAG" + std::string(after >= 128 ? 0 : 125 - after, 'c');
    const std::string tag = Id3v2(3, Frame23("COMM", "\x00" "eng\x00"s + comment));
    const std::string tail = after >= 128 ? V1Block("old") : Audio.substr(0, after);
    const std::string original = tag + tail;
    WriteBytes(Path, original);
    const bool inside = after < 128;
    ASSERT_EQ(original.compare(original.size() - 128, 3, "TAG"), 0);

    // Saved from a record that knows only the path, so that no load decides.
    TMp3 mp3;
    mp3.SetFileName(Path);
    mp3.SetTitle("new");
    TFaultyIo io;
    TMp3Writer writer(mp3, io);
    writer.SaveID3v1();
    const std::string kept = inside ? original : tag;
    EXPECT_TRUE(SameBytes(ReadBytes(Path), kept + V1Block("new", 255)));
    writer.RemoveID3v1();
    EXPECT_TRUE(SameBytes(ReadBytes(Path), kept));
    EXPECT_FALSE(mp3.HasID3v1());
}

INSTANTIATE_TEST_SUITE_P(Cases, Mp3WriteId3v1Marker,
                         ::testing::Values(TMarkerCase{"InsideTheTag", 60}, TMarkerCase{"EndingTheTag", 125},
                                           TMarkerCase{"RightAfterTheTag", 128}),
                         [](const auto& param) { return std::string(param.param.Name); });

struct TChangedMeanwhileCase {
    const char* Name;
    bool SameSize;  // the other program kept the length (only the time tells)
    bool Id3v2;
};

class Mp3WriteChangedMeanwhile : public Mp3Write, public ::testing::WithParamInterface<TChangedMeanwhileCase> {};

// Another program changed the file after it was loaded: a save from the
// record would overwrite that change, so it is refused and the file is theirs.
TEST_P(Mp3WriteChangedMeanwhile, IsRefusedAndLeftAsTheOtherProgramWroteIt) {
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s), 100));
    TMp3 mp3(Path);
    std::string theirs = ReadBytes(Path);
    if (GetParam().SameSize)
        theirs.replace(11 + 10, 3, "Odd");  // the title frame's text
    else
        theirs += V1Block("theirs");
    // A time of its own, also on a file system with coarse times.
    WriteBytes(Path, theirs);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), times, 0), 0);
    const TMp3 loaded = mp3;
    mp3.SetTitle2("Mine");
    mp3.SetTitle("mine");
    try {
        GetParam().Id3v2 ? mp3.SaveID3v2() : mp3.SaveID3v1();
        ADD_FAILURE() << "the other program's change was overwritten";
    } catch (const EMp3Error& e) {
        EXPECT_EQ(e.Reason(), TCause(TReason::ChangedMeanwhile));
    }
    EXPECT_TRUE(SameBytes(ReadBytes(Path), theirs));
    EXPECT_EQ(mp3.FileStamp(), loaded.FileStamp());
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"歌曲.mp3"});
    // Loaded afresh, the record saves.
    mp3 = TMp3(Path);
    mp3.SetTitle2("Mine");
    mp3.SaveID3v2();
    EXPECT_TRUE(AudioIntact());
    EXPECT_EQ(TMp3(Path).Title2(), "Mine");
}

INSTANTIATE_TEST_SUITE_P(Cases, Mp3WriteChangedMeanwhile,
                         ::testing::Values(TChangedMeanwhileCase{"LongerId3v2", false, true},
                                           TChangedMeanwhileCase{"LongerId3v1", false, false},
                                           TChangedMeanwhileCase{"SameLengthId3v2", true, true},
                                           TChangedMeanwhileCase{"SameLengthId3v1", true, false}),
                         [](const auto& param) { return std::string(param.param.Name); });

// Another program renames its new file over the path in the moment after the
// save opened it (as a second save did before saves took turns): the layout
// is the opened file's, so the save writes that file's audio whole and its
// new tag, never a mix of the two files.
TEST_F(Mp3Write, AFileRenamedOverThePathAfterTheOpenIsNotMixedWithTheOpenedOne) {
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s), 100));
    TMp3 mp3(Path);
    mp3.SetTitle2(std::string(300, 'L'));  // the audio moves
    TFaultyIo io;
    io.AfterOpen = [this] {
        // A longer tag than the opened file's, so that the other file's
        // layout would cut the opened file's audio.
        const std::string other = Folder / "other.mp3";
        WriteBytes(other, Id3v2(3, Frame23("TIT2", "\x00Other"s), 4000) + Audio);
        ASSERT_EQ(::rename(other.c_str(), Path.c_str()), 0);
    };
    TMp3Writer(mp3, io).SaveID3v2();
    EXPECT_TRUE(AudioIntact());
    EXPECT_EQ(TMp3(Path).Title2(), std::string(300, 'L'));
    EXPECT_EQ(FindId3v2Tag(Path).End, FindId3v2Tag(Path).SizeField + 10u);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"歌曲.mp3"});
}

// Holds the file's lock as another process would: through a description of
// its own, which excludes the program's lock even within one process.
class TForeignLock {
public:
    explicit TForeignLock(const std::string& path) : Fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (Fd_ < 0 || ::flock(Fd_, LOCK_EX) != 0) throw std::system_error(errno, std::generic_category(), "flock");
    }
    ~TForeignLock() { Release(); }
    void Release() {
        if (Fd_ >= 0) ::close(std::exchange(Fd_, -1));
    }

private:
    int Fd_;
};

// A save waits for the other process's lock; that process meanwhile put its
// new file in the path's place: the save sees that file, not the old one it
// was waiting on, and refuses it as changed.
TEST_F(Mp3Write, ASaveWaitsForTheLockAndThenSeesTheFileRenamedInMeanwhile) {
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s), 100));
    TMp3 mp3(Path);
    mp3.SetTitle2("Mine");
    TForeignLock other(Path);
    std::atomic<bool> finished = false;
    TCause reason;
    std::thread save([&] {
        try {
            mp3.SaveID3v2();
        } catch (const EMp3Error& e) {
            reason = e.Reason();
        }
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(finished) << "the save did not wait for the lock";
    const std::string theirs = Id3v2(3, Frame23("TIT2", "\x00Theirs"s), 10) + Audio;
    const std::string next = Folder / "next.mp3";
    WriteBytes(next, theirs);
    ASSERT_EQ(::rename(next.c_str(), Path.c_str()), 0);
    other.Release();
    save.join();
    EXPECT_EQ(reason, TCause(TReason::ChangedMeanwhile));
    EXPECT_TRUE(SameBytes(ReadBytes(Path), theirs));
    EXPECT_EQ(TFileLock::HeldCount(), 0u);
}

// The program's own lock, held across a load and a save (as varnel-cli
// does), is shared by the save instead of waiting for itself; also through
// a symbolic link, whose target is the file locked.
TEST_F(Mp3Write, ALockTheProcessHoldsIsSharedByItsSaves) {
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s), 100));
    const std::string link = Folder / "link.mp3";
    ASSERT_EQ(::symlink(Path.c_str(), link.c_str()), 0);
    {
        const TFileLock held(Path);
        ASSERT_TRUE(held.Held());
        TMp3 mp3(link);
        mp3.SetTitle2(std::string(500, 'L'));
        mp3.SetTitle("v1");
        mp3.SaveID3v1();
        mp3.SaveID3v2();
        EXPECT_EQ(TFileLock::HeldCount(), 1u);
        EXPECT_TRUE(BookkeepingMatches(mp3));
    }
    EXPECT_EQ(TFileLock::HeldCount(), 0u);
    EXPECT_TRUE(AudioIntact());
    EXPECT_EQ(TMp3(Path).Title(), "v1");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

struct TWriteFailureCase {
    const char* Name;
    TStep Step;
    int WriteNumber;
    TTagActions Actions;
};
void PrintTo(const TWriteFailureCase& c, std::ostream* os) { *os << c.Name; }
constexpr TTagActions kId3v1Only{TTagAction::Save, TTagAction::Keep};
constexpr TTagActions kId3v2Only{TTagAction::Keep, TTagAction::Save};
constexpr TTagActions kBothTags{TTagAction::Save, TTagAction::Save};

class Mp3WriteFailure : public Mp3Write, public ::testing::WithParamInterface<TWriteFailureCase> {};

// A failed write leaves the file byte for byte, no temporary file, and the
// record's bookkeeping as it was.
TEST_P(Mp3WriteFailure, ChangesNothing) {
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s), 100));
    const std::string before = ReadBytes(Path);
    TMp3 mp3(Path);
    const TMp3 loaded = mp3;
    mp3.SetTitle2("A longer title");
    mp3.SetTitle("v1");
    TFaultyIo io;
    io.Fail(GetParam().Step, ENOSPC);
    io.FailWriteNumber = GetParam().WriteNumber;
    TMp3Writer writer(mp3, io, 4096);
    EXPECT_THROW(writer.Save(GetParam().Actions), EMp3Error);
    EXPECT_TRUE(SameBytes(ReadBytes(Path), before));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"歌曲.mp3"});
    EXPECT_EQ(mp3.FileSize(), loaded.FileSize());
    EXPECT_EQ(mp3.HasID3v1(), loaded.HasID3v1());
    EXPECT_EQ(mp3.HasID3v2(), loaded.HasID3v2());
    EXPECT_EQ(mp3.FileStamp(), loaded.FileStamp());
}

// 60 frames of audio in chunks of 4 KiB: the tag is write 1, the audio 2 to 8.
INSTANTIATE_TEST_SUITE_P(
    Steps, Mp3WriteFailure,
    ::testing::Values(TWriteFailureCase{"OpenForWriting", TStep::Open, 0, kId3v2Only},
                      TWriteFailureCase{"TemporaryFile", TStep::CreateTemporary, 0, kId3v2Only},
                      TWriteFailureCase{"TagWrite", TStep::Write, 1, kId3v2Only},
                      TWriteFailureCase{"HalfTheAudio", TStep::Write, 5, kId3v2Only},
                      TWriteFailureCase{"Flush", TStep::Sync, 0, kId3v2Only},
                      TWriteFailureCase{"Rename", TStep::Rename, 0, kId3v2Only},
                      TWriteFailureCase{"AppendingId3v1", TStep::Write, 1, kId3v1Only},
                      TWriteFailureCase{"BothTagsOpenForWriting", TStep::Open, 0, kBothTags},
                      TWriteFailureCase{"BothTagsHalfTheAudio", TStep::Write, 5, kBothTags},
                      TWriteFailureCase{"BothTagsTheId3v1Block", TStep::Write, 9, kBothTags},
                      TWriteFailureCase{"BothTagsFlush", TStep::Sync, 0, kBothTags},
                      TWriteFailureCase{"BothTagsRename", TStep::Rename, 0, kBothTags}),
    [](const auto& param) { return std::string(param.param.Name); });

// One save of both tags: one write, through a new file unless a single
// change in place does it (a tag that does not change is kept as it is), so
// that a kill leaves both tags old or both new.
struct TBothTagsCase {
    const char* Name;
    std::string Id3v1;  // the file's block before
    TTagActions Actions;
    std::optional<TRewriteMethod> Method;
};
void PrintTo(const TBothTagsCase& c, std::ostream* os) { *os << c.Name; }

class Mp3WriteBothTags : public Mp3Write, public ::testing::WithParamInterface<TBothTagsCase> {};

TEST_P(Mp3WriteBothTags, AreWrittenInOneCommit) {
    // A first save leaves the tag without padding, so that a title of the
    // same length keeps its length.
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s)), GetParam().Id3v1);
    TMp3 mp3(Path);
    mp3.SetTitle("New");
    mp3.SetTitle2("New");
    TFaultyIo io;
    TMp3Writer writer(mp3, io);
    writer.Save(GetParam().Actions);
    EXPECT_EQ(writer.LastMethod(), GetParam().Method);
    EXPECT_TRUE(AudioIntact());
    EXPECT_TRUE(BookkeepingMatches(mp3));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"歌曲.mp3"});
    const TMp3 now(Path);
    const auto expect = [](TTagAction action, const std::string& old) {
        return action == TTagAction::Save ? "New" : action == TTagAction::Keep ? old : "";
    };
    EXPECT_EQ(now.Title(), expect(GetParam().Actions.ID3v1, GetParam().Id3v1.empty() ? "" : "Old"));
    EXPECT_EQ(now.Title2(), expect(GetParam().Actions.ID3v2, "Old"));
    EXPECT_EQ(now.HasID3v2(), GetParam().Actions.ID3v2 != TTagAction::Remove);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mp3WriteBothTags,
    ::testing::Values(
        TBothTagsCase{"BothChangedInTwoPlaces", V1Block("Old"), kBothTags, TRewriteMethod::Replaced},
        TBothTagsCase{"BlockAppendedAndTagChanged", "", kBothTags, TRewriteMethod::Replaced},
        TBothTagsCase{"OnlyTheBlockChanges", V1Block("Old"), kId3v1Only, TRewriteMethod::InPlace},
        TBothTagsCase{"OnlyTheTagChanges", V1Block("Old"), kId3v2Only, TRewriteMethod::InPlace},
        TBothTagsCase{"TagSavedAndBlockRemoved", V1Block("Old"), {TTagAction::Remove, TTagAction::Save},
                      TRewriteMethod::Replaced},
        TBothTagsCase{"BothRemoved", V1Block("Old"), {TTagAction::Remove, TTagAction::Remove},
                      TRewriteMethod::Replaced},
        TBothTagsCase{"BlockSavedAsItIsAndTagChanged", V1Block("New"), kBothTags, TRewriteMethod::InPlace},
        TBothTagsCase{"NothingToRemove", "", {TTagAction::Remove, TTagAction::Keep}, std::nullopt}),
    [](const auto& param) { return std::string(param.param.Name); });

// With the time kept, every save gives the file its modification time back,
// and goes through a new file: a record loaded before the save, whose size
// and time may be the file's again, is still refused by the new inode.
struct TKeepTimeCase {
    const char* Name;
    TTagActions Actions;
    bool FolderRefusesNewFiles;
    TRewriteMethod Method;
};
void PrintTo(const TKeepTimeCase& c, std::ostream* os) { *os << c.Name; }

class Mp3WriteKeepingTheTime : public Mp3Write, public ::testing::WithParamInterface<TKeepTimeCase> {
protected:
    void SetUp() override { SetKeepModifiedTime(true); }
    void TearDown() override { SetKeepModifiedTime(false); }
};

TEST_P(Mp3WriteKeepingTheTime, PutsTheTimeBackAndStillCatchesAnOlderRecord) {
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s)), V1Block("Old"));
    const struct timespec old[2] = {{0, UTIME_OMIT}, {1'000'000'000, 123}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), old, 0), 0);
    TMp3 mp3(Path);
    TMp3 earlier(Path);
    mp3.SetTitle("New");
    mp3.SetTitle2("New");
    TFaultyIo io;
    if (GetParam().FolderRefusesNewFiles) io.Fail(TStep::CreateTemporary, EACCES);
    TMp3Writer writer(mp3, io);
    writer.Save(GetParam().Actions);
    EXPECT_EQ(writer.LastMethod(), GetParam().Method);
    struct stat after {};
    ::stat(Path.c_str(), &after);
    EXPECT_EQ(after.st_mtim.tv_sec, 1'000'000'000);
    EXPECT_EQ(after.st_mtim.tv_nsec, 123);
    EXPECT_TRUE(AudioIntact());
    EXPECT_TRUE(BookkeepingMatches(mp3));
    if (!GetParam().FolderRefusesNewFiles) {
        earlier.SetTitle2("Other");
        EXPECT_THROW(TMp3Writer(earlier, io).SaveID3v2(), EMp3Error);
        EXPECT_EQ(TMp3(Path).Title2(), GetParam().Actions.ID3v2 == TTagAction::Save ? "New" : "Old");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mp3WriteKeepingTheTime,
    ::testing::Values(TKeepTimeCase{"SameLengthTag", kId3v2Only, false, TRewriteMethod::Replaced},
                      TKeepTimeCase{"Id3v1Block", kId3v1Only, false, TRewriteMethod::Replaced},
                      TKeepTimeCase{"BothTags", kBothTags, false, TRewriteMethod::Replaced},
                      TKeepTimeCase{"FolderRefusesNewFiles", kBothTags, true, TRewriteMethod::RewrittenInPlace}),
    [](const auto& param) { return std::string(param.param.Name); });

// The written file's status cannot be read back: the write is done and the
// record's stamp still has the length it wrote (only its time is unknown).
struct TStatusUnreadableCase {
    const char* Name;
    void (TMp3Writer::*Op)();
    bool WithId3v1;
    bool FolderRefusesNewFiles;
};
void PrintTo(const TStatusUnreadableCase& c, std::ostream* os) { *os << c.Name; }

class Mp3WriteStatusUnreadable : public Mp3Write, public ::testing::WithParamInterface<TStatusUnreadableCase> {};

TEST_P(Mp3WriteStatusUnreadable, LeavesTheStampWithTheNewLength) {
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s), 100), GetParam().WithId3v1 ? V1Block("old") : "");
    TMp3 mp3(Path);
    mp3.SetTitle("new");
    TFaultyIo io;
    io.Fail(TStep::Status, EIO);
    if (GetParam().FolderRefusesNewFiles) io.Fail(TStep::CreateTemporary, EACCES);
    TMp3Writer writer(mp3, io);
    (writer.*GetParam().Op)();
    ASSERT_TRUE(AudioIntact());
    const auto length = static_cast<std::int64_t>(std::filesystem::file_size(Path));
    EXPECT_EQ(mp3.FileSize(), length);
    EXPECT_EQ(mp3.FileStamp().Size, length);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, Mp3WriteStatusUnreadable,
    ::testing::Values(TStatusUnreadableCase{"Id3v1Appended", &TMp3Writer::SaveID3v1, false, false},
                      TStatusUnreadableCase{"Id3v1Removed", &TMp3Writer::RemoveID3v1, true, false},
                      TStatusUnreadableCase{"Id3v2RemovedInPlace", &TMp3Writer::RemoveID3v2, true, true}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(Mp3Write, AFolderRefusingNewFilesFallsBackToRewritingInPlace) {
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s), 100), V1Block("keep"));
    TMp3 mp3(Path);
    TFaultyIo io;
    io.Fail(TStep::CreateTemporary, EACCES);
    TMp3Writer writer(mp3, io, 1000);
    mp3.SetTitle2(std::string(3000, 'L'));  // the audio moves towards the end
    writer.SaveID3v2();
    EXPECT_EQ(writer.LastMethod(), TRewriteMethod::RewrittenInPlace);
    EXPECT_TRUE(AudioIntact());
    mp3.SetTitle2("s");  // and back towards the start
    writer.SaveID3v2();
    EXPECT_TRUE(AudioIntact());
    EXPECT_TRUE(BookkeepingMatches(mp3));
    writer.RemoveID3v2();
    EXPECT_TRUE(SameBytes(ReadBytes(Path), Audio + V1Block("keep")));
}

TEST_F(Mp3Write, ARealReadOnlyFolderFallsBackToRewritingInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits; the seam covers this";
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s)));
    TMp3 mp3(Path);
    ::chmod(Folder.Path().c_str(), 0555);
    mp3.SetTitle2("Longer title");
    mp3.SaveID3v2();
    ::chmod(Folder.Path().c_str(), 0755);
    EXPECT_TRUE(AudioIntact());
    EXPECT_EQ(TMp3(Path).Title2(), "Longer title");
}

TEST_F(Mp3Write, AReadOnlyFileIsRefusedAndLeftAlone) {
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s)), V1Block("v1"));
    const std::string before = ReadBytes(Path);
    TMp3 mp3(Path);
    mp3.SetTitle2("x");
    mp3.SetTitle("x");
    TFaultyIo io;
    if (::geteuid() == 0)
        io.Fail(TStep::Open, EACCES);
    else
        ::chmod(Path.c_str(), 0444);
    TMp3Writer writer(mp3, io);
    for (auto op : {&TMp3Writer::SaveID3v1, &TMp3Writer::RemoveID3v1, &TMp3Writer::SaveID3v2, &TMp3Writer::RemoveID3v2}) {
        try {
            (writer.*op)();
            ADD_FAILURE() << "wrote a read-only file";
        } catch (const EMp3Error& e) {
            EXPECT_EQ(e.FileName(), Path);
            EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(SameBytes(ReadBytes(Path), before));
}

// Two frames of one text ID (as some taggers write a list in 2.3): a save
// that leaves the value alone keeps both, one that changes it writes one.
struct TDuplicateCase {
    const char* Name;
    std::function<void(TMp3&)> Edit;
    std::vector<std::string> Artists;  // the TPE1 contents afterwards
};
void PrintTo(const TDuplicateCase& c, std::ostream* os) { *os << c.Name; }

class Mp3WriteDuplicates : public Mp3Write, public ::testing::WithParamInterface<TDuplicateCase> {};

TEST_P(Mp3WriteDuplicates, StayUnlessTheirValueChanges) {
    Make(Id3v2(3, Frame23("TPE1", "\x00piman"s) + Frame23("TIT2", "\x00t"s) + Frame23("TPE1", "\x00jzig"s), 64));
    TMp3 mp3(Path);
    ASSERT_EQ(mp3.Artist2(), "piman");
    GetParam().Edit(mp3);
    mp3.SaveID3v2();
    std::vector<std::string> artists;
    for (const TId3v2Frame& f : FramesNow())
        if (f.Id == "TPE1") artists.push_back(f.Content);
    EXPECT_EQ(artists, GetParam().Artists);
    EXPECT_TRUE(AudioIntact());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mp3WriteDuplicates,
    ::testing::Values(TDuplicateCase{"UnrelatedSave", [](TMp3& m) { m.SetTitle2("new"); },
                                     {"\x00piman"s, "\x00jzig"s}},
                      TDuplicateCase{"ValueChanged", [](TMp3& m) { m.SetArtist2("one"); }, {"\x00one"s}},
                      TDuplicateCase{"ValueCleared", [](TMp3& m) { m.SetArtist2(""); }, {}}),
    [](const auto& param) { return std::string(param.param.Name); });

// A frame whose encoding byte names no encoding, and a 2.4 tag appended
// behind the audio, go back as they were in a save of other values.
TEST_F(Mp3Write, UnreadableFramesAndAnAppendedTagAreKept) {
    const std::string year = "\x05" "1999"s;
    const std::string appended = Id3v2(4, Frame24("TIT2", "\x00" "behind"s), testing::TTagLayout{.Footer = true});
    WriteBytes(Path, Id3v2(3, Frame23("TYER", year)) + Audio + appended + V1Block("v1"));
    TMp3 mp3(Path);
    EXPECT_EQ(mp3.Year2(), "");
    EXPECT_EQ(mp3.Frames(), 60);
    mp3.SetTitle2("new");
    mp3.SetTitle("new");
    mp3.SaveID3v2();
    mp3.SaveID3v1();
    EXPECT_EQ(FrameNow(FramesNow(), "TYER")->Content, year);
    const std::string bytes = ReadBytes(Path);
    EXPECT_TRUE(SameBytes(bytes.substr(FindId3v2Tag(Path).End), Audio + appended + V1Block("new")));
}

// A write that would leave every value as the file holds it writes nothing:
// not even opening the file for writing (the seam refuses that here), so a
// read-only file is no failure, the modification time stays, and no new
// file is made.
struct TNoChangeCase {
    const char* Name;
    std::string File;
    std::function<void(TMp3&, TMp3Writer&)> Write;
};
void PrintTo(const TNoChangeCase& c, std::ostream* os) { *os << c.Name; }

class Mp3WriteNothing : public Mp3Write, public ::testing::WithParamInterface<TNoChangeCase> {};

TEST_P(Mp3WriteNothing, LeavesTheFileAsItWas) {
    WriteBytes(Path, GetParam().File);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), times, 0), 0);
    struct stat before {};
    ::stat(Path.c_str(), &before);
    TMp3 mp3(Path);
    const TFileStamp stamp = mp3.FileStamp();
    TFaultyIo io;
    io.Fail(TStep::Open, EACCES);
    TMp3Writer writer(mp3, io);
    EXPECT_NO_THROW(GetParam().Write(mp3, writer));
    EXPECT_FALSE(writer.LastMethod().has_value());
    EXPECT_TRUE(SameBytes(ReadBytes(Path), GetParam().File));
    struct stat after {};
    ::stat(Path.c_str(), &after);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(mp3.FileStamp(), stamp);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"歌曲.mp3"});
}

const std::string kAudio60 = testing::NoisyFrames(60);
const std::string kTag23 = Id3v2(3, Frame23("TIT2", "\x00Song"s) + Frame23("TYER", "\x05?"s), 300);
const std::string kTag24 = Id3v2(4, Frame24("TIT2", "\x03" "歌"s) + Frame24("TDRC", "\x00" "2001-02-03"s), 50);
const std::string kWithPictures =
    Id3v2(3, Frame23("APIC", testing::ApicContent(0, "image/png", 3, "", testing::PngImage(1, 1))));
const std::string kV1 = testing::Id3v1({.Title = "Song", .Comment = "c", .Track = 3});

INSTANTIATE_TEST_SUITE_P(
    Cases, Mp3WriteNothing,
    ::testing::Values(
        TNoChangeCase{"SameTitleIn23TagWithPadding", kTag23 + kAudio60,
                      [](TMp3& m, TMp3Writer& w) { m.SetTitle2("Song"); w.SaveID3v2(); }},
        TNoChangeCase{"SameValuesIn24Tag", kTag24 + kAudio60,
                      [](TMp3& m, TMp3Writer& w) { m.SetTitle2("歌"); m.SetYear2("2001"); w.SaveID3v2(); }},
        TNoChangeCase{"EmptyValuesWithoutId3v2", kAudio60 + kV1,
                      [](TMp3& m, TMp3Writer& w) { m.SetComment2(""); w.SaveID3v2(); }},
        TNoChangeCase{"RemovePicturesWithoutAny", kTag24 + kAudio60,
                      [](TMp3& m, TMp3Writer& w) { m.RemoveAllPictures(); w.SaveID3v2(); }},
        TNoChangeCase{"RemovePicturesWithoutId3v2", kAudio60 + kV1,
                      [](TMp3& m, TMp3Writer& w) { m.RemoveAllPictures(); w.SaveID3v2(); }},
        TNoChangeCase{"RemoveAPictureTypeNotThere", kWithPictures + kAudio60,
                      [](TMp3& m, TMp3Writer& w) { m.RemovePictures(4); w.SaveID3v2(); }},
        TNoChangeCase{"SameId3v1ValuesAndTrack", kTag23 + kAudio60 + kV1,
                      [](TMp3& m, TMp3Writer& w) { m.SetTitle("Song"); m.SetID3v1Track(3); w.SaveID3v1(); }},
        TNoChangeCase{"EmptyId3v1WithoutOne", kTag23 + kAudio60,
                      [](TMp3& m, TMp3Writer& w) { m.SetTitle(""); w.SaveID3v1(); }},
        TNoChangeCase{"RemoveAbsentTags", kAudio60,
                      [](TMp3&, TMp3Writer& w) { w.RemoveID3v1(); w.RemoveID3v2(); }}),
    [](const auto& param) { return std::string(param.param.Name); });

// What the record wrote itself is compared byte for byte: writing the same
// again changes no byte and keeps the time.
TEST_F(Mp3Write, SavingTheSameAgainChangesNoByte) {
    Make(Id3v2(3, Frame23("TIT2", "\x00Old"s), 300), V1Block("v1"));
    TMp3 mp3(Path);
    mp3.SetTitle2("New");
    mp3.SetTitle("New");
    mp3.SaveID3v2();
    mp3.SaveID3v1();
    const std::string written = ReadBytes(Path);
    const TFileStamp stamp = mp3.FileStamp();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    mp3.SaveID3v2();
    mp3.SaveID3v1();
    EXPECT_TRUE(SameBytes(ReadBytes(Path), written));
    EXPECT_EQ(TMp3(Path).FileStamp(), stamp);
}

TEST_F(Mp3Write, ARecordWithoutAFileCannotBeWritten) {
    TMp3 empty;
    EXPECT_THROW(empty.SaveID3v1(), EMp3Error);
    EXPECT_THROW(empty.RemoveID3v2(), EMp3Error);
}

}  // namespace
}  // namespace varnel::tags
// clang-format on
