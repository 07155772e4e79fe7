/*
 * Parses picture frames into their fields, builds new ones from image bytes, and finds an image's
 * type and size from its header. ReadPictures passes each whole frame through ParsePicture.
 * ReadPictureFacts first tries only the start of each frame through PictureFactsOf, and falls back
 * to ReadPictures when a start was not enough. MakePictureFrame writes the field order that
 * ParsePicture and PictureTypeOf23 read, so the three must change together.
 */
#include "tags/Id3v2Picture.h"

#include <cctype>
#include <utility>

#include "tags/FileReader.h"
#include "tags/Id3v2Reader.h"
#include "tags/Reasons.h"

namespace varnel::tags {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

// "JPG" becomes "image/jpeg" and "PNG" becomes "image/png"; padding zeros and spaces are dropped
// first. The cast is needed because std::tolower is undefined for negative char values.
std::string MimeOfFormat(std::string_view format) {
    std::string f;
    for (const char c : format)
        if (c != '\0' && c != ' ') f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (f == "jpg") return "image/jpeg";
    if (f == "-->") return f;  // the data is a link to the image
    return "image/" + f;
}

std::uint32_t BigEndian16(std::string_view bytes, std::size_t at) {
    return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

// The start-of-frame markers that carry the image's size: C0 to CF except
// C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding conditions).
bool IsStartOfFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// `ranOut` (when given) is set when the bytes ended before the frame header:
// more of them might hold it.
TImageSize JpegSize(std::string_view image, bool* ranOut = nullptr) {
    // Starts after the two bytes FF D8, which ImageMime has matched before either caller gets
    // here. Each pass then moves forward by at least one byte, so damaged data cannot hold the
    // loop.
    std::size_t pos = 2;
    if (ranOut) *ranOut = false;
    while (true) {
        if (pos + 4 > image.size()) {
            if (ranOut) *ranOut = true;
            return {};
        }
        // Segments follow each other directly, so any other byte here means the chain is broken.
        // `ranOut` stays false: more bytes would not help.
        if (static_cast<unsigned char>(image[pos]) != 0xFF) return {};
        const auto marker = static_cast<unsigned char>(image[pos + 1]);
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        // Markers without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2;
            continue;
        }
        // The size comes before the scan and the end of the image.
        if (marker == 0xD9 || marker == 0xDA) return {};
        const std::uint32_t length = BigEndian16(image, pos + 2);
        // The length counts its own two bytes, so a smaller value cannot be right and would make
        // the walk step back into the segment.
        if (length < 2) return {};
        if (IsStartOfFrame(marker)) {
            // length, precision, height, width
            if (length < 7) return {};
            // The width's last byte is at pos + 8, so nine bytes from the marker must be there.
            if (pos + 9 > image.size()) {
                if (ranOut) *ranOut = true;
                return {};
            }
            // Height is stored before width, the reverse of the order in TImageSize.
            return {BigEndian16(image, pos + 7), BigEndian16(image, pos + 5)};
        }
        // Two bytes of marker plus the length: a segment at 2 with length 16 leads to the next
        // marker at 20.
        pos += 2 + length;
    }
}

TImageSize PngSize(std::string_view image) {
    // signature, IHDR's length and name, width, height
    if (image.size() < 24 || image.substr(12, 4) != "IHDR") return {};
    return {ReadBigEndian32(image, 16), ReadBigEndian32(image, 20)};
}

}  // namespace

// Peels the fields off the front of `data` one at a time, so the order of the steps is the layout
// of the frame. After an early end the picture is still returned, marked Damaged, with the
// remaining fields at their defaults; a list thus shows the frame instead of losing it.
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
    // Declared outside the block below because `data` becomes a view into it and is used until the
    // end.
    std::optional<std::string> inflated;
    if (frame.Compressed) {
        // The data length is the limit when the frame has one, so data that inflates to more than
        // announced counts as damaged.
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
        // A frame may end within the format, and remove_prefix must not go past the end.
        data.remove_prefix(std::min<std::size_t>(3, data.size()));
    } else {
        const TTerminated mime = SplitTerminated(data, TTextEncoding::Latin1);
        picture.Mime = std::string(mime.Value);
        // No terminator was found, so there is no telling where the type byte would be.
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
    // Split in the frame's own encoding, so a zero byte inside a UTF-16 letter does not end the
    // description and shift the start of the image.
    const TTerminated description = SplitTerminated(data, encoding);
    picture.Description = DecodeText(encoding, description.Value);
    // Without a terminator everything left was taken as the description, and the image data below
    // is empty.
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
    for (const TId3v2Frame& frame : reader.ReadFrames([](std::string_view id) { return id == "APIC" || id == "PIC"; }))
        if (auto picture = ParsePicture(version, frame)) pictures.push_back(std::move(*picture));
    return pictures;
}

