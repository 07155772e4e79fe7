#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tags/Mp3Classes.h"
#include "tests/support/TestFiles.h"

namespace varnel::tags {
namespace {

using namespace testing;
using namespace std::string_literals;

// Repeats the frame of fields until the audio is `bytes` long (the last frame cut short).
Bytes Audio(const TFrameFields& fields, std::size_t bytes, const Bytes& first = "") {
    Bytes out = first;
    const Bytes frame = Frame(fields);
    while (out.size() < bytes) out += frame;
    out.resize(bytes);
    return out;
}

struct TStreamCase {
    const char* Name;
    TFrameFields Fields;
    std::size_t AudioBytes;
    const char* Version;
    const char* Layer;
    const char* ChannelMode;
    int SampleRate;
    int Duration;
    int BitRate;
    int Frames;
};

void PrintTo(const TStreamCase& c, std::ostream* os) { *os << c.Name; }

class StreamFacts : public ::testing::TestWithParam<TStreamCase> {};

TEST_P(StreamFacts, ComeFromTheFirstHeaderAndTheAudioBytes) {
    const TStreamCase& c = GetParam();
    TTempDir dir;
    std::string path;
    if (c.AudioBytes > 10'000'000) {
        // Two frames, then zero bytes up to the length, without writing them.
        path = dir.Write("a.mp3", Frames(c.Fields, 2));
        std::filesystem::resize_file(path, c.AudioBytes);
    } else {
        path = dir.Write("a.mp3", Audio(c.Fields, c.AudioBytes));
    }
    const TMp3 mp3(path);
    EXPECT_EQ(mp3.MpegVersion(), c.Version);
    EXPECT_EQ(mp3.Layer(), c.Layer);
    EXPECT_EQ(mp3.ChannelMode(), c.ChannelMode);
    EXPECT_EQ(mp3.SampleRate(), c.SampleRate);
    EXPECT_EQ(mp3.Duration(), c.Duration);
    EXPECT_EQ(mp3.BitRate(), c.BitRate);
    EXPECT_EQ(mp3.Frames(), c.Frames);
    EXPECT_FALSE(mp3.IsVBR());
    EXPECT_EQ(mp3.FirstFrameOffset(), 0);
    EXPECT_EQ(mp3.FileSize(), static_cast<std::int64_t>(c.AudioBytes));
}

// Durations: bytes * 8 / bit rate, in whole seconds; frames: the exact length
// * rate / samples per frame, to the nearest (a last frame cut short counts).
INSTANTIATE_TEST_SUITE_P(
    Table, StreamFacts,
    ::testing::Values(
        // 250 s at 128 kbit/s; 9570 frames of 1152 samples.
        TStreamCase{"Mpeg1Layer3JointStereo",
                    {3, 3, 9, 0, 1},
                    4000000,
                    "MPEG 1.0",
                    "Layer III",
                    "联合立体声",
                    44100,
                    250,
                    128,
                    9570},
        TStreamCase{
            "Mpeg1Layer1Stereo", {3, 1, 4, 0, 0}, 160000, "MPEG 1.0", "Layer I", "立体声", 44100, 10, 128, 1148},
        TStreamCase{"Mpeg1Layer2At48k", {3, 2, 8, 1, 0}, 160000, "MPEG 1.0", "Layer II", "立体声", 48000, 10, 128, 417},
        TStreamCase{
            "Mpeg1Layer3At32kDual", {3, 3, 9, 2, 2}, 160000, "MPEG 1.0", "Layer III", "双通道", 32000, 10, 128, 278},
        TStreamCase{"Mpeg2Layer3", {2, 3, 8, 0, 2}, 80000, "MPEG 2.0", "Layer III", "双通道", 22050, 10, 64, 383},
        TStreamCase{"Mpeg2Layer1", {2, 1, 4, 1, 1}, 80000, "MPEG 2.0", "Layer I", "联合立体声", 24000, 10, 64, 625},
        TStreamCase{"Mpeg2Layer2", {2, 2, 8, 2, 0}, 80000, "MPEG 2.0", "Layer II", "立体声", 16000, 10, 64, 139},
        TStreamCase{"Mpeg25Layer3Mono", {0, 3, 4, 2, 3}, 40000, "MPEG 2.5", "Layer III", "单通道", 8000, 10, 32, 139},
        TStreamCase{
            "Mpeg25Layer3At11k", {0, 3, 8, 0, 1}, 80000, "MPEG 2.5", "Layer III", "联合立体声", 11025, 10, 64, 191},
        // Shorter than a second, and 1.93 s: the bit rate and the frames
        // come from the exact length, not from the whole seconds.
        TStreamCase{"HalfASecond", {3, 3, 9, 0, 1}, 8000, "MPEG 1.0", "Layer III", "联合立体声", 44100, 0, 128, 19},
        TStreamCase{"Under2Seconds", {3, 3, 9, 0, 1}, 30880, "MPEG 1.0", "Layer III", "联合立体声", 44100, 1, 128, 74},
        // Nothing wraps at 32 bits: 300,000,000 bytes.
        TStreamCase{
            "LongFile", {3, 3, 9, 0, 1}, 300000000, "MPEG 1.0", "Layer III", "联合立体声", 44100, 18750, 128, 717773}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(HeaderFlags, CrcCopyrightOriginalAndEmphasis) {
    TTempDir dir;
    TFrameFields fields;
    fields.Crc = true;
    fields.Copyright = true;
    fields.Original = true;
    fields.Emphasis = 1;
    const TMp3 a(dir.Write("a.mp3", Frames(fields, 3)));
    EXPECT_TRUE(a.HasCRC());
    EXPECT_TRUE(a.IsCopyrighted());
    EXPECT_TRUE(a.IsOriginal());
    EXPECT_EQ(a.Emphasis(), "50/15 ms");
    EXPECT_EQ(a.FrameHeader()[0], 0xFF);
    EXPECT_EQ(a.FrameHeader()[1], 0xFA);

    const TMp3 b(dir.Write("b.mp3", Frames(TFrameFields{.Emphasis = 3}, 3)));
    EXPECT_FALSE(b.HasCRC());
    EXPECT_FALSE(b.IsCopyrighted());
    EXPECT_FALSE(b.IsOriginal());
    EXPECT_EQ(b.Emphasis(), "CCITT J.17");
    const TMp3 c(dir.Write("c.mp3", Frames(TFrameFields{}, 3)));
    EXPECT_EQ(c.Emphasis(), "无");
}

// count frames of MPEG 1 Layer III at 44100 Hz, padded as an encoder pads
// them to keep the bit rate exact (128 kbit/s: 417 or 418 bytes, 417.96 on average).
Bytes EvenRate(TFrameFields fields, long long kbps, std::size_t count) {
    fields.Padding = false;
    const auto plain = static_cast<long long>(FrameLength(fields));
    Bytes out;
    for (std::size_t i = 1; i <= count; ++i) {
        const long long end = static_cast<long long>(i) * 144 * kbps * 1000 / 44100;
        fields.Padding = end - static_cast<long long>(out.size()) > plain;
        out += Frame(fields);
    }
    return out;
}

// A VBR stream without padding: 128, 192, 192 kbit/s over and over (417 +
// 626 + 626 bytes per three frames: 170.4 kbit/s on average).
Bytes MixedRates(std::size_t count) {
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) out += Frame(TFrameFields{.BitRateIndex = i % 3 == 0 ? 9 : 11});
    return out;
}

struct TLengthCase {
    const char* Name;
    std::function<Bytes()> File;
    TVbrHeader Kind;
    bool IsVBR;
    std::uint32_t Count;  // the header's count as believed
    int Duration;
    int BitRate;
    int Frames;
};

void PrintTo(const TLengthCase& c, std::ostream* os) { *os << c.Name; }

class AudioLength : public ::testing::TestWithParam<TLengthCase> {};

TEST_P(AudioLength, ComesFromTheFrameCountOrTheBytes) {
    const TLengthCase& c = GetParam();
    TTempDir dir;
    const TMp3 mp3(dir.Write("v.mp3", c.File()));
    EXPECT_EQ(mp3.VbrHeader(), c.Kind);
    EXPECT_EQ(mp3.IsVBR(), c.IsVBR);
    EXPECT_EQ(mp3.VbrFrameCount(), c.Count);
    EXPECT_EQ(mp3.Duration(), c.Duration);
    EXPECT_EQ(mp3.BitRate(), c.BitRate);
    EXPECT_EQ(mp3.Frames(), c.Frames);
    EXPECT_EQ(mp3.FirstFrameOffset(), 0);
}

const TFrameFields kStereo{};
const TFrameFields kMono{.ChannelMode = 3};
const TFrameFields kMpeg2{.Version = 2, .BitRateIndex = 8};
const TFrameFields kMpeg2Mono{.Version = 2, .BitRateIndex = 8, .ChannelMode = 3};

// The frames that a header frame stands in front of are not counted with it:
// the bit rate is the bytes after that frame over the exact length.
INSTANTIATE_TEST_SUITE_P(
    VbrHeader, AudioLength,
    ::testing::Values(
        // 8000 frames * 1152 / 44100 = 208.98 s; 4,999,583 bytes over it: 191.4 kbit/s.
        TLengthCase{"XingStereo", [] { return Audio(kStereo, 5000000, XingFrame(kStereo, 36, "Xing", 8000, 0xE)); },
                    TVbrHeader::Xing, true, 8000, 208, 191, 8000},
        // All 32 bits of the count; MPEG 2 has 576 samples per frame: 1828.6 s.
        TLengthCase{"XingLargeCount", [] { return Audio(kMpeg2, 2000000, XingFrame(kMpeg2, 21, "Xing", 70000)); },
                    TVbrHeader::Xing, true, 70000, 1828, 9, 70000},
        TLengthCase{"XingMono", [] { return Audio(kMono, 500000, XingFrame(kMono, 21, "Xing", 1000)); },
                    TVbrHeader::Xing, true, 1000, 26, 153, 1000},
        TLengthCase{"XingMpeg2", [] { return Audio(kMpeg2, 200000, XingFrame(kMpeg2, 21, "Xing", 1000)); },
                    TVbrHeader::Xing, true, 1000, 26, 61, 1000},
        TLengthCase{"XingMpeg2Mono", [] { return Audio(kMpeg2Mono, 200000, XingFrame(kMpeg2Mono, 13, "Xing", 1000)); },
                    TVbrHeader::Xing, true, 1000, 26, 61, 1000},
        // A mono frame has no header at the stereo offset: 160,000 bytes at 128 kbit/s.
        TLengthCase{"XingAtWrongOffset", [] { return Audio(kMono, 160000, XingFrame(kMono, 36, "Xing", 1000)); },
                    TVbrHeader::None, false, 0, 10, 128, 383},
        // Info: constant bit rate with an exact count.
        TLengthCase{"Info", [] { return Audio(kStereo, 160000, XingFrame(kStereo, 36, "Info", 383)); },
                    TVbrHeader::Info, false, 383, 10, 128, 383},
        // As lame writes 8 s, 1.93 s and half a second at 128 kbit/s (the
        // whole seconds gave 129 and 250 kbit/s, and 0 frames).
        TLengthCase{"InfoEightSeconds",
                    [] { return XingFrame(kStereo, 36, "Info", 308) + EvenRate(kStereo, 128, 308); }, TVbrHeader::Info,
                    false, 308, 8, 128, 308},
        TLengthCase{"InfoUnder2Seconds", [] { return XingFrame(kStereo, 36, "Info", 74) + EvenRate(kStereo, 128, 74); },
                    TVbrHeader::Info, false, 74, 1, 128, 74},
        TLengthCase{"InfoHalfASecond", [] { return XingFrame(kStereo, 36, "Info", 19) + EvenRate(kStereo, 128, 19); },
                    TVbrHeader::Info, false, 19, 0, 128, 19},
        // Xing without a count: VBR, and the frames after the header are
        // walked (382 whole frames, the last one cut short).
        TLengthCase{"XingWithoutCount", [] { return Audio(kStereo, 160000, XingFrame(kStereo, 36, "Xing", -1, 0x6)); },
                    TVbrHeader::Xing, true, 0, 9, 128, 382},
        TLengthCase{"XingCountZero", [] { return Audio(kStereo, 160000, XingFrame(kStereo, 36, "Xing", 0)); },
                    TVbrHeader::Xing, true, 0, 9, 128, 382},
        TLengthCase{"Vbri", [] { return Audio(kStereo, 500000, VbriFrame(kStereo, 1000)); }, TVbrHeader::Vbri, true,
                    1000, 26, 153, 1000},
        // A file cut short after its header was written: 8,076 frames promised
        // in 65 KB, which even the shortest frames (104 bytes) cannot fill.
        // The 120 frames there are counted instead: 3.13 s at 170 kbit/s.
        TLengthCase{"XingCountBeyondTheBytes", [] { return XingFrame(kStereo, 36, "Xing", 8076) + MixedRates(120); },
                    TVbrHeader::Xing, true, 0, 3, 170, 120},
        TLengthCase{"VbriCountBeyondTheBytes", [] { return VbriFrame(kStereo, 8076) + MixedRates(120); },
                    TVbrHeader::Vbri, true, 0, 3, 170, 120},
        // Constant bit rate: the estimate from the bytes.
        TLengthCase{"InfoCountBeyondTheBytes",
                    [] { return XingFrame(kStereo, 36, "Info", 8076) + EvenRate(kStereo, 128, 120); }, TVbrHeader::Info,
                    false, 0, 3, 128, 120}),
    [](const auto& p) { return std::string(p.param.Name); });

// Without any header, the first frames tell VBR from CBR; a VBR stream is then
// counted frame by frame, up to where the audio stops being frames of it.
INSTANTIATE_TEST_SUITE_P(
    NoHeader, AudioLength,
    ::testing::Values(
        // 300 frames, 7.84 s, 166,900 bytes: 170.4 kbit/s. The first header
        // alone would have said 10.4 s at 128 kbit/s.
        TLengthCase{"Vbr", [] { return MixedRates(300); }, TVbrHeader::None, true, 0, 7, 170, 300},
        TLengthCase{"VbrThenJunk", [] { return MixedRates(300) + Bytes(2000, 'j') + MixedRates(30); }, TVbrHeader::None,
                    true, 0, 7, 170, 300},
        // The ID3v1 block is not audio, even when it holds a frame header.
        TLengthCase{"VbrThenId3v1", [] { return MixedRates(300) + Id3v1("\xFF\xFB\x90\x00"); }, TVbrHeader::None, true,
                    0, 7, 170, 300},
        TLengthCase{"VbrLastFrameCut",
                    [] { return MixedRates(300) + Frame(TFrameFields{.BitRateIndex = 11}).substr(0, 300); },
                    TVbrHeader::None, true, 0, 7, 170, 300},
        TLengthCase{"VbrThenOtherStream",
                    [] { return MixedRates(300) + Frames(TFrameFields{.SampleRateIndex = 1}, 20); }, TVbrHeader::None,
                    true, 0, 7, 170, 300},
        // A CBR file is never walked through: when the first 30 frames keep
        // one rate, a change further on is not seen (41,758 bytes at 128 kbit/s).
        TLengthCase{"LaterRateChangeUnseen",
                    [] { return EvenRate(kStereo, 128, 40) + Frames(TFrameFields{.BitRateIndex = 11}, 40); },
                    TVbrHeader::None, false, 0, 2, 128, 100}),
    [](const auto& p) { return std::string(p.param.Name); });

// A muxer writes the header frame's bits as it likes (ffmpeg: stereo, not
// original, in front of joint-stereo audio); the audio's own frames count.
TEST(HeaderFrame, FactsComeFromTheFirstAudioFrame) {
    const TFrameFields muxed{.ChannelMode = 0};
    const TFrameFields audio{.ChannelMode = 1, .Crc = true, .Copyright = true, .Original = true, .Emphasis = 1};
    const std::vector<std::pair<const char*, Bytes>> headers = {
        {"Info", XingFrame(muxed, 36, "Info", 10)},
        {"Xing", XingFrame(muxed, 36, "Xing", 10)},
        {"Vbri", VbriFrame(muxed, 10)},
    };
    TTempDir dir;
    for (const auto& [name, header] : headers) {
        SCOPED_TRACE(name);
        const TMp3 mp3(dir.Write("h.mp3", header + Frames(audio, 10)));
        EXPECT_EQ(mp3.ChannelMode(), "联合立体声");
        EXPECT_TRUE(mp3.HasCRC());
        EXPECT_TRUE(mp3.IsCopyrighted());
        EXPECT_TRUE(mp3.IsOriginal());
        EXPECT_EQ(mp3.Emphasis(), "50/15 ms");
        EXPECT_EQ(Bytes(mp3.FrameHeader().begin(), mp3.FrameHeader().end()), FrameHeader(audio));
        // The audio, and the file's rewrites, still start at the header frame.
        EXPECT_EQ(mp3.FirstFrameOffset(), 0);
    }
}

struct TScanCase {
    const char* Name;
    std::function<Bytes()> File;
    std::int64_t FirstFrame;  // -1: loading fails
};

void PrintTo(const TScanCase& c, std::ostream* os) { *os << c.Name; }

class FrameScan : public ::testing::TestWithParam<TScanCase> {};

TEST_P(FrameScan, FindsTheFirstRealFrame) {
    const TScanCase& c = GetParam();
    TTempDir dir;
    const std::string path = dir.Write("s.mp3", c.File());
    if (c.FirstFrame < 0) {
        try {
            TMp3 mp3(path);
            FAIL() << "loaded a file without audio";
        } catch (const EMp3Error& e) {
            EXPECT_EQ(e.FileName(), path);
            EXPECT_EQ(e.Reason(), TCause(TReason::NoMpegFrame).Also(TCause(TReason::NotMp3)));
        }
        return;
    }
    const TMp3 mp3(path);
    EXPECT_EQ(mp3.FirstFrameOffset(), c.FirstFrame);
}

// A header that passes on its own but is followed by nothing like a frame.
const Bytes kLoneHeader = FrameHeader(TFrameFields{}) + Bytes(500, '\x11');
const TFrameFields kFree{.BitRateIndex = 0};
const TFrameFields kFreeMpeg2Mono{.Version = 2, .BitRateIndex = 0, .ChannelMode = 3};

// Frames of a free-format stream, padded as an encoder keeps the rate: two of
// every three a byte longer (MPEG 1 Layer III, 44100 Hz: 1306 bytes is 400 kbit/s).
Bytes FreeFormatStream(TFrameFields fields, int count, std::size_t length = 1306) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        fields.Padding = i % 3 != 0;
        out += Frame(fields, length + (fields.Padding ? 1 : 0));
    }
    return out;
}

// A WAV file of one second of seeded stereo 16-bit noise within +-amplitude.
Bytes Wav(int amplitude) {
    std::mt19937 random(20240502);
    std::uniform_int_distribution<int> sample(-amplitude, amplitude);
    Bytes pcm;
    for (int i = 0; i < 2 * 44100; ++i) {
        const auto v = static_cast<std::uint16_t>(sample(random));
        pcm += static_cast<char>(v & 0xFF);
        pcm += static_cast<char>(v >> 8);
    }
    const auto le32 = [](std::uint32_t v) {
        const std::string be = BigEndian(v, 4);
        return std::string(be.rbegin(), be.rend());
    };
    return "RIFF" + le32(static_cast<std::uint32_t>(36 + pcm.size())) + "WAVEfmt " + le32(16) + "\x01\x00\x02\x00"s +
           le32(44100) + le32(44100 * 4) + "\x04\x00\x10\x00"s + "data" + le32(static_cast<std::uint32_t>(pcm.size())) +
           pcm;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameScan,
    ::testing::Values(
        TScanCase{"AtStart", [] { return Frames(kStereo, 3); }, 0},
        TScanCase{"JunkWithFalseSync", [] { return "junk\xFF\xFF\xFF" + kLoneHeader + Frames(kStereo, 3); }, 511},
        // Reserved version, reserved layer, bit-rate index 15, sampling index 3, emphasis 10.
        TScanCase{"RefusedHeaders",
                  [] {
                      return ("\xFF\xEB\x90\x00\xFF\xF9\x90\x00\xFF\xFB\xF0\x00\xFF\xFB\x9C\x00\xFF\xFB\x90\x02"s) +
                             Frames(kStereo, 3);
                  },
                  20},
        TScanCase{"Mpeg25Accepted", [] { return "xx" + Frames(TFrameFields{.Version = 0, .BitRateIndex = 4}, 3); }, 2},
        // The next header must be of the same stream.
        TScanCase{"NextFrameOtherStream", [] { return Frame(kStereo) + Frames(TFrameFields{.SampleRateIndex = 1}, 3); },
                  417},
        // A single frame that the audio ends after: nothing to compare with.
        TScanCase{"SingleFrame", [] { return Frame(kStereo); }, 0},
        TScanCase{"SingleFrameBeforeId3v1", [] { return Frame(kStereo) + Id3v1("t"); }, 0},
        // Free format: the length comes from the next header and must lead on from header to header.
        TScanCase{"FreeFormat", [] { return "ab" + FreeFormatStream(kFree, 14); }, 2},
        // MPEG 2 at 22050 Hz, 200 kbit/s.
        TScanCase{"FreeFormatMpeg2Mono", [] { return FreeFormatStream(kFreeMpeg2Mono, 14, 653); }, 0},
        // Where the audio begins, a stream may be as short as one frame; elsewhere it must go on.
        TScanCase{"FreeFormatShortAtStart", [] { return FreeFormatStream(kFree, 2); }, 0},
        TScanCase{"FreeFormatShortAfterJunk", [] { return "ab" + FreeFormatStream(kFree, 2); }, -1},
        TScanCase{"FreeFormatLoneHeader", [] { return FrameHeader(kFree) + Bytes(3000, '\x11'); }, -1},
        TScanCase{"FreeFormatLengthNotKept",
                  [] { return FreeFormatStream(kFree, 3) + Frame(kFree, 700) + FreeFormatStream(kFree, 10); }, -1},
        // PCM data is full of would-be free-format headers (quiet sound: FF FF 00 00 and the like).
        TScanCase{"WavNoise", [] { return Wav(32767); }, -1}, TScanCase{"WavQuietNoise", [] { return Wav(1); }, -1},
        // The scan starts where the ID3v2 tag ends, not inside it.
        TScanCase{"FramesInsideTag",
                  [] {
                      return Id3v2(3, V2Frame(3, {"PRIV", "x" + Frames(kStereo, 3)})) + "zz" + Frames(kMono, 3);
                  },
                  10 + 10 + 1 + 3 * 417 + 2},
        TScanCase{"EmptyFile", [] { return Bytes(); }, -1}, TScanCase{"TextFile", [] { return Bytes(5000, 'a'); }, -1},
        TScanCase{"OnlyTags",
                  [] {
                      return Id3v2(3, V2Frame(3, {"TIT2", Text(0, "x")}), 100) + Id3v1("t");
                  },
                  -1},
        // An ID3v1 block is not audio, whatever it holds.
        TScanCase{"HeaderOnlyInId3v1", [] { return Bytes(10, 'a') + Id3v1("\xFF\xFB\x90\x00"); }, -1}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(FreeFormat, HasNoDurationOrBitRate) {
    TTempDir dir;
    const TMp3 mp3(dir.Write("f.mp3", Frame(kFree, 600) + Frame(kFree, 600)));
    EXPECT_EQ(mp3.Duration(), 0);
    EXPECT_EQ(mp3.BitRate(), 0);
    EXPECT_EQ(mp3.Frames(), 0);
    EXPECT_EQ(mp3.SampleRate(), 44100);
}

TEST(TagsAroundAudio, AreNotCountedAsAudio) {
    TTempDir dir;
    // A cover whose bytes look like frames, before the audio; ID3v1 after it.
    const Bytes picture = "\0image/jpeg\0\3\0"s + Frames(kStereo, 200);
    const Bytes tag = Id3v2(3, V2Frame(3, {"APIC", picture}) + V2Frame(3, {"TIT2", Text(0, "t")}), 1000);
    const TMp3 mp3(dir.Write("t.mp3", tag + Audio(kStereo, 160000) + Id3v1("t")));
    EXPECT_EQ(mp3.FirstFrameOffset(), static_cast<std::int64_t>(tag.size()));
    EXPECT_EQ(mp3.Duration(), 10);
    EXPECT_EQ(mp3.BitRate(), 128);
    EXPECT_EQ(mp3.Frames(), 383);
    EXPECT_EQ(mp3.Title2(), "t");
}

// A 2.4 tag appended behind the audio, found by its footer, ends the audio
// as an ID3v1 block does; a "3DI" that repeats no header is audio like any
// other bytes.
TEST(TagsAroundAudio, AnAppendedTagEndsTheAudio) {
    const Bytes appended = Id3v2(4, Frame24("TIT2", Text(0, Bytes(3000, 'x'))), TTagLayout{.Footer = true});
    Bytes noHeader = appended;
    noHeader[0] = 'X';
    struct TCase {
        const char* Name;
        Bytes Tail;
        int Frames;
    };
    for (const TCase& c :
         {TCase{"BeforeId3v1", appended + Id3v1("t"), 383}, TCase{"AtTheEnd", appended, 383},
          TCase{"BehindATagInFront", appended, 383}, TCase{"FooterWithoutItsHeader", noHeader + Id3v1("t"), 390}}) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        const Bytes front = std::string(c.Name) == "BehindATagInFront"
                                ? Id3v2(4, Frame24("TALB", Text(0, "a")), TTagLayout{.Footer = true})
                                : "";
        const TMp3 mp3(dir.Write("a.mp3", front + Audio(kStereo, 160000) + c.Tail));
        EXPECT_EQ(mp3.Frames(), c.Frames);
        EXPECT_EQ(mp3.Duration(), 10);
    }
}

}  // namespace
}  // namespace varnel::tags
