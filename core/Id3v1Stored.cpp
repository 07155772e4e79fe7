#include "core/Id3v1Stored.h"

#include "core/LegacyText.h"

namespace varnel::core {

std::string Id3v1StoredText(const tags::TMp3& record, tags::TId3v1Field field, const std::string& text) {
    // An unchanged value keeps its bytes, even ones the code page reads badly.
    if (text == record.Text(field)) return text;
    return Id3v1RoomOf(Id3v1ShapeOf(record), field, text).Kept;
}

std::vector<TId3v1Loss> Id3v1Losses(const tags::TMp3& record,
                                    const std::array<std::string, tags::kId3v1FieldCount>& texts) {
    std::vector<TId3v1Loss> losses;
    const TId3v1Shape shape = Id3v1ShapeOf(record);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto field = static_cast<tags::TId3v1Field>(i);
        if (texts[i] == record.Text(field)) continue;
        const TId3v1Room room = Id3v1RoomOf(shape, field, texts[i]);
        if (room.Kept != texts[i]) losses.push_back({field, texts[i], room.Kept, room.Lossy});
    }
    return losses;
}

}  // namespace varnel::core
