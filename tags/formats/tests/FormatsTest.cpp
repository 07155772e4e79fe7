// The other formats' unit over files that ffmpeg and mutagen made
// (make_fixtures.py): recognition, reading, the safe save and bad input.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tags/FileReader.h"
#include "tags/formats/FormatFile.h"
#include "tags/tests/WriteTestSupport.h"
#include "tests/support/Mp3Bytes.h"
#include "tests/support/TestFiles.h"

namespace varnel::tags::formats {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;
using F = TId3v2Field;

// The emoji lies outside the Basic Multilingual Plane: four bytes in UTF-8 and a surrogate pair in
// UTF-16, so text cut to 16-bit units on its way would show here.
const std::string kTitle = "测试标题 🎵";
const std::string kArtist = "周杰伦";

// Without the environment variable the path is relative, so a run by hand has to start in the
// folder that holds `fixtures`.
std::string Fixture(const std::string& name) {
    const char* dir = std::getenv("VARNEL_FORMATS_FIXTURES");
    return std::string(dir != nullptr ? dir : "fixtures") + "/" + name;
}

// A copy of the fixture in a folder of the test's own.
std::string CopyOf(const TTempDir& dir, const std::string& name, const std::string& as = "") {
    const std::string to = dir / (as.empty() ? name : as);
    WriteBytes(to, ReadBytes(Fixture(name)));
    return to;
}

// Runs the command through the shell and gathers its standard output. The exit status is dropped
// with the pipe, and a pipe that cannot be opened gives an empty string; a caller that needs the
// status uses std::system, as the `flac -t` check does.
std::string Output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[65536];
    // Appending by count keeps zero bytes, which decoded PCM is full of. fread gives 0 at the end
    // of the output, which ends the loop.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
    return out;
}

// Single quotes keep the shell from touching spaces and special characters. The path must hold no
// single quote itself, since that would end the quoting.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The decoded samples, as ffmpeg gives them: the audio is the same when they are.
std::string DecodedPcm(const std::string& path) {
    // `-map 0:a` takes the audio streams alone: ffmpeg shows an embedded cover as a video stream,
    // and a save that changes the cover must not change this result.
    return Output("ffmpeg -v error -i " + Quoted(path) + " -map 0:a -f s16le - 2>/dev/null");
}

// The content of the first top-level box of `type` of an MP4 file.
std::string Mp4Box(const Bytes& file, std::string_view type) {
    std::size_t at = 0;
    // A box starts with four bytes of size and four of type, so fewer than eight bytes left cannot
    // be one.
    while (at + 8 <= file.size()) {
        std::uint64_t size = 0;
        // The size is big-endian: 00 00 00 20 gives 32. The cast to an unsigned byte is needed
        // because a negative `char` would be widened with its sign and set the upper bits.
        for (std::size_t i = 0; i < 4; ++i) size = (size << 8) | static_cast<std::uint8_t>(file[at + i]);
        std::size_t header = 8;
        // A size of 1 says that the real size stands in the eight bytes behind the type; the
        // header is then 16 bytes long and the content starts after it.
        if (size == 1 && at + 16 <= file.size()) {
            size = 0;
            for (std::size_t i = 8; i < 16; ++i) size = (size << 8) | static_cast<std::uint8_t>(file[at + i]);
            header = 16;
        }
        // A size of 0 would leave `at` where it is and loop for ever, and one below the header
        // would make `size - header` wrap round. Either ends the search, as does a box that
        // reaches past the file.
        if (size < header || at + size > file.size()) break;
        if (file.compare(at + 4, 4, type) == 0) return file.substr(at + header, size - header);
        at += size;
    }
    return {};
}

// The STREAMINFO block's MD5 of the decoded audio.
std::string FlacMd5(const Bytes& file) {
    // The marker is searched for, not expected at 0, because an ID3v2 tag may stand in front of
    // it, as in id3.flac.
    const std::size_t start = file.find("fLaC");
    // Behind the marker (4 bytes) and the block header (4) come 18 bytes of block sizes, frame
    // sizes, stream format and sample count, then the 16 bytes of MD5. With the marker at 0 the
    // sum starts at byte 26.
    return start == std::string::npos ? std::string() : file.substr(start + 8 + 18, 16);
}

