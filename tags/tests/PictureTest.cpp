/*
 * Checks pictures in ID3v2 tags from reading to saving: parsing picture frames, the short facts a
 * loaded record can tell, the type, size and wholeness of image bytes, and the edits that a save
 * writes. Tables drive the parameterised tests: a function builds the cases as raw bytes, and the
 * test writes a case to a temporary directory or hands its image straight to the function under
 * test. The save tests depend on order: they read the old tag, load a TMp3, apply the edits, call
 * SaveID3v2 and only then read the file again to compare.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tags/Id3v2Picture.h"
#include "tags/Id3v2Reader.h"
#include "tags/Mp3Classes.h"
#include "tags/Reasons.h"
#include "tests/support/TestFiles.h"

namespace varnel::tags {

// GoogleTest finds this by argument-dependent lookup, which does not look into the unnamed
// namespace, so it has to stay outside of it. The braces turn the 8-bit type into an int; streamed
// as it is, type 3 would come out as a control character. For the data just the length is printed,
// to keep image bytes out of the failure message.
void PrintTo(const TPicture& p, std::ostream* os) {
    *os << "type " << int{p.Type} << " " << p.Mime << " \"" << p.Description << "\" " << p.Data.size() << " bytes"
        << (p.Damaged ? " damaged" : "");
}

namespace {

using namespace testing;
using namespace std::string_literals;

const Bytes kJpeg = JpegImage(300, 200);
const Bytes kPng = PngImage(640, 480);
// Appended behind the tags under test. The save tests compare it byte for byte with what follows
// the written tag, so a save that shifts or drops audio fails.
const Bytes kAudio = NoisyFrames(6);

struct TExpected {
    std::uint8_t Type;
    std::string Mime, Description;
    Bytes Data;
    // A damaged frame still counts as a picture: the reader returns an entry with whatever it
    // could get, and this flag tells it apart.
    bool Damaged = false;
};

struct TReadCase {
    const char* Name;
    // Put in front of kAudio to make the file; empty for a file without a tag.
    Bytes Tag;
    std::vector<TExpected> Pictures;
};

// In the frame flags 0x0003, bit 0x02 says that the content is unsynchronised and bit 0x01 that a
// data length stands in front of it. That length is the size before unsynchronisation, so it is
// taken from content and not from the longer result.
Bytes V24Unsynchronised(const Bytes& content) {
    // Data-length indicator, then the unsynchronised content; the tag flag is not set.
    return Frame24("APIC", Synchsafe(static_cast<std::uint32_t>(content.size())) + Unsynchronise(content), 0x0003);
}

// The frame is built whole first, so its header still states the full size. Dropping the last 20
// bytes, which all belong to the image, makes the tag end inside the frame; the reader is expected
// to return the image without those 20 bytes and mark it damaged.
Bytes CutShort() {
    const Bytes frame = Frame23("APIC", ApicContent(0, "image/jpeg", 3, "cut", kJpeg));
    return Id3v2(3, Frame23("TIT2", Text(0, "Song")) + frame.substr(0, frame.size() - 20));
}

// Covers tag versions 2.2 to 2.4, the text encodings 0 to 3, and both ways of unsynchronising
// (whole tag in 2.3, single frame in 2.4). PIC frames carry a three-letter format, which has to
// come back as a MIME type: JPG as image/jpeg. In the case without a terminator the 11 bytes are
// the encoding byte and the ten letters of the MIME type, so neither picture type nor description
// can be read, and type 3 is expected in their place.
std::vector<TReadCase> ReadCases() {
    return {
        {"V22Pic",
         Id3v2(2, Frame22("TT2", Text(0, "x")) + Frame22("PIC", PicContent(0, "JPG", 3, "front", kJpeg))),
         {{3, "image/jpeg", "front", kJpeg}}},
        {"V22PicPng",
         Id3v2(2, Frame22("PIC", PicContent(1, "PNG", 4, Utf16Le(u"背面"), kPng))),
         {{4, "image/png", "背面", kPng}}},
        {"V23Latin1",
         Id3v2(3, Frame23("APIC", ApicContent(0, "image/jpeg", 3, "Cover", kJpeg))),
         {{3, "image/jpeg", "Cover", kJpeg}}},
        {"V23Utf16",
         Id3v2(3, Frame23("APIC", ApicContent(1, "image/png", 3, Utf16Le(u"封面"), kPng))),
         {{3, "image/png", "封面", kPng}}},
        {"V24Utf16Be",
         Id3v2(4, Frame24("APIC", ApicContent(2, "image/png", 3, Utf16Be(u"封面"), kPng))),
         {{3, "image/png", "封面", kPng}}},
        {"V24Utf8",
         Id3v2(4, Frame24("APIC", ApicContent(3, "image/jpeg", 0, "\xE5\xB0\x81", kJpeg))),
         {{0, "image/jpeg", "\xE5\xB0\x81", kJpeg}}},
        {"Several",
         Id3v2(3, Frame23("APIC", ApicContent(0, "image/jpeg", 3, "", kJpeg)) + Frame23("TIT2", Text(0, "x")) +
                      Frame23("APIC", ApicContent(0, "image/png", 4, "back", kPng))),
         {{3, "image/jpeg", "", kJpeg}, {4, "image/png", "back", kPng}}},
        {"V23UnsynchronisedTag",
         Id3v2(3, Frame23("APIC", ApicContent(0, "image/jpeg", 3, "u", kJpeg)), TTagLayout{.Unsynchronised = true}),
         {{3, "image/jpeg", "u", kJpeg}}},
        {"V24UnsynchronisedFrameWithDataLength",
         Id3v2(4, V24Unsynchronised(ApicContent(0, "image/jpeg", 3, "d", kJpeg))),
         {{3, "image/jpeg", "d", kJpeg}}},
        {"CutShortByTheTagEnd", CutShort(), {{3, "image/jpeg", "cut", kJpeg.substr(0, kJpeg.size() - 20), true}}},
        {"NoTerminatorAfterMime",
         Id3v2(3, Frame23("APIC", Bytes("\0image/jpeg", 11))),
         {{3, "image/jpeg", "", "", true}}},
        {"EmptyFrame", Id3v2(3, Frame23("APIC", "")), {{3, "", "", "", true}}},
        {"NoPictures", Id3v2(3, Frame23("TIT2", Text(0, "x"))), {}},
        {"NoTag", "", {}},
    };
}

class PictureRead : public ::testing::TestWithParam<TReadCase> {};

TEST_P(PictureRead, GivesEachPictureOfTheTag) {
    TTempDir dir;
    const std::string path = dir.Write("a.mp3", GetParam().Tag + kAudio);
    const std::vector<TPicture> pictures = ReadPictures(path);
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(pictures.size(), GetParam().Pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const TExpected& e = GetParam().Pictures[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(pictures[i].Type, e.Type);
        EXPECT_EQ(pictures[i].Mime, e.Mime);
        EXPECT_EQ(pictures[i].Description, e.Description);
        // Compared inside EXPECT_TRUE so that a failure prints the two lengths and not the binary
        // data.
        EXPECT_TRUE(pictures[i].Data == e.Data) << pictures[i].Data.size() << " bytes, expected " << e.Data.size();
        EXPECT_EQ(pictures[i].Damaged, e.Damaged);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must differ
// within a table; the Name of a new case has to keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, PictureRead, ::testing::ValuesIn(ReadCases()),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(PictureRead, TheLoaderLeavesPicturesUnread) {
    // A record of a file with a large cover holds nothing of it.
    TTempDir dir;
    // The cover is padded with 4 << 20 = 4,194,304 bytes, and the title stands in front of it.
    const std::string path = dir.Write(
        "a.mp3", Id3v2(3, Frame23("TIT2", Text(0, "Song")) +
                              Frame23("APIC", ApicContent(0, "image/jpeg", 3, "", JpegImage(1, 1, 4 << 20)))) +
                     kAudio);
    const TMp3 mp3(path);
    EXPECT_EQ(mp3.Title2(), "Song");
    // Loading a tag with a cover must not count as an edit.
    EXPECT_TRUE(mp3.PictureEdits().empty());
}

// --- the facts of a list of pictures -------------------------------------------------

struct TFactsCase {
    const char* Name;
    Bytes Tag;
    // In tag order; the fields are type, MIME type, description, image length in bytes, width,
    // height and damaged.
    std::vector<TPictureFacts> Facts;
    // The load's buffer held them: the record tells them without the file.
    bool FromLoad;
};

// Inserts an APP1 segment right after the two bytes of SOI. The segment's length field is
// big-endian and counts its own two bytes: 3000 bytes of metadata give 3002, written as 0B BA.
// With 16 bits for the length, metadata can be at most 65,533 bytes.
Bytes JpegWithMetadataFirst(std::size_t metadata) {
    const Bytes jpeg = JpegImage(300, 200);
    return jpeg.substr(0, 2) + "\xFF\xE1" + static_cast<char>((metadata + 2) >> 8) +
           static_cast<char>((metadata + 2) & 0xFF) + Bytes(metadata, 'x') + jpeg.substr(2);
}

// The cases differ in how far into a picture frame the needed bytes lie. A large image or a 40 KB
// frame in front does not matter, as the size stands near the start of the image. A long
// description or long metadata pushes it back, and then the file has to be read again. For the
// encrypted frame, flag 0x0040 of 2.3, nothing but a damaged entry is expected.
std::vector<TFactsCase> FactsCases() {
    const Bytes bigJpeg = JpegImage(3000, 2000, 200 * 1024);
    // The frame header normally starts at byte 20 of the JPEG; the extra segment takes 2 + 3002
    // bytes and moves it to byte 3024.
    const Bytes withMetadata = JpegWithMetadataFirst(3000);
    const Bytes longName(2000, 'n');
    return {
        {"JpegAfterTextFrames",
         Id3v2(3, Frame23("TIT2", Text(0, "Song")) + Frame23("APIC", ApicContent(0, "image/jpeg", 3, "", bigJpeg))),
         {{3, "image/jpeg", "", bigJpeg.size(), 3000, 2000, false}},
         true},
        {"JpegAndPng",
         Id3v2(3, Frame23("APIC", ApicContent(0, "image/jpeg", 3, "a", kJpeg)) +
                      Frame23("APIC", ApicContent(1, "image/png", 4, Utf16Le(u"背面"), kPng))),
         {{3, "image/jpeg", "a", kJpeg.size(), 300, 200, false},
          {4, "image/png", "背面", kPng.size(), 640, 480, false}},
         true},
        {"PictureAfterALargeFrame",
         Id3v2(3, Frame23("PRIV", Bytes(40 * 1024, 'p')) + Frame23("APIC", ApicContent(0, "image/png", 3, "", kPng))),
         {{3, "image/png", "", kPng.size(), 640, 480, false}},
         true},
        {"UnsynchronisedTag",
         Id3v2(3, Frame23("APIC", ApicContent(0, "image/jpeg", 3, "u", kJpeg)), TTagLayout{.Unsynchronised = true}),
         {{3, "image/jpeg", "u", kJpeg.size(), 300, 200, false}},
         true},
        {"JpegWithLargeMetadataFirst",
         Id3v2(3, Frame23("APIC", ApicContent(0, "image/jpeg", 3, "", withMetadata))),
         {{3, "image/jpeg", "", withMetadata.size(), 300, 200, false}},
         false},
        {"DescriptionLongerThanTheStart",
         Id3v2(3, Frame23("APIC", ApicContent(0, "image/png", 3, longName, kPng))),
         {{3, "image/png", longName, kPng.size(), 640, 480, false}},
         false},
        {"Encrypted", Id3v2(3, Frame23("APIC", "\x80secret"s, 0x0040)), {{3, "", "", 0, 0, 0, true}}, false},
    };
}

class PictureFacts : public ::testing::TestWithParam<TFactsCase> {};

// ASSERT_EQ returns from this helper only, not from the calling test. That is enough to keep the
// index within both lists, and the caller goes on to its next check.
void ExpectFacts(const std::vector<TPictureFacts>& facts, const std::vector<TPictureFacts>& expected) {
    ASSERT_EQ(facts.size(), expected.size());
    for (std::size_t i = 0; i < facts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(facts[i].Type, expected[i].Type);
        EXPECT_EQ(facts[i].Mime, expected[i].Mime);
        EXPECT_EQ(facts[i].Description, expected[i].Description);
        EXPECT_EQ(facts[i].Bytes, expected[i].Bytes);
        EXPECT_EQ(facts[i].Width, expected[i].Width);
        EXPECT_EQ(facts[i].Height, expected[i].Height);
        EXPECT_EQ(facts[i].Damaged, expected[i].Damaged);
    }
}

TEST_P(PictureFacts, AreTheSameFromTheLoadAndFromTheFile) {
    TTempDir dir;
    const std::string path = dir.Write("a.mp3", GetParam().Tag + kAudio);
    // Loaded while the file still exists; the record's later answers are compared with this state.
    const TMp3 mp3(path);
    EXPECT_TRUE(mp3.HasPictures());
    {
        SCOPED_TRACE("read from the file");
        ExpectFacts(ReadPictureFacts(path), GetParam().Facts);
    }
    {
        SCOPED_TRACE("the record");
        ExpectFacts(mp3.PictureFacts(), GetParam().Facts);
    }
    // Without the file, only what the load kept can be told.
    std::filesystem::remove(path);
    // The record has already told these facts once above. A case with FromLoad false must throw
    // now all the same, so facts fetched from the file are not kept in the record.
    if (GetParam().FromLoad) {
        ExpectFacts(mp3.PictureFacts(), GetParam().Facts);
    } else {
        EXPECT_THROW(mp3.PictureFacts(), EMp3Error);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureFacts, ::testing::ValuesIn(FactsCases()),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(PictureFacts, NoneWithoutPictures) {
    TTempDir dir;
    const std::string path = dir.Write("a.mp3", Id3v2(3, Frame23("TIT2", Text(0, "x"))) + kAudio);
    const TMp3 mp3(path);
    // Removed before the questions are asked: that there are no pictures must be known from the
    // load alone.
    std::filesystem::remove(path);
    EXPECT_FALSE(mp3.HasPictures());
    EXPECT_TRUE(mp3.PictureFacts().empty());
}

// --- the image's own bytes -----------------------------------------------------------

struct TSizeCase {
    const char* Name;
    Bytes Image;
    // Told by the first bytes alone, so a cut or broken JPEG still has its type while its size
    // stays {}.
    std::string Mime;
    TImageSize Size;
};

Bytes Cut(const Bytes& b, std::size_t n) { return b.substr(0, n); }

// Sizes are read from the header fields, so the cuts are placed around these. In a PNG the width
// is at bytes 16 to 19 and the height at 20 to 23: 20 bytes hold a width but no height. In the
// JPEG, SOF0 starts at byte 20 and its height at 25, so a cut to 25 bytes ends just before it.
// Marker C2 is a progressive frame; C4 lies in the same range but is a Huffman table and must not
// be taken for one.
std::vector<TSizeCase> SizeCases() {
    const Bytes jpeg = JpegImage(300, 200);
    // A segment length counts its own two bytes, so values below 2 are invalid. A walk that added
    // 0 would not get past the length field as a segment should.
    Bytes zeroLength = jpeg;
    zeroLength[4] = zeroLength[5] = '\0';  // APP0's length
    Bytes pastEnd = jpeg;
    // The high byte of APP0's length: the segment now claims at least 0x7F00 = 32,512 bytes.
    pastEnd[4] = '\x7F';
    Bytes fill = jpeg;
    fill.insert(20, "\xFF\xFF");  // fill bytes before SOF0 (APP0 ends at 20)
    return {
        {"Png", PngImage(640, 480), "image/png", {640, 480}},
        {"PngLarge", PngImage(3000, 3000), "image/png", {3000, 3000}},
        {"PngCutInIhdr", Cut(PngImage(640, 480), 20), "image/png", {}},
        {"PngWithoutIhdr", Bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIDAT\0\0\0\0\0\0\0\0", 24), "image/png", {}},
        {"JpegBaselineAfterApp0", jpeg, "image/jpeg", {300, 200}},
        {"JpegProgressive", JpegImage(17, 9, 0, 0xC2), "image/jpeg", {17, 9}},
        {"JpegFillBytes", fill, "image/jpeg", {300, 200}},
        {"JpegHuffmanTableIsNoFrame", JpegImage(5, 5, 0, 0xC4), "image/jpeg", {}},
        {"JpegCutInSof", Cut(jpeg, 25), "image/jpeg", {}},
        {"JpegSegmentLengthZero", zeroLength, "image/jpeg", {}},
        {"JpegSegmentPastTheEnd", pastEnd, "image/jpeg", {}},
        {"JpegScanBeforeFrame", Bytes("\xFF\xD8\xFF\xDA\0\x08\0\0\0\0\0\0", 12), "image/jpeg", {}},
        {"JustSoi", "\xFF\xD8\xFF", "image/jpeg", {}},
        {"Gif", "GIF89a\x10\0\x10\0", "", {}},
        {"Empty", "", "", {}},
    };
}

class ImageHeader : public ::testing::TestWithParam<TSizeCase> {};

TEST_P(ImageHeader, GivesTypeAndSizeWithoutDecoding) {
    EXPECT_EQ(ImageMime(GetParam().Image), GetParam().Mime);
    const TImageSize size = ImageSizeOf(GetParam().Image);
    EXPECT_EQ(size.Width, GetParam().Size.Width);
    EXPECT_EQ(size.Height, GetParam().Size.Height);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageHeader, ::testing::ValuesIn(SizeCases()),
                         [](const auto& param) { return std::string(param.param.Name); });

// --- whole images --------------------------------------------------------------------

struct TWholeCase {
    const char* Name;
    Bytes Image;
    // Empty for a whole image; otherwise the exact cause, including the chunk name for a checksum
    // fault.
    std::optional<TCause> Fault;
};

// Takes a copy, so the image shared by the cases stays intact. One changed bit is enough, as a
// CRC-32 always detects it.
Bytes Flipped(Bytes b, std::size_t at) {
    b[at] = static_cast<char>(b[at] ^ 0x01);
    return b;
}

// Each fault has its own reason, so a case should have a single thing wrong with it or rely on
// which check comes first. Bytes behind the end marker or the last chunk are no fault.
std::vector<TWholeCase> WholeCases() {
    const Bytes jpeg = JpegImage(300, 200);
    // Where the closing FF D9 starts; cutting here removes just the end marker.
    const std::size_t eoi = jpeg.size() - 2;
    // A scan's coded data with a coded FF, a restart marker and fill bytes,
    // then a Huffman table and a second scan as a progressive JPEG has.
    const Bytes sos = jpeg.substr(jpeg.find("\xFF\xDA"), 10);
    // Traced: 12, then FF 00 for a coded FF, 34, restart marker FF D0, 56, two fill bytes, then FF
    // C4 with length 3, which is the length field and one byte of content. The repeated scan
    // header follows, more coded data with FF D1 in it, and the end marker. The s suffix is needed
    // because the literal contains zero bytes.
    const Bytes progressive = jpeg.substr(0, eoi) + "\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xFF\xFF\xC4\x00\x03\x10"s + sos +
                              "\x78\xFF\xD1\x9A" + "\xFF\xD9";
    Bytes garbage = jpeg;
    garbage.insert(20, "xx");  // between APP0 and SOF0
    Bytes zeroLength = jpeg;
    zeroLength[4] = zeroLength[5] = '\0';  // APP0's length
    const Bytes png = PngImage(640, 480, 64);
    // Position of the chunk's name, not of the chunk, whose length field is the four bytes before
    // it. The data starts at idat + 4, so idat + 10 is inside it. Writing ID1T over the name also
    // breaks the checksum, which covers the name, yet the expected reason is the damaged chunk:
    // the name is judged first.
    const std::size_t idat = png.find("IDAT");
    // IEND has no data and takes 12 bytes: length, name and checksum of four bytes each.
    const std::size_t iend = png.size() - 12;
    // The header chunk follows these 8 bytes with length and name (8 bytes) and 13 bytes of data,
    // so 8 + 8 + 13 = 29 is the first byte of its checksum.
    const Bytes signature = png.substr(0, 8);
    const auto reason = [](TReason r) { return TCause(r); };
    return {
        {"JpegWhole", jpeg, std::nullopt},
        {"JpegWithBytesAfterItsEnd", jpeg + Bytes(100, '\0'), std::nullopt},
        {"JpegProgressiveWithRestartsAndFill", progressive, std::nullopt},
        {"JpegCutInHalf", jpeg.substr(0, jpeg.size() / 2), reason(TReason::JpegCutShort)},
        {"JpegWithoutItsEnd", jpeg.substr(0, eoi), reason(TReason::JpegCutShort)},
        {"JpegCutInASegment", jpeg.substr(0, 12), reason(TReason::JpegCutShort)},
        {"JpegZeroWidth", JpegImage(0, 200), reason(TReason::JpegNoFrameSize)},
        {"JpegScanWithoutFrame", JpegImage(5, 5, 16, 0xC4), reason(TReason::JpegNoFrameSize)},
        {"JpegStartAndEndOnly", "\xFF\xD8\xFF\xD9", reason(TReason::JpegNoFrameSize)},
        {"JpegBytesBetweenSegments", garbage, reason(TReason::JpegMarkersDamaged)},
        {"JpegSegmentLengthZero", zeroLength, reason(TReason::JpegMarkersDamaged)},
        {"PngWhole", png, std::nullopt},
        {"PngWithBytesAfterItsEnd", png + "trailer", std::nullopt},
        {"PngCutInHalf", png.substr(0, png.size() / 2), reason(TReason::PngCutShort)},
        {"PngCutInItsHeader", png.substr(0, 22), reason(TReason::PngCutShort)},
        {"PngWithoutItsEnd", png.substr(0, iend), reason(TReason::PngCutShort)},
        {"PngDataChanged", Flipped(png, idat + 10), TCause(TReason::PngChunkChecksum, "IDAT")},
        {"PngHeaderCrcChanged", Flipped(png, 8 + 8 + 13), TCause(TReason::PngChunkChecksum, "IHDR")},
        {"PngZeroHeight", PngImage(5, 0), reason(TReason::PngNoHeader)},
        {"PngChunkBeforeHeader", signature + PngChunk("tEXt", "a\0b"s) + png.substr(8), reason(TReason::PngNoHeader)},
        {"PngChunkNameNotLetters", png.substr(0, idat) + "ID1T" + png.substr(idat + 4),
         reason(TReason::PngChunksDamaged)},
        {"PngSignatureOnly", signature, reason(TReason::PngCutShort)},
        {"Gif", "GIF89a\x10\0\x10\0"s, reason(TReason::NotJpegOrPng)},
    };
}

class WholeImage : public ::testing::TestWithParam<TWholeCase> {};

TEST_P(WholeImage, IsTold) { EXPECT_EQ(ImageFault(GetParam().Image), GetParam().Fault); }

INSTANTIATE_TEST_SUITE_P(Cases, WholeImage, ::testing::ValuesIn(WholeCases()),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(NewPicture, IsAnApicFrameWithTheImagesMimeType) {
    // An ASCII description is stored with encoding 0, and one that needs more, as below, with
    // encoding 1 as UTF-16. The MIME type is not passed in; it follows from the image bytes.
    const auto ascii = MakePictureFrame(3, "Front", kJpeg);
    ASSERT_TRUE(ascii);
    EXPECT_EQ(ascii->Id, "APIC");
    EXPECT_TRUE(ascii->Content == ApicContent(0, "image/jpeg", 3, "Front", kJpeg));
    const auto wide = MakePictureFrame(4, "封面", kPng);
    ASSERT_TRUE(wide);
    EXPECT_TRUE(wide->Content == ApicContent(1, "image/png", 4, Utf16Le(u"封面"), kPng));
    // A refused image gives an empty result here, not an exception as ReadImageFile does.
    EXPECT_FALSE(MakePictureFrame(3, "", "GIF89a\x10\0\x10\0"s));
}

TEST(NewPicture, ImageFilesThatAreNotWholeJpegOrPngOrTooLargeAreRefusedByName) {
    TTempDir dir;
    EXPECT_TRUE(ReadImageFile(dir.Write("a.png", kPng)) == kPng);

    // Returns the reason of the refusal. If nothing is thrown, the placeholder cause makes the
    // comparison fail with a readable text.
    auto reasonFor = [](const std::string& path) {
        try {
            ReadImageFile(path);
        } catch (const EMp3Error& e) {
            EXPECT_EQ(e.FileName(), path);
            return e.Reason();
        }
        return TCause::Verbatim("no error");
    };
    EXPECT_EQ(reasonFor(dir.Write("a.gif", "GIF89a\x10\0\x10\0"s)), TCause(TReason::NotJpegOrPng));
    EXPECT_EQ(reasonFor(dir.Write("cut.jpg", kJpeg.substr(0, kJpeg.size() / 2))), TCause(TReason::JpegCutShort));
    const std::string large = dir.Write("large.jpg", kJpeg);
    // Growing the file fills it with zero bytes behind a whole JPEG, so its size is the one thing
    // wrong with it.
    std::filesystem::resize_file(large, kMaxImageFileSize + 1);
    EXPECT_EQ(reasonFor(large), TCause(TReason::ImageTooLarge));
    const std::string limit = dir.Write("limit.jpg", kJpeg);
    // Exactly the limit is still accepted: the zero bytes after the JPEG's end are no fault.
    std::filesystem::resize_file(limit, kMaxImageFileSize);
    EXPECT_EQ(ReadImageFile(limit).size(), kMaxImageFileSize);
}

// --- saving picture edits ------------------------------------------------------------

std::shared_ptr<const TId3v2Frame> NewApic(std::uint8_t type, const std::string& description) {
    // Dereferencing the result relies on kPng being a whole PNG, for which a frame is always made.
    // PictureSave recognises new pictures by their description, so one used in EditCases must be
    // listed there too.
    return std::make_shared<const TId3v2Frame>(*MakePictureFrame(type, description, kPng));
}

// A frame of the written tag, in short: "TIT2", or "APIC:<type>:<description>".
std::string Short(const TId3v2Frame& f) {
    // Version 3 is passed because a written tag is 2.3. It also serves the untouched 2.4 tags
    // here, whose pictures have the same layout and encoding 0.
    if (f.Id != "APIC") return f.Id;
    const auto p = ParsePicture(3, f);
    return "APIC:" + std::to_string(p->Type) + ":" + p->Description;
}

struct TEditCase {
    const char* Name;
    std::function<void(TMp3&)> Edit;
    std::vector<std::string> Frames;  // of the saved tag, in order
    bool Writes = true;               // false: the edits change nothing, so the file stays as it was
};

// The old tag: a title, a front cover "a", a comment, a back cover "b",
// another front cover "a2", a private frame.
Bytes OldTag(int version) {
    // The contents are the same for both versions and use encodings 0 and 1, which both know; just
    // the frame headers differ. The comparison of old and new contents in PictureSave rests on
    // that.
    auto frame = [version](const std::string& id, const Bytes& content) {
        return version == 4 ? Frame24(id, content) : Frame23(id, content);
    };
    return Id3v2(version, frame("TIT2", Text(0, "Song")) + frame("APIC", ApicContent(0, "image/jpeg", 3, "a", kJpeg)) +
                              frame("TXXX", Text(1, Utf16Le(u"键") + "\0\0"s + Utf16Le(u"值"))) +
                              frame("APIC", ApicContent(0, "image/jpeg", 4, "b", kJpeg)) +
                              frame("APIC", ApicContent(0, "image/jpeg", 3, "a2", kJpeg)) +
                              frame("PRIV", "owner\0data"s));
}

// A set picture takes the place of the first one of its type, and further ones of that type go:
// setting type 3 replaces "a" and drops "a2". A type that was not there is placed after TIT2 and
// before the old pictures. Edits apply in the order of the calls.
std::vector<TEditCase> EditCases() {
    return {
        {"NoEdit", [](TMp3&) {}, {"TIT2", "APIC:3:a", "TXXX", "APIC:4:b", "APIC:3:a2", "PRIV"}, false},
        {"RemoveATypeNotThere",
         [](TMp3& m) { m.RemovePictures(8); },
         {"TIT2", "APIC:3:a", "TXXX", "APIC:4:b", "APIC:3:a2", "PRIV"},
         false},
        {"SetFrontReplacesInPlace",
         [](TMp3& m) { m.SetPicture(NewApic(3, "new")); },
         {"TIT2", "APIC:3:new", "TXXX", "APIC:4:b", "PRIV"}},
        {"SetBackReplacesInPlace",
         [](TMp3& m) { m.SetPicture(NewApic(4, "new"), 4); },
         {"TIT2", "APIC:3:a", "TXXX", "APIC:4:new", "APIC:3:a2", "PRIV"}},
        {"SetNewTypeFollowsTheProgramsFrames",
         [](TMp3& m) { m.SetPicture(NewApic(8, "artist"), 8); },
         {"TIT2", "APIC:8:artist", "APIC:3:a", "TXXX", "APIC:4:b", "APIC:3:a2", "PRIV"}},
        {"RemoveByType", [](TMp3& m) { m.RemovePictures(3); }, {"TIT2", "TXXX", "APIC:4:b", "PRIV"}},
        {"RemoveAll", [](TMp3& m) { m.RemoveAllPictures(); }, {"TIT2", "TXXX", "PRIV"}},
        {"RemoveAllThenSet",
         [](TMp3& m) {
             m.RemoveAllPictures();
             // The new cover still lands where "a" was, between TIT2 and TXXX, although the
             // pictures were removed first.
             m.SetPicture(NewApic(3, "new"));
         },
         {"TIT2", "APIC:3:new", "TXXX", "PRIV"}},
        {"SetTwiceKeepsTheLast",
         [](TMp3& m) {
             m.SetPicture(NewApic(8, "one"), 8);
             m.SetPicture(NewApic(8, "two"), 8);
         },
         {"TIT2", "APIC:8:two", "APIC:3:a", "TXXX", "APIC:4:b", "APIC:3:a2", "PRIV"}},
        {"SetThenRemove",
         [](TMp3& m) {
             // The later removal also cancels the picture just set, and the old front covers go
             // with it.
             m.SetPicture(NewApic(3, "new"));
             m.RemovePictures(3);
         },
         {"TIT2", "TXXX", "APIC:4:b", "PRIV"}},
    };
}

// The parameter is an edit case together with the version of the old tag, 3 or 4, so each case
// runs for both.
class PictureSave : public ::testing::TestWithParam<std::tuple<TEditCase, int>> {};

TEST_P(PictureSave, ChangesOnlyThePicturesItNames) {
    const auto& [c, version] = GetParam();
    TTempDir dir;
    const std::string path = dir.Write("a.mp3", OldTag(version) + kAudio);
    // Has to be read before the save, which overwrites the file.
    const TId3v2Tag before = ReadId3v2Tag(path);

    TMp3 mp3(path);
    c.Edit(mp3);
    mp3.SaveID3v2();

    const Bytes bytes = ReadBytes(path);
    const TId3v2Tag after = ReadId3v2Tag(path);
    if (!c.Writes) {
        EXPECT_TRUE(bytes == OldTag(version) + kAudio);
    }
    // A save that writes turns a 2.4 tag into 2.3; one with nothing to change leaves the version
    // alone.
    EXPECT_EQ(after.Info.Version, c.Writes ? 3 : version);
    std::vector<std::string> shortFrames;
    for (const TId3v2Frame& f : after.Frames) shortFrames.push_back(Short(f));
    EXPECT_EQ(shortFrames, c.Frames);
    // Every frame the edits leave alone has the bytes it had (2.4 ones as
    // converted: these have no 2.4-only form).
    for (const TId3v2Frame& f : after.Frames) {
        const auto picture = f.Id == "APIC" ? ParsePicture(3, f) : std::nullopt;
        // These pictures were added by the edit and have no counterpart in the old tag, so they
        // are checked against kPng.
        if (picture &&
            (picture->Description == "new" || picture->Description == "artist" || picture->Description == "two")) {
            EXPECT_TRUE(picture->Data == kPng);
            EXPECT_EQ(picture->Mime, "image/png");
            continue;
        }
        bool found = false;
        // Id alone would not do, as several frames are APIC. Their order is already checked by the
        // list above.
        for (const TId3v2Frame& old : before.Frames) found = found || (old.Id == f.Id && old.Content == f.Content);
        EXPECT_TRUE(found) << Short(f);
    }
    ASSERT_GE(bytes.size(), kAudio.size());
    // Info.End is where the tag ends in the file; from there on it must be the audio, with nothing
    // before or after it.
    EXPECT_TRUE(bytes.substr(after.Info.End) == kAudio);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureSave,
                         ::testing::Combine(::testing::ValuesIn(EditCases()), ::testing::Values(3, 4)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).Name) + "V2" +
                                    std::to_string(std::get<1>(param.param));
                         });

TEST(PictureSave, PictureOfA22TagIsCarriedOverAsApic) {
    TTempDir dir;
    const std::string path = dir.Write(
        "a.mp3", Id3v2(2, Frame22("TT2", Text(0, "x")) + Frame22("PIC", PicContent(0, "PNG", 4, "b", kPng))) + kAudio);
    TMp3 mp3(path);
    // The old tag has a single picture, of type 4, so this one is added and not exchanged, and is
    // expected in front of it.
    mp3.SetPicture(NewApic(3, "new"));
    mp3.SaveID3v2();
    const std::vector<TPicture> pictures = ReadPictures(path);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].Description, "new");
    EXPECT_EQ(pictures[1].Type, 4);
    EXPECT_EQ(pictures[1].Mime, "image/png");
    EXPECT_TRUE(pictures[1].Data == kPng);
}

TEST(PictureSave, APictureWithoutTagGetsOne) {
    TTempDir dir;
    const std::string path = dir.Write("a.mp3", kAudio);
    TMp3 mp3(path);
    // With no tag to start from, the save has to create one and put it in front of the audio.
    mp3.SetPicture(NewApic(3, "封面"));
    mp3.SaveID3v2();
    const std::vector<TPicture> pictures = ReadPictures(path);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].Description, "封面");
    EXPECT_TRUE(pictures[0].Data == kPng);
    EXPECT_TRUE(ReadBytes(path).substr(ReadId3v2Tag(path).Info.End) == kAudio);
}

}  // namespace
}  // namespace varnel::tags
