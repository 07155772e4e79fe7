/*
 * Turns picture frames of an ID3v2 tag into pictures or short facts about them, builds a new APIC
 * frame, and inspects JPEG and PNG bytes without decoding pixels. ParsePicture takes a frame apart
 * for both full and facts-only reading. PictureFactsOf adds the handling of frames read in part,
 * and ReadPictureFacts goes back to ReadPictures when the parts did not suffice. Images are told
 * apart by ImageMime from their first bytes, not by the stored MIME type. The JPEG and PNG walkers
 * rely on that check having been made before they are called.
 */
#include "tags/Id3v2Picture.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "tags/FileReader.h"
#include "tags/Id3v2Reader.h"
#include "tags/Reasons.h"

namespace varnel::tags {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

// Zero bytes and spaces are dropped and letters lowered, so "JPG" gives "image/jpeg" and "PNG"
// gives "image/png". An empty format gives a bare "image/".
std::string MimeOfFormat(std::string_view format) {
    std::string f;
    for (const char c : format)
        if (c != '\0' && c != ' ') f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (f == "jpg") return "image/jpeg";
    if (f == "-->") return f;  // the data is a link to the image
    return "image/" + f;
}

// The caller must have checked that at + 1 lies inside bytes.
std::uint32_t BigEndian16(std::string_view bytes, std::size_t at) {
    return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

// The start-of-frame markers that carry the image's size: C0 to CF except
// C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding conditions).
bool IsStartOfFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// What a walk over a JPEG's marker segments found.
struct TJpegWalk {
    // Stays 0 x 0 until a frame header is reached.
    TImageSize Size;  // of the first frame header
    // The bytes ended before what the walk looked for: more of them might hold it.
    bool RanOut = false;
    // Also set when RanOut is, so a caller interested only in validity can look at this alone.
    std::optional<TReason> Fault;
};

// From after SOI, by the segments' lengths, to the first frame header or,
// when `whole`, on through the scans to the end marker.
TJpegWalk WalkJpeg(std::string_view image, bool whole) {
    TJpegWalk walk;
    const auto fail = [&](TReason reason) {
        walk.Fault = reason;
        return walk;
    };
    const auto ranOut = [&] {
        walk.RanOut = true;
        return fail(TReason::JpegCutShort);
    };
    bool framed = false;
    // Skips the two bytes of SOI, which ImageMime has already matched.
    std::size_t pos = 2;
    while (true) {
        if (pos + 2 > image.size()) return ranOut();
        if (static_cast<unsigned char>(image[pos]) != 0xFF) return fail(TReason::JpegMarkersDamaged);
        const auto marker = static_cast<unsigned char>(image[pos + 1]);
        if (marker == 0xFF) {  // fill byte
            // Moves by one byte only, so that the second FF can itself start the marker: FF FF E0
            // is read as FF E0.
            ++pos;
            continue;
        }
        if (marker == 0xD9) return framed ? walk : fail(TReason::JpegNoFrameSize);
        if (marker == 0x00 || marker == 0xD8) return fail(TReason::JpegMarkersDamaged);
        // Markers without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        // A scan is coded with the frame's sizes: it cannot come first.
        if (marker == 0xDA && !framed) return fail(TReason::JpegNoFrameSize);
        if (pos + 4 > image.size()) return ranOut();
        // The length counts its own two bytes but not the marker's, hence the minimum of 2 and the
        // step of 2 + length below: a segment at 2 with length 16 ends at 20.
        const std::uint32_t length = BigEndian16(image, pos + 2);
        if (length < 2) return fail(TReason::JpegMarkersDamaged);
        if (IsStartOfFrame(marker) && !framed) {
            // length, precision, height, width
            if (length < 7) return fail(TReason::JpegNoFrameSize);
            if (pos + 9 > image.size()) return ranOut();
            // The height is stored before the width, at offsets 5 and 7 from the marker.
            walk.Size = {BigEndian16(image, pos + 7), BigEndian16(image, pos + 5)};
            if (!whole) return walk;
            if (walk.Size.Width == 0 || walk.Size.Height == 0) return fail(TReason::JpegNoFrameSize);
            // Later frame headers are then passed over by their length, and the size of the first
            // one stands.
            framed = true;
        }
        pos += 2 + length;
        if (pos > image.size()) return ranOut();
        // Only a scan header is followed by data without a length, which has to be searched for
        // the next marker.
        if (marker != 0xDA) continue;
        // The coded data of the scan: an FF in it is followed by 00 (a coded FF),
        // a restart marker or more FFs; anything else is the next marker.
        while (true) {
            const std::size_t ff = image.find('\xFF', pos);
            // An FF as the very last byte counts as running out too, since its meaning depends on
            // the byte after it.
            if (ff == std::string_view::npos || ff + 1 >= image.size()) return ranOut();
            const auto next = static_cast<unsigned char>(image[ff + 1]);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                pos = ff + 2;
            } else if (next == 0xFF) {
                pos = ff + 1;
            } else {
                // Leaves pos on the FF, so the outer loop reads the marker: another scan, a table
                // or the end.
                pos = ff;
                break;
            }
        }
    }
}

TImageSize JpegSize(std::string_view image) { return WalkJpeg(image, false).Size; }

// Walks the chunks from behind the signature and returns at the first fault. An image that stops
// without IEND ends in PngCutShort, because the next chunk then has no room for its 12 fixed
// bytes.
std::optional<TCause> PngFault(std::string_view image) {
    std::size_t pos = kPngSignature.size();
    while (true) {
        // length, name, data, CRC
        if (pos + 12 > image.size()) return TCause(TReason::PngCutShort);
        const std::uint32_t length = ReadBigEndian32(image, pos);
        const std::string_view name = image.substr(pos + 4, 4);
        const bool header = pos == kPngSignature.size();
        if (header && (name != "IHDR" || length != 13)) return TCause(TReason::PngNoHeader);
        if (length > 0x7FFFFFFF ||
            !std::all_of(name.begin(), name.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            return TCause(TReason::PngChunksDamaged);
        // Subtracting on the size's side cannot wrap, as pos + 12 was checked above. The length
        // must be settled here before the CRC is looked up behind the data.
        if (image.size() - pos - 12 < length) return TCause(TReason::PngCutShort);
        // width, height
        if (header && (ReadBigEndian32(image, pos + 8) == 0 || ReadBigEndian32(image, pos + 12) == 0))
            return TCause(TReason::PngNoHeader);
        // The CRC covers the name and the data, but not the length field.
        const std::string_view checked = image.substr(pos + 4, 4 + length);
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(checked.data()),
                                static_cast<uInt>(checked.size()));
        if (crc != ReadBigEndian32(image, pos + 8 + length))
            return TCause(TReason::PngChunkChecksum, std::string(name));
        // What follows the end chunk is no part of the image.
        if (name == "IEND") return std::nullopt;
        // IHDR at 8 with its 13 bytes of data puts the next chunk at 8 + 12 + 13 = 33.
        pos += 12 + length;
    }
}

// Reads fixed offsets only: 8 bytes of signature and 4 of length put the name at 12, the width at
// 16 and the height at 20. Neither the CRC nor zero sizes are checked here.
TImageSize PngSize(std::string_view image) {
    // signature, IHDR's length and name, width, height
    if (image.size() < 24 || image.substr(12, 4) != "IHDR") return {};
    return {ReadBigEndian32(image, 16), ReadBigEndian32(image, 20)};
}

}  // namespace

// Takes the fields off the front of one shrinking view. When a field is missing it returns what
// was filled in so far, with Damaged set; an empty result is kept for frames that are no pictures
// of this version.
std::optional<TPicture> ParsePicture(std::uint8_t version, const TId3v2Frame& frame) {
    const bool pic = version == 2 && frame.Id == "PIC";
    if (!pic && !(version >= 3 && frame.Id == "APIC")) return std::nullopt;
    TPicture picture;
    picture.Damaged = frame.Truncated;
    if (frame.Encrypted) {
        picture.Damaged = true;
        return picture;
    }
    std::string_view data = frame.Data();
    // Declared outside the branch because data points into it for the rest of the function.
    std::optional<std::string> inflated;
    if (frame.Compressed) {
        inflated = Inflate(data, frame.DataLength.value_or(kMaxId3v2TagSize));
        if (!inflated) {
            picture.Damaged = true;
            return picture;
        }
        data = *inflated;
    }
    if (data.empty()) {
        picture.Damaged = true;
        return picture;
    }
    const TTextEncoding encoding = EncodingOf(data[0]);
    data.remove_prefix(1);
    if (pic) {
        picture.Mime = MimeOfFormat(data.substr(0, 3));
        // remove_prefix past the end is undefined, so a format cut to fewer than 3 bytes takes
        // just what is there.
        data.remove_prefix(std::min<std::size_t>(3, data.size()));
    } else {
        const TTerminated mime = SplitTerminated(data, TTextEncoding::Latin1);
        picture.Mime = std::string(mime.Value);
        // A value as long as the input means that no terminator was found, so the type byte cannot
        // be located.
        if (mime.Value.size() == data.size()) {
            picture.Damaged = true;
            return picture;
        }
        data = mime.Rest;
    }
    if (data.empty()) {
        picture.Damaged = true;
        return picture;
    }
    picture.Type = static_cast<std::uint8_t>(data[0]);
    data.remove_prefix(1);
    const TTerminated description = SplitTerminated(data, encoding);
    picture.Description = DecodeText(encoding, description.Value);
    // Unlike a missing MIME terminator this does not end the parsing; the picture keeps its type
    // and description.
    if (description.Value.size() == data.size()) picture.Damaged = true;
    picture.Data = std::string(description.Rest);
    return picture;
}

std::vector<TPicture> ReadPictures(const std::string& fileName) {
    TFileReader file(fileName);
    TId3v2Reader reader(file);
    std::vector<TPicture> pictures;
    if (!reader.Present()) return pictures;
    const std::uint8_t version = reader.Version();
    // The filter lets both IDs through; ParsePicture then drops the one that does not belong to
    // the tag's version.
    for (const TId3v2Frame& frame : reader.ReadFrames([](std::string_view id) { return id == "APIC" || id == "PIC"; }))
        if (auto picture = ParsePicture(version, frame)) pictures.push_back(std::move(*picture));
    return pictures;
}

// `complete` is only ever cleared here, so one flag can gather the answer over several frames.
std::optional<TPictureFacts> PictureFactsOf(std::uint8_t version, const TId3v2Frame& frame, bool& complete) {
    std::optional<TPicture> picture = ParsePicture(version, frame);
    if (!picture) return std::nullopt;
    const bool part = frame.PartOf != 0;
    // For a plain frame of 100000 bytes read to 4096, 95904 are unread. With 30 bytes of fields
    // before the image, 4066 + 95904 = 99970 is reported as its size.
    const std::uint64_t unread = part ? frame.PartOf - frame.Content.size() : 0;
    TImageSize size;
    if (ImageMime(picture->Data) == "image/jpeg") {
        // Walked directly instead of through ImageSizeOf, because RanOut tells a header beyond the
        // part from one that is damaged.
        const TJpegWalk walk = WalkJpeg(picture->Data, false);
        size = walk.Size;
        if (part && walk.RanOut) complete = false;
    } else {
        size = ImageSizeOf(picture->Data);
        // A PNG's size follows its signature; of other images only the type is told.
        if (part && picture->Data.size() < 24) complete = false;
    }
    // Cut short by the part, not by the tag: the rest may hold what is missing.
    if (part && picture->Damaged && !frame.Truncated) complete = false;
    return TPictureFacts{picture->Type,
                         std::move(picture->Mime),
                         std::move(picture->Description),
                         picture->Data.size() + unread,
                         size.Width,
                         size.Height,
                         picture->Damaged};
}

std::vector<TPictureFacts> ReadPictureFacts(const std::string& fileName) {
    // Enough for the headers of nearly every image; a JPEG whose frame header
    // lies beyond (large metadata first) is read whole.
    constexpr std::size_t kStart = 4 * 1024;
    TFileReader file(fileName);
    TId3v2Reader reader(file);
    std::vector<TPictureFacts> facts;
    if (!reader.Present()) return facts;
    const std::uint8_t version = reader.Version();
    // Shared by all frames: a single one that needs more bytes sends the whole list to the second
    // reading.
    bool complete = true;
    for (const TId3v2Frame& frame :
         reader.ReadFramesStart([](std::string_view id) { return id == "APIC" || id == "PIC"; }, kStart)) {
        if (auto picture = PictureFactsOf(version, frame, complete)) facts.push_back(std::move(*picture));
    }
    if (!complete) {
        // Dropped before the list is rebuilt, or the pictures already noted would appear twice.
        facts.clear();
        for (TPicture& picture : ReadPictures(fileName)) {
            const TImageSize size = ImageSizeOf(picture.Data);
            facts.push_back({picture.Type, std::move(picture.Mime), std::move(picture.Description), picture.Data.size(),
                             size.Width, size.Height, picture.Damaged});
        }
    }
    return facts;
}

std::string ImageMime(std::string_view image) {
    if (image.size() >= 3 && image.substr(0, 3) == "\xFF\xD8\xFF") return "image/jpeg";
    // An image shorter than the signature gives a shorter substr, which compares unequal.
    if (image.substr(0, kPngSignature.size()) == kPngSignature) return "image/png";
    return {};
}

TImageSize ImageSizeOf(std::string_view image) {
    const std::string mime = ImageMime(image);
    if (mime == "image/jpeg") return JpegSize(image);
    if (mime == "image/png") return PngSize(image);
    return {};
}

std::optional<TCause> ImageFault(std::string_view image) {
    const std::string mime = ImageMime(image);
    if (mime == "image/png") return PngFault(image);
    if (mime != "image/jpeg") return TCause(TReason::NotJpegOrPng);
    if (const std::optional<TReason> fault = WalkJpeg(image, true).Fault) return TCause(*fault);
    return std::nullopt;
}

// EncodeNewText puts the encoding byte and the text together, but in the frame the MIME type and
// picture type stand between them. The byte is therefore written first and the text appended from
// index 1.
std::optional<TId3v2Frame> MakePictureFrame(std::uint8_t type, std::string_view description, std::string_view image) {
    const std::string mime = ImageMime(image);
    if (mime.empty()) return std::nullopt;
    const std::string text = EncodeNewText(description);  // encoding byte, then the text
    // The terminator must match the encoding's unit, or a reader would look for the start of the
    // image in the wrong place.
    const bool wide = IsWide(EncodingOf(text[0]));
    std::string content;
    content.reserve(text.size() + mime.size() + image.size() + 4);
    content += text[0];
    content += mime;
    content += '\0';
    content += static_cast<char>(type);
    content.append(text, 1);
    content += wide ? kWideTerminator : std::string(1, '\0');
    content += image;
    return MakeFrame("APIC", 0, std::move(content));
}

std::string ReadImageFile(const std::string& fileName) {
    TFileReader file(fileName);
    // Checked before the read, so that an oversized file is not loaded into memory.
    if (file.Size() > kMaxImageFileSize) throw EMp3Error(fileName, TCause(TReason::ImageTooLarge));
    std::string image = file.Read(0, static_cast<std::size_t>(file.Size()));
    if (std::optional<TCause> fault = ImageFault(image)) throw EMp3Error(fileName, std::move(*fault));
    return image;
}

// Goes only as far as the type byte, past the encoding byte and the MIME type, without copying the
// image of an uncompressed frame.
std::optional<std::uint8_t> PictureTypeOf23(const TId3v2Frame& frame) {
    if (frame.Id != "APIC" || frame.Encrypted) return std::nullopt;
    std::string_view data = frame.Data();
    std::optional<std::string> inflated;
    if (frame.Compressed) {
        inflated = Inflate(data, frame.DataLength.value_or(kMaxId3v2TagSize));
        if (!inflated) return std::nullopt;
        data = *inflated;
    }
    if (data.empty()) return std::nullopt;
    const TTerminated mime = SplitTerminated(data.substr(1), TTextEncoding::Latin1);
    // An empty rest means the content ends with the MIME type, leaving no type byte to read.
    if (mime.Rest.empty()) return std::nullopt;
    return static_cast<std::uint8_t>(mime.Rest[0]);
}

}  // namespace varnel::tags