// What must stay the same of the audio across a save, by format: FLAC's
// STREAMINFO MD5 and the decoded samples, the decoded samples of Ogg and
// WavPack, MP4's mdat bytes, APE's bytes in front of its tag (its frames are
// not real audio here).
struct TAudioIdentity {
    // `Of` fills the members its format needs; the rest stay empty on both sides of a comparison
    // and so compare equal.
    std::string Md5, Pcm, Mdat, ApeFront;
    static TAudioIdentity Of(const std::string& path, TAudioFormat format) {
        const Bytes bytes = ReadBytes(path);
        TAudioIdentity out;
        switch (format) {
            case TAudioFormat::Flac:
                out.Md5 = FlacMd5(bytes);
                out.Pcm = DecodedPcm(path);
                break;
            case TAudioFormat::Mp4: out.Mdat = Mp4Box(bytes, "mdat"); break;
            // Without a tag `find` gives npos and the whole file is taken.
            case TAudioFormat::Ape: out.ApeFront = bytes.substr(0, bytes.find("APETAGEX")); break;
            // Ogg Vorbis, Opus and WavPack come here. Their files are compared by what they decode
            // to, since a longer comment header may move or renumber the Ogg pages without
            // touching the sound.
            default: out.Pcm = DecodedPcm(path); break;
        }
        return out;
    }
    bool operator==(const TAudioIdentity&) const = default;
};

// `Name` becomes part of the test's name through CaseName, so it has to be unique in the table and
// made of letters and digits.
struct TFixtureCase {
    const char* Name;
    const char* File;
    TAudioFormat Format;
    const char* Codec;
    std::int32_t BitsPerSample;
};