std::optional<TPictureFacts> PictureFactsOf(std::uint8_t version, const TId3v2Frame& frame, bool& complete) {
    std::optional<TPicture> picture = ParsePicture(version, frame);
    if (!picture) return std::nullopt;
    const bool part = frame.PartOf != 0;
    // What was left unread is taken to be image data. With a frame of 100000 bytes, 4096 of them
    // read and 14 before the image, the count is 4082 + 95904 = 99986.
    const std::uint64_t unread = part ? frame.PartOf - frame.Content.size() : 0;
    TImageSize size;
    if (ImageMime(picture->Data) == "image/jpeg") {
        bool ranOut = false;
        size = JpegSize(picture->Data, &ranOut);
        // Only a header that was not reached is worth a second read; a broken chain of segments
        // stays broken in the whole frame.
        if (part && ranOut) complete = false;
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
    // Shared by all frames and only ever cleared, so one frame that needs more is enough to have
    // the file read again.
    bool complete = true;
    for (const TId3v2Frame& frame :
         reader.ReadFramesStart([](std::string_view id) { return id == "APIC" || id == "PIC"; }, kStart)) {
        if (auto picture = PictureFactsOf(version, frame, complete)) facts.push_back(std::move(*picture));
    }
    if (!complete) {
        // Starts afresh, because ReadPictures gives all pictures again and keeping the first
        // results would list them twice.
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
    // An image shorter than the signature gives a shorter piece, which does not compare equal.
    if (image.substr(0, kPngSignature.size()) == kPngSignature) return "image/png";
    return {};
}

TImageSize ImageSizeOf(std::string_view image) {
    const std::string mime = ImageMime(image);
    if (mime == "image/jpeg") return JpegSize(image);
    if (mime == "image/png") return PngSize(image);
    return {};
}

std::optional<TId3v2Frame> MakePictureFrame(std::uint8_t type, std::string_view description, std::string_view image) {
    const std::string mime = ImageMime(image);
    if (mime.empty()) return std::nullopt;
    const std::string text = EncodeNewText(description);  // encoding byte, then the text
    // Taken from the byte just written by EncodeNewText, so the terminator's width always agrees
    // with the encoding the frame announces.
    const bool wide = IsWide(EncodingOf(text[0]));
    std::string content;
    // The 4 covers the zero after the MIME type, the type byte and a terminator of up to two
    // bytes.
    content.reserve(text.size() + mime.size() + image.size() + 4);
    content += text[0];
    content += mime;
    content += '\0';
    content += static_cast<char>(type);
    // Skips the encoding byte, which already stands at the front of the content.
    content.append(text, 1);
    content += wide ? kWideTerminator : std::string(1, '\0');
    content += image;
    return MakeFrame("APIC", 0, std::move(content));
}

std::string ReadImageFile(const std::string& fileName) {
    TFileReader file(fileName);
    // Checked before the read, so a file that is too large is refused without taking memory for
    // it.
    if (file.Size() > kMaxImageFileSize) throw EMp3Error(fileName, ReasonText(TReason::ImageTooLarge));
    std::string image = file.Read(0, static_cast<std::size_t>(file.Size()));
    if (ImageMime(image).empty()) throw EMp3Error(fileName, ReasonText(TReason::NotJpegOrPng));
    return image;
}

// Walks only as far as the type byte, without copying description or image as ParsePicture does. A
// compressed frame must still be inflated whole.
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
    // Covers both a MIME type without its terminator and a frame that ends right after it.
    if (mime.Rest.empty()) return std::nullopt;
    return static_cast<std::uint8_t>(mime.Rest[0]);
}

}  // namespace varnel::tags
