#pragma once

// The program's ID3v2 fields as the other formats hold them: one property
// name per field, the name TagLib's property maps give it, and per format
// whether a field can be held at all. A field a format cannot hold is shown
// disabled by the window; the record refuses a value for it rather than drop
// it unseen.

#include <array>
#include <optional>
#include <string_view>

#include "tags/Mp3Classes.h"
#include "tags/formats/FormatDetect.h"

namespace varnel::tags::formats {

struct TFieldKey {
    TId3v2Field Field;
    std::string_view Property;  // TagLib's property name: "TITLE", "TRACKNUMBER" ...
    // Also read under this name when the file lacks the first (Vorbis
    // comments written by other programs say PUBLISHER for the label and
    // DESCRIPTION for the comment); a save of the field writes the first
    // name and takes this one out.
    std::string_view AlsoReadAs;
};

// Every ID3v2 field of the record, in the order of TId3v2Field.
extern const std::array<TFieldKey, kId3v2FieldCount> FieldKeys;
const TFieldKey& FieldKey(TId3v2Field field);
// The field whose property (or AlsoReadAs) name `property` is, ignoring case.
std::optional<TId3v2Field> FieldOfProperty(std::string_view property);

// Vorbis comments and APEv2 take any key; MP4's atoms, as TagLib maps them,
// have none for the original artist and lyricist, the owner, the radio
// station and the URL frames. MP3 holds every field (its own engine).
bool CanHold(TAudioFormat format, TId3v2Field field);

// The caption of the format's tag for the window's second box: "Vorbis",
// "MP4", "APEv2".
std::string_view TagKindName(TAudioFormat format);

}  // namespace varnel::tags::formats