// Each row runs through all the FormatsFixture tests. The lossy Ogg codecs have no sample width,
// hence their 0 bits. A new row needs a file with the same tags, cover and half second of sound as
// the others.
const TFixtureCase kFixtures[] = {
    {"Flac", "flac.flac", TAudioFormat::Flac, "FLAC", 16},
    {"FlacBehindId3v2", "id3.flac", TAudioFormat::Flac, "FLAC", 16},
    {"Vorbis", "vorbis.ogg", TAudioFormat::OggVorbis, "Vorbis", 0},
    {"Opus", "opus.opus", TAudioFormat::OggOpus, "Opus", 0},
    {"Aac", "aac.m4a", TAudioFormat::Mp4, "AAC", 16},
    {"Alac", "alac.m4a", TAudioFormat::Mp4, "ALAC", 16},
    {"WavPack", "wavpack.wv", TAudioFormat::WavPack, "WavPack", 16},
    {"Ape", "ape.ape", TAudioFormat::Ape, "APE", 16},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace;
// without it a failing case is printed as raw bytes.
void PrintTo(const TFixtureCase& c, std::ostream* os) { *os << c.Name; }

class FormatsFixture : public ::testing::TestWithParam<TFixtureCase> {};

std::string CaseName(const ::testing::TestParamInfo<TFixtureCase>& info) { return info.param.Name; }

TEST_P(FormatsFixture, ReadsTextPictureAndAudioFacts) {
    const TFixtureCase& c = GetParam();
    const TFormatFile file(Fixture(c.File));
    EXPECT_EQ(file.Format(), c.Format);
    EXPECT_EQ(file.Text(F::Title2), kTitle);
    EXPECT_EQ(file.Text(F::Artist2), kArtist);
    EXPECT_EQ(file.Text(F::Album2), "专辑 Album ✨");
    EXPECT_EQ(file.Text(F::Genre2), "流行");
    EXPECT_EQ(file.Text(F::Composer2), "作曲者");
    // One character is compared, so a track number with a total behind it passes as well.
    EXPECT_EQ(file.Text(F::Track2).substr(0, 1), "3");
    EXPECT_EQ(file.Text(F::Year2), "2024");
    EXPECT_EQ(file.Text(F::Comment2), "备注");
    ASSERT_EQ(file.Pictures().size(), 1u);
    // Compared byte for byte: a picture that was decoded and encoded again would fail even if it
    // looked the same.
    EXPECT_EQ(file.Pictures()[0].Data, ReadBytes(Fixture("cover.png")));
    EXPECT_EQ(file.Pictures()[0].Mime, "image/png");
    EXPECT_EQ(file.Pictures()[0].Type, kFrontCover);
    EXPECT_EQ(file.Audio().Codec, c.Codec);
    EXPECT_EQ(file.Audio().BitsPerSample, c.BitsPerSample);
    EXPECT_EQ(file.Audio().Channels, 2);
    // Opus decodes at 48 kHz whatever rate its source had, so the other fixtures' 44100 cannot be
    // expected of it.
    EXPECT_EQ(file.Audio().SampleRate, c.Format == TAudioFormat::OggOpus ? 48000 : 44100);
    // The APE fixture's frames are no real audio, so its duration says nothing.
    if (c.Format != TAudioFormat::Ape) {
        // The margin leaves room for the delay and padding that lossy codecs add, and for their
        // whole frames.
        EXPECT_NEAR(file.Audio().DurationMs, 500, 30);
    }
    // The stamp is taken again from the file system, apart from the one TFormatFile took when it
    // opened the file. Save relies on that stamp to notice a change made meanwhile.
    EXPECT_EQ(file.FileStamp(), StampOf([&] {
                  struct stat st {};
                  ::stat(Fixture(c.File).c_str(), &st);
                  return st;
              }()));
}

TEST_P(FormatsFixture, SaveChangesOnlyWhatWasEditedAndKeepsTheAudio) {
    const TFixtureCase& c = GetParam();
    TTempDir dir;
    const std::string path = CopyOf(dir, c.File);
    const TAudioIdentity audioBefore = TAudioIdentity::Of(path, c.Format);
    const std::string newCover = testing::PngImage(7, 5);

    TFormatFile file(path);
    // Taken before the first edit: the keys that belong to no field of the record must come
    // through the save as they were.
    const auto otherBefore = file.OtherKeys();
    file.SetText(F::Title2, "新标题 😀");
    file.SetText(F::Publisher2, "唱片公司");
    // Setting an empty text is how a field is removed; the read after the save must give an empty
    // string.
    file.SetText(F::Comment2, "");
    TPicture cover;
    cover.Data = newCover;
    cover.Description = "新封面";
    file.SetPictures({cover});
    file.Save();

    // A second object reads the result from disk; asking `file` again could show just what it
    // holds in memory.
    const TFormatFile again(path);
    EXPECT_EQ(again.Text(F::Title2), "新标题 😀");
    EXPECT_EQ(again.Text(F::Publisher2), "唱片公司");
    EXPECT_EQ(again.Text(F::Comment2), "");
    EXPECT_EQ(again.Text(F::Artist2), kArtist);
    EXPECT_EQ(again.Text(F::Album2), "专辑 Album ✨");
    EXPECT_EQ(again.OtherKeys(), otherBefore);
    ASSERT_EQ(again.Pictures().size(), 1u);
    EXPECT_EQ(again.Pictures()[0].Data, newCover);
    // The object that saved must know the stamp of the file it made, or its next save would take
    // its own work for another program's change.
    EXPECT_EQ(again.FileStamp(), file.FileStamp());
    EXPECT_TRUE(TAudioIdentity::Of(path, c.Format) == audioBefore);
    if (c.Format == TAudioFormat::Flac) {
        // `flac -t` decodes the file and checks the samples against the MD5 in STREAMINFO, so it
        // finds damage to the stream that reading the tags would miss.
        EXPECT_EQ(std::system(("flac -t -s " + Quoted(path) + " 2>/dev/null").c_str()), 0);
        // The field Publisher2 is stored under the key LABEL, which this output shows.
        EXPECT_EQ(Output("metaflac --show-tag=TITLE --show-tag=LABEL " + Quoted(path)),
                  "TITLE=新标题 😀\nLABEL=唱片公司\n");
        if (std::string(c.File) == "id3.flac") {
            EXPECT_EQ(ReadBytes(path).substr(0, 3), "ID3");
        }
    }
    // A peer reads what was written.
    if (c.Format != TAudioFormat::Ape) {
        // Some containers give ffprobe the title as a tag of the format, Ogg gives it as a tag of
        // the stream; both are asked for, and exactly one line must come back.
        EXPECT_EQ(Output("ffprobe -v error -select_streams a:0 -show_entries format_tags=title:stream_tags=title -of "
                         "default=nw=1:nk=1 " +
                         Quoted(path)),
                  "新标题 😀\n");
    }
    // The folder must hold the song alone: a temporary file left behind by the save would show up
    // here.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{c.File});
}

TEST_P(FormatsFixture, SaveWithoutChangeWritesNothing) {
    TTempDir dir;
    const std::string path = CopyOf(dir, GetParam().File);
    struct stat before {};
    ::stat(path.c_str(), &before);
    TFormatFile file(path);
    // The same title and pictures are set again on purpose: a change is judged by the values, not
    // by whether a setter was called.
    file.SetText(F::Title2, kTitle);
    file.SetPictures(file.Pictures());
    file.Save();
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(StampOf(after), StampOf(before));
}

TEST_P(FormatsFixture, RefusesToSaveOverAnotherProgramsChange) {
    TTempDir dir;
    const std::string path = CopyOf(dir, GetParam().File);
    TFormatFile file(path);
    Bytes changed = ReadBytes(path);
    // One more byte changes the size as well as the time, so the change does not hang on how fine
    // the file system's clock is.
    changed += "x";
    WriteBytes(path, changed);
    file.SetText(F::Title2, "不该写入");
    try {
        file.Save();
        // Reached when Save does not throw; without this line a save that went through would reach
        // the byte comparison below with no word of the missing error.
        FAIL() << "saved over a changed file";
    } catch (const EMp3Error& e) {
        EXPECT_EQ(e.Reason(), TCause(TReason::ChangedMeanwhile));
    }
    EXPECT_EQ(ReadBytes(path), changed);
}

TEST_P(FormatsFixture, FailedRenameLeavesTheFileAsItWas) {
    TTempDir dir;
    const std::string path = CopyOf(dir, GetParam().File);
    const Bytes before = ReadBytes(path);
    TFormatFile file(path);
    file.SetText(F::Title2, "失败");
    testing::TFaultyIo io;
    // The failure is set at the rename, the step that would put the new file in the old one's
    // place.
    io.Fail(testing::TFaultyIo::TStep::Rename, EIO);
    EXPECT_THROW(file.Save(io), EMp3Error);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{GetParam().File});
}

