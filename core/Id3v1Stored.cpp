/*
 * Measures texts against a record's ID3v1 block and leaves the fitting to code page and width to
 * Id3v1RoomOf. Id3v1StoredText and Id3v1Losses read the record itself, while Id3v1HeldOf takes a
 * snapshot that Id3v1RoomShown later consults without it. The field's enum value is the array
 * index, so the arrays must keep the enum's order.
 */
#include "core/Id3v1Stored.h"

#include "tags/Id3v1Writer.h"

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
        // Id3v1RoomOf gives a genre back as typed, so a genre is never listed as a loss.
        if (room.Kept != texts[i]) losses.push_back({field, texts[i], room.Kept, room.Lossy});
    }
    return losses;
}

TId3v1Held Id3v1HeldOf(const tags::TMp3& record) {
    TId3v1Held held;
    held.Shape = Id3v1ShapeOf(record);
    held.HasTag = record.HasID3v1();
    // HasTag stays false, which keeps Id3v1RoomShown from taking an empty text for a value read
    // from the block.
    if (!held.HasTag) return held;
    for (std::size_t i = 0; i < held.Texts.size(); ++i) {
        const auto field = static_cast<tags::TId3v1Field>(i);
        held.Texts[i] = record.Text(field);
        if (field != tags::TId3v1Field::Genre) held.Bytes[i] = tags::Id3v1FieldBytes(record.ID3v1Data(), field).size();
    }
    return held;
}

TId3v1Room Id3v1RoomShown(const TId3v1Held& held, tags::TId3v1Field field, std::string_view text) {
    TId3v1Room room = Id3v1RoomOf(held.Shape, field, text);
    const auto i = static_cast<std::size_t>(field);
    // The genre is left out because Id3v1HeldOf records no byte count for it.
    if (held.HasTag && text == held.Texts[i] && field != tags::TId3v1Field::Genre) {
        room.Used = held.Bytes[i];
        room.Cut = false;
        room.Lossy = false;
        room.Kept = std::string(text);
    }
    return room;
}

}  // namespace varnel::core
