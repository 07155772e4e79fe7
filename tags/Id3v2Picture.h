#pragma once

// Pictures: the APIC frame (2.3, 2.4) and the PIC frame (2.2), read when
// asked for (the loader keeps only their facts, from what its buffer holds); the APIC frame of a new picture for the
// 2.3 tag that the writer makes; and what the image's own bytes say about
// its type and size.
//
// APIC: encoding byte, MIME type (Latin1, zero-terminated), picture type
// byte, description (in the frame's encoding, terminated), image bytes.
// PIC: the same with a 3-letter image format ("JPG", "PNG") instead of the
// MIME type.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tags/Id3v2Frame.h"
#include "tags/Reasons.h"

namespace varnel::tags {

inline constexpr std::uint8_t kFrontCover = 3;
// The largest image file a picture is made from.
inline constexpr std::uint64_t kMaxImageFileSize = 16ull * 1024 * 1024;

struct TPicture {
    std::uint8_t Type = kFrontCover;
    std::string Mime;         // as stored; for PIC the MIME type of its image format
    std::string Description;  // UTF-8
    std::string Data;
    // Cut short by the end of the tag, missing a terminator, or compressed
    // data that does not inflate: the fields hold what could be read.
    bool Damaged = false;
    bool operator==(const TPicture&) const = default;
};

// The picture of an APIC or PIC frame of a tag of `version`, as the reader
// gives it; nothing for frames of other IDs. Never throws.
std::optional<TPicture> ParsePicture(std::uint8_t version, const TId3v2Frame& frame);

// The pictures of the file's ID3v2 tag, in file order. Throws EMp3Error when
// the file cannot be read.
std::vector<TPicture> ReadPictures(const std::string& fileName);

// What a list of pictures shows of each, read without the image data of
// large pictures where their headers suffice (the image's size comes from
// its first bytes).
struct TPictureFacts {
    std::uint8_t Type = kFrontCover;
    std::string Mime;
    std::string Description;
    std::uint64_t Bytes = 0;  // of the image data
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    bool Damaged = false;
};
std::vector<TPictureFacts> ReadPictureFacts(const std::string& fileName);
// The facts of an APIC or PIC frame that the reader may have given only in
// part (PartOf); nothing for frames of other IDs. Clears `complete` when the
// part did not hold them all (the image's size lies beyond, or the frame is
// compressed or encrypted): the whole frame tells them.
std::optional<TPictureFacts> PictureFactsOf(std::uint8_t version, const TId3v2Frame& frame, bool& complete);

// "image/jpeg" for JPEG bytes (FF D8 FF), "image/png" for PNG bytes (the
// 8-byte signature); empty for anything else.
std::string ImageMime(std::string_view image);

// Width and height from the image's header (PNG IHDR, JPEG SOFn), without
// decoding it; 0 x 0 when the header is damaged or the type unknown.
struct TImageSize {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    bool operator==(const TImageSize&) const = default;
};
TImageSize ImageSizeOf(std::string_view image);

// Why `image` is not a whole JPEG or PNG, as a reason (tags/Reasons); nothing
// when it is one. A JPEG runs from its start marker by its segments' lengths
// (and through the coded data of its scans) to its end marker, with a frame
// header of non-zero width and height before the first scan; a PNG holds a
// header chunk first, with non-zero width and height, chunks whose CRCs
// check, and its end chunk. Bytes after the end marker or end chunk are no
// part of the image and are let be: many programs leave some.
std::optional<TCause> ImageFault(std::string_view image);

// The 2.3 APIC frame of a new picture: its MIME type from the image bytes,
// the description as a new value is written (encoding 0 when ASCII, else
// UTF-16 with a byte-order mark). Nothing when the image is neither JPEG nor
// PNG.
std::optional<TId3v2Frame> MakePictureFrame(std::uint8_t type, std::string_view description, std::string_view image);

// An image file's bytes; throws EMp3Error naming the file when it cannot be
// read, is larger than kMaxImageFileSize, or is not a whole JPEG or PNG
// (ImageFault).
std::string ReadImageFile(const std::string& fileName);

// The picture type of a 2.3 APIC frame's content; nothing when it cannot be
// read (encrypted, damaged).
std::optional<std::uint8_t> PictureTypeOf23(const TId3v2Frame& frame);

// A change of a record's pictures, applied on save in the order given.
struct TPictureEdit {
    enum class TKind : std::uint8_t { Set, Remove, RemoveAll };
    TKind Kind = TKind::Set;
    std::uint8_t Type = kFrontCover;
    // With Set: the new APIC frame (MakePictureFrame), shared by the records
    // of a batch.
    std::shared_ptr<const TId3v2Frame> Frame;
    bool operator==(const TPictureEdit&) const = default;
};

}  // namespace varnel::tags