// Cut short at every tenth of the file, emptied, or its bytes behind the
// signature made random: refused with an engine reason, or, where TagLib
// still finds its tags, read and saved without harm.
TEST_P(FormatsFixture, DamagedFilesAreRefusedOrReadNeverCrash) {
    const Bytes whole = ReadBytes(Fixture(GetParam().File));
    std::vector<Bytes> damaged = {Bytes(), whole.substr(0, 4), whole.substr(0, 40)};
    // Multiplying before dividing keeps the steps even: 25 bytes at the third tenth give 7, while
    // dividing first would give 6.
    for (std::size_t tenth = 1; tenth < 10; ++tenth) damaged.push_back(whole.substr(0, whole.size() * tenth / 10));
    // A fixed seed makes the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 4; ++round) {
        // Eight bytes keep the signature, even MP4's, whose `ftyp` stands at bytes 4 to 7. The
        // noise thus gets past a look at the first bytes and into the parsing behind it.
        Bytes noise = whole.substr(0, 8);
        for (std::size_t i = 8; i < whole.size(); ++i) noise += static_cast<char>(rng() & 0xFF);
        damaged.push_back(noise);
    }
    TTempDir dir;
    for (const Bytes& bytes : damaged) {
        const std::string path = dir.Write("damaged.bin", bytes);
        try {
            TFormatFile file(path);
            file.SetText(F::Title2, "损坏");
            file.Save();
            // A save that reports success has to be readable again; taking the damaged file and
            // losing the title is no accepted outcome.
            EXPECT_EQ(TFormatFile(path).Text(F::Title2), "损坏") << bytes.size();
        } catch (const EMp3Error& e) {
            // An assertion, since the next line takes the first part and there must be one.
            ASSERT_FALSE(e.Reason().Empty());
            EXPECT_EQ(e.Reason().Parts()[0].Kind, TCodeKind::Engine) << e.what();
        }
    }
    for (std::size_t n : {std::size_t{0}, std::size_t{4}, std::size_t{12}})
        EXPECT_THROW(TFormatFile(dir.Write("short.bin", whole.substr(0, n))), EMp3Error) << n;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FormatsFixture, ::testing::ValuesIn(kFixtures), CaseName);

