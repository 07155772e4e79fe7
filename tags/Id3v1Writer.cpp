#include "tags/Id3v1Writer.h"

#include <algorithm>
#include <cstring>

#include "tags/TextCodec.h"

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
constexpr std::size_t kTrackZeroOffset = 125;
constexpr std::size_t kTrackOffset = 126;
constexpr std::uint8_t kNoGenre = 255;

bool HasMarker(const TId3v1Block& block) { return block[0] == 'T' && block[1] == 'A' && block[2] == 'G'; }

std::uint8_t GenreByte(std::string_view name) {
    for (std::size_t i = 0; i < GenreNames.size(); ++i)
        if (GenreNames[i] == name) return static_cast<std::uint8_t>(i);
    return kNoGenre;
}

void Put(TId3v1Block& block, std::size_t offset, std::string_view bytes) {
    std::memcpy(block.data() + offset, bytes.data(), bytes.size());
}

}  // namespace

std::string_view CutCp936(std::string_view bytes, std::size_t width) {
    std::size_t end = 0;
    while (end < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[end]);
        const std::size_t length = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
        if (end + length > width) break;
        end += length;
    }
    return bytes.substr(0, std::min(end, bytes.size()));
}

TId3v1Block BuildId3v1Block(const std::array<TTagValue, kId3v1FieldCount>& values, const TId3v1Block& loadedBlock) {
    TId3v1Block block{};
    Put(block, 0, "TAG");
    const bool loaded = HasMarker(loadedBlock);
    const bool loadedTrack = loaded && loadedBlock[kTrackZeroOffset] == 0 && loadedBlock[kTrackOffset] != 0;

    for (std::size_t i = 0; i < kId3v1FieldCount; ++i) {
        const auto field = static_cast<TId3v1Field>(i);
        const TTagValue& value = values[i];
        const TFieldPlace place = kPlaces[i];
        const bool keep = loaded && !value.Changed();

        if (field == TId3v1Field::Genre) {
            block[kGenreOffset] = keep ? loadedBlock[kGenreOffset] : GenreByte(value.Text);
            continue;
        }
        if (keep) {
            std::memcpy(block.data() + place.Offset, loadedBlock.data() + place.Offset, place.Width);
            continue;
        }
        const std::string encoded = EncodeCp936(value.Text);
        if (field == TId3v1Field::Comment && loadedTrack && encoded.size() <= 28) {
            Put(block, place.Offset, encoded);
            block[kTrackOffset] = loadedBlock[kTrackOffset];
            continue;
        }
        Put(block, place.Offset, CutCp936(encoded, place.Width));
    }
    return block;
}

}  // namespace varnel::tags
