/*
 * Ties each ID3v2 field to its property names through one constant table and answers per format
 * what can be held and what the tag is called. The lookup runs both ways: a load turns a property
 * name into a field by scanning the rows, a save goes from field to name by index. Nothing here
 * changes after start-up.
 */
#include "tags/formats/FieldTable.h"

#include <algorithm>
#include <cctype>

namespace varnel::tags::formats {

using F = TId3v2Field;

// Row i must describe the field whose enum value is i, since FieldKey and the save index by it; a
// swapped row would write one field's text under another's name. Too few rows still compile and
// leave empty names at the end.
const std::array<TFieldKey, kId3v2FieldCount> FieldKeys = {{
    {F::Title2, "TITLE", ""},
    {F::Artist2, "ARTIST", ""},
    {F::Album2, "ALBUM", ""},
    {F::Track2, "TRACKNUMBER", ""},
    {F::Genre2, "GENRE", ""},
    {F::Year2, "DATE", ""},
    {F::Publisher2, "LABEL", "PUBLISHER"},
    {F::Copyright2, "COPYRIGHT", ""},
    {F::Original2, "ORIGINALARTIST", ""},
    {F::OriginalLyricist2, "ORIGINALLYRICIST", ""},
    {F::Lyricist2, "LYRICIST", ""},
    {F::Composer2, "COMPOSER", ""},
    {F::Conductor2, "CONDUCTOR", ""},
    {F::Band2, "ALBUMARTIST", ""},
    {F::Encoder2, "ENCODEDBY", ""},
    {F::RadioStationName2, "RADIOSTATION", ""},
    {F::FileOwner2, "OWNER", ""},
    {F::ArtistWebpage2, "ARTISTWEBPAGE", ""},
    {F::FileWebpage2, "FILEWEBPAGE", ""},
    {F::AudioSourceWebpage2, "AUDIOSOURCEWEBPAGE", ""},
    {F::RadioStationWebpage2, "RADIOSTATIONWEBPAGE", ""},
    // TagLib names no property for the commercial-information URL; this is
    // the key such a file gets in the formats that take any key.
    {F::CommercialInfo2, "COMMERCIALURL", ""},
    {F::CopyrightInfo2, "COPYRIGHTURL", ""},
    {F::Lyric2, "LYRICS", ""},
    // ffmpeg writes a comment into Vorbis comments as DESCRIPTION.
    {F::Comment2, "COMMENT", "DESCRIPTION"},
}};

const TFieldKey& FieldKey(TId3v2Field field) { return FieldKeys[static_cast<std::size_t>(field)]; }

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // toupper is undefined for negative values, which a plain char holding a UTF-8 byte
               // can be.
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<TId3v2Field> FieldOfProperty(std::string_view property) {
    // The emptiness test matters for a comment entry such as "=x", whose name is empty: without it
    // the TITLE row would match.
    for (const TFieldKey& key : FieldKeys)
        if (SameIgnoringCase(property, key.Property) ||
            (!key.AlsoReadAs.empty() && SameIgnoringCase(property, key.AlsoReadAs)))
            return key.Field;
    return std::nullopt;
}

bool CanHold(TAudioFormat format, TId3v2Field field) {
    switch (format) {
        case TAudioFormat::Unknown: return false;
        case TAudioFormat::Mp4:
            switch (field) {
                case F::Original2:
                case F::OriginalLyricist2:
                case F::RadioStationName2:
                case F::FileOwner2:
                case F::ArtistWebpage2:
                case F::FileWebpage2:
                case F::AudioSourceWebpage2:
                case F::RadioStationWebpage2:
                case F::CommercialInfo2:
                case F::CopyrightInfo2: return false;
                // A field added to the enum counts as held by MP4 until it is listed above.
                default: return true;
            }
        default: return true;
    }
}

std::string_view TagKindName(TAudioFormat format) {
    switch (format) {
        case TAudioFormat::Flac:
        case TAudioFormat::OggVorbis:
        case TAudioFormat::OggOpus: return "Vorbis";
        case TAudioFormat::Mp4: return "MP4";
        case TAudioFormat::Ape:
        case TAudioFormat::WavPack: return "APEv2";
        case TAudioFormat::Mp3: return "ID3v2";
        case TAudioFormat::Unknown: return "";
    }
    return "";
}

}  // namespace varnel::tags::formats
