#include "core/ShownValue.h"

#include "tags/Id3v1Writer.h"

namespace varnel::core {
namespace {
// An ID3v1.1 block holds its track in byte 126, after a zero byte.
constexpr std::size_t kId3v1TrackByte = 126;
}  // namespace

using tags::TId3v1Field;
using tags::TId3v2Field;

TId3v2Field Id3v2FieldOf(TId3v1Field field) {
    switch (field) {
        case TId3v1Field::Title: return TId3v2Field::Title2;
        case TId3v1Field::Artist: return TId3v2Field::Artist2;
        case TId3v1Field::Album: return TId3v2Field::Album2;
        case TId3v1Field::Year: return TId3v2Field::Year2;
        case TId3v1Field::Genre: return TId3v2Field::Genre2;
        case TId3v1Field::Comment: return TId3v2Field::Comment2;
    }
    return TId3v2Field::Title2;
}

// The result holds a reference, not a copy: use it before the record changes or goes away.
TShownValue ShownValue(const tags::TMp3& record, TId3v1Field field) {
    const std::string& v1 = record.Text(field);
    // A removed tag's texts stay in the record, but the file no longer holds them.
    if (!v1.empty() || !record.HasID3v2()) return {v1, false};
    const std::string& v2 = record.Text(Id3v2FieldOf(field));
    // With both texts empty the flag stays false.
    if (v2.empty()) return {v1, false};
    return {v2, true};
}

std::uint8_t Id3v1TrackOf(const tags::TMp3& record) {
    return tags::HasId3v1Track(record.ID3v1Data()) ? record.ID3v1Data()[kId3v1TrackByte] : 0;
}

std::string ShownTrack(const tags::TMp3& record) {
    if (!record.Track2().empty()) return record.Track2();
    const std::uint8_t track = Id3v1TrackOf(record);
    return track != 0 ? std::to_string(track) : std::string();
}

}  // namespace varnel::core
