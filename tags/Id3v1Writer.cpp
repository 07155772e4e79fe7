/*
 * Lays out a 128-byte ID3v1 block and reads the raw text of its fields back out. A build starts
 * from zeros and goes field by field, copying the loaded bytes of an unchanged value and encoding
 * a changed one through FitId3v1Text. The track byte is settled last, because it lies in the
 * comment's space. Reading and writing take text positions from one table, so they agree on the
 * layout.
 */
#include "tags/Id3v1Writer.h"

#include <algorithm>
#include <cstring>

#include "tags/TextCodec.h"
#include "tags/TextDetect.h"

namespace varnel::tags {

namespace {

struct TFieldPlace {
    std::size_t Offset;
    std::size_t Width;
};

// Indexed by TId3v1Field: Title, Artist, Album, Year, Genre, Comment.
constexpr std::array<TFieldPlace, kId3v1FieldCount> kPlaces = {{
    {3, 30},
    {33, 30},
    {63, 30},
    {93, 4},
    {127, 1},
    {97, 30},
}};
constexpr std::size_t kGenreOffset = 127;
// Counted from the comment's start at 97, this is its 29th byte and the next constant its 30th, so
// a comment longer than 28 bytes runs into them.
constexpr std::size_t kTrackZeroOffset = 125;
constexpr std::size_t kTrackOffset = 126;
constexpr std::uint8_t kNoGenre = 255;

bool HasMarker(const TId3v1Block& block) { return block[0] == 'T' && block[1] == 'A' && block[2] == 'G'; }

std::uint8_t GenreByte(std::string_view name) {
    for (std::size_t i = 0; i < GenreNames.size(); ++i)
        if (GenreNames[i] == name) return static_cast<std::uint8_t>(i);
    return kNoGenre;
}

// No bounds check: the caller cuts the bytes to the field first. The rest of the field keeps the
// zeros the block began with.
void Put(TId3v1Block& block, std::size_t offset, std::string_view bytes) {
    std::memcpy(block.data() + offset, bytes.data(), bytes.size());
}

}  // namespace

TId3v1Fit FitId3v1Text(std::string_view utf8, std::size_t width, TCodePage codePage) {
    TId3v1Fit fit;
    bool lossless = true;
    std::string encoded = Encode(codePage, utf8, '?', &lossless);
    fit.Needed = encoded.size();
    fit.Lossy = !lossless;
    fit.Cut = encoded.size() > width;
    // A cut text can end short of the width: in CP936 a letter and 15 Chinese characters need 31
    // bytes, and cutting at 30 leaves 29, since the last character goes whole.
    fit.Bytes = fit.Cut ? std::string(CutEncoded(codePage, encoded, width)) : std::move(encoded);
    return fit;
}

std::size_t Id3v1Room(TId3v1Field field, bool hasTrack) {
    if (field == TId3v1Field::Genre) return 0;
    if (field == TId3v1Field::Comment && hasTrack) return 28;
    return kPlaces[static_cast<std::size_t>(field)].Width;
}

bool HasId3v1Track(const TId3v1Block& block) {
    return HasMarker(block) && block[kTrackZeroOffset] == 0 && block[kTrackOffset] != 0;
}

TCodePage Id3v1WriteCodePage(const TId3v1Block& loadedBlock, TLegacyEncoding setting) {
    if (!setting.Automatic) return setting.CodePage;
    if (!HasMarker(loadedBlock)) return TCodePage::Cp936;
    for (const TId3v1Field field :
         {TId3v1Field::Title, TId3v1Field::Artist, TId3v1Field::Album, TId3v1Field::Comment}) {
        const TFieldPlace place = kPlaces[static_cast<std::size_t>(field)];
        std::string_view bytes(reinterpret_cast<const char*>(loadedBlock.data()) + place.Offset, place.Width);
        bytes = bytes.substr(0, bytes.find('\0'));
        if (IsAscii(bytes)) continue;
        const TCodePage source = DetectLegacy(bytes, setting).Source;
        // A field found to be UTF-8 names no legacy page, so the search goes on to the next one.
        if (source != TCodePage::Utf8) return source;
    }
    return TCodePage::Cp936;
}

TId3v1Block BuildId3v1Block(const std::array<TTagValue, kId3v1FieldCount>& values, const TId3v1Block& loadedBlock,
                            TCodePage codePage, std::optional<std::uint8_t> track) {
    TId3v1Block block{};
    Put(block, 0, "TAG");
    const bool loaded = HasMarker(loadedBlock);
    const bool loadedTrack = HasId3v1Track(loadedBlock);

    for (std::size_t i = 0; i < kId3v1FieldCount; ++i) {
        const auto field = static_cast<TId3v1Field>(i);
        const TTagValue& value = values[i];
        const TFieldPlace place = kPlaces[i];
        // Without a marker the loaded block holds no tag, so even an unchanged value is encoded
        // from its text.
        const bool keep = loaded && !value.Changed();

        if (field == TId3v1Field::Genre) {
            block[kGenreOffset] = keep ? loadedBlock[kGenreOffset] : GenreByte(value.Text);
            continue;
        }
        if (keep) {
            std::memcpy(block.data() + place.Offset, loadedBlock.data() + place.Offset, place.Width);
            continue;
        }
        const TId3v1Fit fit = FitId3v1Text(value.Text, place.Width, codePage);
        // With track 7 loaded, a new comment of 28 bytes ends at offset 124 and the 7 stays at
        // 126; one of 29 bytes takes offset 125, and the loaded track is dropped.
        if (field == TId3v1Field::Comment && loadedTrack && fit.Needed <= 28) {
            Put(block, place.Offset, fit.Bytes);
            block[kTrackOffset] = loadedBlock[kTrackOffset];
            continue;
        }
        Put(block, place.Offset, fit.Bytes);
    }
    // The comment's 29th byte is zero when it holds at most 28 bytes (text,
    // kept or new, never holds a zero byte), whether a track follows or not.
    if (track && block[kTrackZeroOffset] == 0) block[kTrackOffset] = *track;
    return block;
}

}  // namespace varnel::tags

namespace varnel::tags {

// The view points into `block`, which must outlive it.
std::string_view Id3v1FieldBytes(const TId3v1Block& block, TId3v1Field field) {
    if (field == TId3v1Field::Genre) return {};
    const TFieldPlace place = kPlaces[static_cast<std::size_t>(field)];
    std::string_view bytes(reinterpret_cast<const char*>(block.data()) + place.Offset, place.Width);
    bytes = bytes.substr(0, bytes.find('\0'));
    // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as blank and
    // being trimmed off legacy text.
    const auto isBlank = [](char c) { return static_cast<std::uint8_t>(c) <= 32; };
    while (!bytes.empty() && isBlank(bytes.front())) bytes.remove_prefix(1);
    while (!bytes.empty() && isBlank(bytes.back())) bytes.remove_suffix(1);
    return bytes;
}

}  // namespace varnel::tags
