/*
 * Holds the fixed tables and the small accessors that the rest of the tag engine indexes by field.
 * A field's enum value is its position in the lookup tables and in the record's V1_ and V2_
 * arrays, so the order of the enums and of the rows must change together. Setters touch memory
 * only: a text setter replaces the shown text and leaves what the load read, and a picture call
 * appends to a list of edits. Both wait in the record until a save reads them.
 */
#include "tags/Mp3Classes.h"

namespace varnel::tags {

// `reason` is copied into the first argument list, not moved, because EngineEnglish reads it in
// the same list and the order of evaluating arguments is not fixed.
EMp3Error::EMp3Error(std::string fileName, TCause reason)
    : EMp3Error(std::move(fileName), reason, EngineEnglish(reason)) {}

// The base class is built before the members, so the message still reads `fileName` before it is
// moved into FileName_. "a.mp3" with "no frame" gives "a.mp3: no frame"; an empty name gives the
// reason alone, without the colon.
EMp3Error::EMp3Error(std::string fileName, TCause reason, const std::string& english)
    : std::runtime_error(fileName.empty() ? english : fileName + ": " + english),
      FileName_(std::move(fileName)),
      Reason_(std::move(reason)) {}

// Each group of ten starts a line (0, 10, 20 ...), so that a genre's number
// can be counted off.
// clang-format off
const std::array<std::string_view, 81> GenreNames = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk",
    "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock",
    "Ethnic", "Gothic",
    "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy",
    "Cult", "Gangsta",
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic",
    "Rave", "Showtunes",
    "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll",
    "Hard Rock",
    "Unknown",
};
// clang-format on

using F = TId3v2Field;
using K = TFrameKind;

// Version 2.2 has no counterpart of TRSN, TOWN and WORS.
const std::array<TId3v2FrameInfo, kId3v2FieldCount> Id3v2KnownFrames = {{
    {F::Title2, "TIT2", "TT2", K::Text, "Title2"},
    {F::Artist2, "TPE1", "TP1", K::Text, "Artist2"},
    {F::Album2, "TALB", "TAL", K::Text, "Album2"},
    {F::Track2, "TRCK", "TRK", K::Text, "Track2"},
    {F::Genre2, "TCON", "TCO", K::Text, "Genre2"},
    {F::Year2, "TYER", "TYE", K::Text, "Year2"},
    {F::Publisher2, "TPUB", "TPB", K::Text, "Publisher2"},
    {F::Copyright2, "TCOP", "TCR", K::Text, "Copyright2"},
    {F::Original2, "TOPE", "TOA", K::Text, "Original2"},
    {F::OriginalLyricist2, "TOLY", "TOL", K::Text, "OriginalLyricist2"},
    {F::Lyricist2, "TEXT", "TXT", K::Text, "Lyricist2"},
    {F::Composer2, "TCOM", "TCM", K::Text, "Composer2"},
    {F::Conductor2, "TPE3", "TP3", K::Text, "Conductor2"},
    {F::Band2, "TPE2", "TP2", K::Text, "Band2"},
    {F::Encoder2, "TENC", "TEN", K::Text, "Encoder2"},
    {F::RadioStationName2, "TRSN", "", K::Text, "RadioStationName2"},
    {F::FileOwner2, "TOWN", "", K::Text, "FileOwner2"},
    {F::ArtistWebpage2, "WOAR", "WAR", K::Url, "ArtistWebpage2"},
    {F::FileWebpage2, "WOAF", "WAF", K::Url, "FileWebpage2"},
    {F::AudioSourceWebpage2, "WOAS", "WAS", K::Url, "AudioSourceWebpage2"},
    {F::RadioStationWebpage2, "WORS", "", K::Url, "RadioStationWebpage2"},
    {F::CommercialInfo2, "WCOM", "WCM", K::Url, "CommercialInfo2"},
    {F::CopyrightInfo2, "WCOP", "WCP", K::Url, "CopyrightInfo2"},
    {F::Lyric2, "USLT", "ULT", K::CommentOrLyric, "Lyric2"},
    {F::Comment2, "COMM", "COM", K::CommentOrLyric, "Comment2"},
}};

// No search and no range check: Track2 is 3 and so finds the fourth row, TRCK. A row put in the
// wrong place would give a field another frame's ID.
const TId3v2FrameInfo& FrameInfo(TId3v2Field field) { return Id3v2KnownFrames[static_cast<std::size_t>(field)]; }

const char* FieldName(TId3v1Field field) {
    static constexpr std::array<const char*, kId3v1FieldCount> names = {"Title", "Artist", "Album",
                                                                        "Year",  "Genre",  "Comment"};
    return names[static_cast<std::size_t>(field)];
}

// The start values are the member initialisers in the class; FirstFrameOffset_ starts at -1, since
// 0 is a real offset.
TMp3::TMp3() = default;

const std::string& TMp3::Text(TId3v1Field field) const { return V1_[static_cast<std::size_t>(field)].Text; }
const TTagValue& TMp3::Value(TId3v1Field field) const { return V1_[static_cast<std::size_t>(field)]; }
// ReadText stays as loaded, so going from "Rock" to "Pop" and back to "Rock" counts as unchanged
// again.
void TMp3::SetText(TId3v1Field field, std::string value) {
    V1_[static_cast<std::size_t>(field)].Text = std::move(value);
}

const std::string& TMp3::Text(TId3v2Field field) const { return V2_[static_cast<std::size_t>(field)].Text; }
const TTagValue& TMp3::Value(TId3v2Field field) const { return V2_[static_cast<std::size_t>(field)]; }
// Read keeps the loaded frame's bytes, and a WriteAnew mark survives, so the value can count as
// changed even when its old text is set again.
void TMp3::SetText(TId3v2Field field, std::string value) {
    V2_[static_cast<std::size_t>(field)].Text = std::move(value);
}

// `type` is stored as given and not compared with the frame's content, so the caller must pass the
// type that the frame holds. Copies of the record share the frame, which is why it is const.
void TMp3::SetPicture(std::shared_ptr<const TId3v2Frame> apic, std::uint8_t type) {
    PictureEdits_.push_back({TPictureEdit::TKind::Set, type, std::move(apic)});
}

void TMp3::RemovePictures(std::uint8_t type) { PictureEdits_.push_back({TPictureEdit::TKind::Remove, type, nullptr}); }

// The 0 only fills the type member; Kind tells this edit from a Remove of type 0.
void TMp3::RemoveAllPictures() { PictureEdits_.push_back({TPictureEdit::TKind::RemoveAll, 0, nullptr}); }

std::filesystem::path PathOf(const std::string& fileName) { return std::filesystem::path(fileName); }

}  // namespace varnel::tags