struct TDetectCase {
    const char* Name;
    Bytes Head;
    TAudioFormat Format;
};

void PrintTo(const TDetectCase& c, std::ostream* os) { *os << c.Name; }

// A page of one segment: the marker (4 bytes), 22 zero bytes, the segment count 1, the segment's
// length, then the packet. "OpusHead" thus starts at byte 28 of a page of 36. The packet must be
// shorter than 255 bytes, because a length of 255 means that it goes on in the next segment.
Bytes OggPage(std::string_view packet) {
    Bytes page = "OggS";
    page += Bytes(22, '\0');
    page += '\x01';
    page += static_cast<char>(packet.size());
    page += packet;
    return page;
}

// The size field says 4, the length of "TIT2", so what follows the tag starts at byte 14. The
// explicit 10 is needed because the literal holds zero bytes.
const Bytes kId3Header = Bytes("ID3\x03\x00\x00\x00\x00\x00\x04", 10) + "TIT2";

class DetectFormatCases : public ::testing::TestWithParam<TDetectCase> {};

TEST_P(DetectFormatCases, TellsTheFormatByContent) { EXPECT_EQ(DetectFormat(GetParam().Head), GetParam().Format); }

// The reserved MPEG version differs from a real frame in one bit: FB holds the version bits 11
// (MPEG-1), EB holds 01, which names no version, although the sync bits in front match in both.
INSTANTIATE_TEST_SUITE_P(
    Heads, DetectFormatCases,
    ::testing::Values(TDetectCase{"Flac", "fLaC\x00\x00\x00\x22", TAudioFormat::Flac},
                      TDetectCase{"FlacBehindId3v2", kId3Header + "fLaC", TAudioFormat::Flac},
                      TDetectCase{"Mp3BehindId3v2", kId3Header + "\xFF\xFB\x90\x00", TAudioFormat::Mp3},
                      TDetectCase{"Mp3Frame", "\xFF\xFB\x90\x64", TAudioFormat::Mp3},
                      TDetectCase{"ReservedMpegVersionIsNoFrame", "\xFF\xEB\x90\x64", TAudioFormat::Unknown},
                      TDetectCase{"Vorbis", OggPage("\x01vorbis"), TAudioFormat::OggVorbis},
                      TDetectCase{"Opus", OggPage("OpusHead"), TAudioFormat::OggOpus},
                      TDetectCase{"OggOfAnotherCodec", OggPage("\x80theora"), TAudioFormat::Unknown},
                      TDetectCase{"OggPageCutShort", "OggS\x00\x02", TAudioFormat::Unknown},
                      TDetectCase{"Mp4", Bytes("\x00\x00\x00\x20", 4) + "ftypM4A ", TAudioFormat::Mp4},
                      TDetectCase{"Ape", "MAC \x96\x0F", TAudioFormat::Ape},
                      TDetectCase{"WavPack", "wvpk\x00\x01", TAudioFormat::WavPack},
                      TDetectCase{"Wave", "RIFF\x24\x00\x00\x00WAVE", TAudioFormat::Unknown},
                      TDetectCase{"Empty", "", TAudioFormat::Unknown}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(Formats, AFileIsReadAsWhatItHoldsWhateverItsExtension) {
    TTempDir dir;
    const std::string flacAsMp3 = CopyOf(dir, "flac.flac", "song.mp3");
    const std::string oggAsM4a = CopyOf(dir, "vorbis.ogg", "song.m4a");
    EXPECT_EQ(DetectFileFormat(flacAsMp3), TAudioFormat::Flac);
    EXPECT_EQ(DetectFileFormat(CopyOf(dir, "id3.flac", "id3.mp3")), TAudioFormat::Flac);
    EXPECT_EQ(TFormatFile(flacAsMp3).Text(F::Title2), kTitle);
    EXPECT_EQ(TFormatFile(oggAsM4a).Format(), TAudioFormat::OggVorbis);
    const std::string mp3 = dir.Write("real.flac", testing::Mp3Bytes({}));
    EXPECT_EQ(DetectFileFormat(mp3), TAudioFormat::Mp3);
    try {
        // The braces matter: `TFormatFile(mp3);` would declare a new variable named `mp3` instead
        // of opening the file. An MP3 is recognised by DetectFileFormat but is not this class's to
        // read.
        TFormatFile{mp3};
        FAIL() << "an MP3 file was taken";
    } catch (const EMp3Error& e) {
        EXPECT_EQ(e.Reason(), TCause(TReason::UnknownFormat));
    }
}

TEST(Formats, Mp4RefusesTheFieldsItCannotHold) {
    TTempDir dir;
    TFormatFile file(CopyOf(dir, "aac.m4a"));
    for (F field : {F::Original2, F::FileWebpage2, F::RadioStationName2}) {
        EXPECT_FALSE(file.CanHold(field));
        EXPECT_THROW(file.SetText(field, "x"), EMp3Error);
        // An empty text asks for nothing to be stored, so it is accepted even for a field the
        // format has no place for.
        EXPECT_NO_THROW(file.SetText(field, ""));
    }
    EXPECT_TRUE(file.CanHold(F::Band2));
    // The free function answers from the format alone, with no file open.
    EXPECT_TRUE(CanHold(TAudioFormat::Flac, F::FileWebpage2));
}

// ffmpeg writes the comment as DESCRIPTION, which reads as the comment; beside
// a COMMENT it is one more key, kept when the comment is edited.
TEST(Formats, TheCommentsOtherNameGivesWayOnlyWhereItWasTheComment) {
    TTempDir dir;
    const std::string onlyDescription = CopyOf(dir, "flac.flac");
    const std::string both = CopyOf(dir, "flac.flac", "both.flac");
    // The fixture already has DESCRIPTION; metaflac adds COMMENT beside it, so this copy holds
    // both keys.
    ASSERT_EQ(std::system(("metaflac --set-tag=COMMENT=甲 " + Quoted(both)).c_str()), 0);
    for (const std::string& path : {onlyDescription, both}) {
        TFormatFile file(path);
        file.SetText(F::Comment2, "乙");
        file.Save();
    }
    const TFormatFile first(onlyDescription), second(both);
    EXPECT_EQ(first.Text(F::Comment2), "乙");
    EXPECT_EQ(first.OtherKeys().count("DESCRIPTION"), 0u);
    EXPECT_EQ(second.Text(F::Comment2), "乙");
    EXPECT_EQ(second.OtherKeys().at("DESCRIPTION"), std::vector<std::string>{"备注"});
}

// Legacy bytes where UTF-8 belongs: TagLib's text of them is lossy, so the
// record keeps the stored bytes for a repair.
TEST(Formats, GbkInVorbisCommentsKeepsItsBytes) {
    // These bytes are not valid UTF-8: CD opens a two-byte character, and F5 cannot continue one.
    const std::string gbk = "\xCD\xF5\xB7\xC6";  // 王菲
    for (const char* name : {"gbk.flac", "gbk.ogg"}) {
        const TFormatFile file(Fixture(name));
        EXPECT_EQ(file.RawBytes(F::Artist2), gbk) << name;
        // The title in the same file is sound UTF-8, so no raw bytes are kept for it: they exist
        // per field, not per file.
        EXPECT_EQ(file.RawBytes(F::Title2), std::nullopt) << name;
        EXPECT_EQ(file.Text(F::Title2), kTitle) << name;
    }
}

}  // namespace
}  // namespace varnel::tags::formats
