#include "core/LegacyText.h"

#include "tags/Id3v1Writer.h"
#include "tags/TextDetect.h"

namespace varnel::core {

std::span<const TLegacyEncodingChoice> LegacyEncodingChoices() { return tags::LegacyChoices(); }

std::string_view CodePageCaption(tags::TCodePage codePage) {
    if (const tags::TLegacyChoice* row = tags::CodePageRow(codePage)) return row->Caption;
    return codePage == tags::TCodePage::Utf8 ? "UTF-8" : "Latin-1";
}

bool SetLegacyEncodingByName(std::string_view name) {
    const auto setting = tags::ParseLegacyEncoding(name);
    if (!setting) return false;
    tags::SetLegacyEncoding(*setting);
    return true;
}

std::string_view LegacyEncodingInUse() { return tags::LegacyEncodingName(tags::CurrentLegacyEncoding()); }

TId3v1Shape Id3v1ShapeOf(const tags::TMp3& record) {
    return {tags::Id3v1WriteCodePage(record.ID3v1Data(), tags::CurrentLegacyEncoding()),
            tags::HasId3v1Track(record.ID3v1Data())};
}

TId3v1Room Id3v1RoomOf(const TId3v1Shape& shape, tags::TId3v1Field field, std::string_view text) {
    TId3v1Room room;
    room.Room = tags::Id3v1Room(field, shape.HasTrack);
    if (field == tags::TId3v1Field::Genre) {
        room.Kept = std::string(text);
        return room;
    }
    // A comment too long for 28 bytes takes the whole 30 and the track number's place.
    const std::size_t width = field == tags::TId3v1Field::Comment ? 30 : room.Room;
    const tags::TId3v1Fit fit = tags::FitId3v1Text(text, width, shape.CodePage);
    room.Used = fit.Needed;
    room.Cut = fit.Needed > room.Room;
    room.Lossy = fit.Lossy;
    // What a later load shows of the bytes, which the setting may read as
    // another code page (GBK bytes of "Tiësto" are valid UTF-8).
    tags::TLegacyEncoding setting = tags::CurrentLegacyEncoding();
    setting.CodePage = shape.CodePage;
    room.Kept = tags::DetectLegacy(fit.Bytes, setting).Text;
    room.Misread = room.Kept != tags::Decode(shape.CodePage, fit.Bytes);
    return room;
}

}  // namespace varnel::core
