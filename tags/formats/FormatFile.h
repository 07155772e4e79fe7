#pragma once

// The tag record of one FLAC, Ogg Vorbis, Opus, MP4, APE or WavPack file,
// read and written through TagLib; MP3 files stay with the MP3 engine
// (tags/Mp3Classes.h). The record has the MP3 record's shapes: values by
// TId3v2Field as TTagValue (UTF-8), pictures as TPicture, the file stamp,
// EMp3Error with a TReason for every failure; so that core can hold either
// behind the same calls.
//
// How core takes these files (the next step; this unit changes none of it):
// TMp3 keeps a std::shared_ptr<TFormatFile> beside its own members, set when
// DetectFileFormat says the file is not MP3. Its Text/SetText/Value of the
// ID3v2 fields, FileStamp, audio facts, pictures and Save then go to that
// record; the ID3v1 calls and values stay empty and the window disables the
// ID3v1 box; CanHold says which ID3v2 editors to disable. The one-way layering
// stays: varnel_tags gets an opener hook (a function pointer TMp3's loader
// calls for a non-MP3 file) that this unit registers, so varnel_tags itself
// never includes TagLib.
//
// Saving: under the file's lock and the stamp check, the file is read, TagLib
// writes the changed keys into that copy in memory, and the new content
// reaches the disk through TFileRewrite as a new file flushed and renamed over
// the original (the bytes TagLib left as they were are copied from the
// original, not from memory). Only the changed fields are written: every
// other key, value and picture keeps its bytes, and the audio is never read
// into TagLib's hands for writing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tags/Id3v2Picture.h"
#include "tags/Mp3Classes.h"
#include "tags/RewriteIo.h"
#include "tags/formats/FieldTable.h"
#include "tags/formats/FormatDetect.h"

namespace varnel::tags::formats {

// What TagLib tells of the audio; 0 or "" where it does not know.
struct TAudioFacts {
    std::int32_t DurationMs = 0;
    std::int32_t BitRate = 0;  // kbit/s
    std::int32_t SampleRate = 0;
    std::int32_t Channels = 0;
    std::int32_t BitsPerSample = 0;
    std::string Codec;  // "FLAC", "Vorbis", "Opus", "AAC", "ALAC", "APE", "WavPack"
};

class TFormatFile {
public:
    // Reads the file's tags, pictures and audio facts. Throws EMp3Error:
    // CannotRead/NotRegularFile when it cannot be opened, UnknownFormat for
    // content of no format of this unit (MP3 included), FormatDamaged when
    // TagLib finds the stream invalid.
    explicit TFormatFile(std::string fileName);

    const std::string& FileName() const { return FileName_; }
    TAudioFormat Format() const { return Format_; }
    const TFileStamp& FileStamp() const { return FileStamp_; }
    std::int64_t FileSize() const { return FileStamp_.Size; }
    const TAudioFacts& Audio() const { return Audio_; }

    bool CanHold(TId3v2Field field) const { return formats::CanHold(Format_, field); }
    // A field held as several values shows them joined by "; ".
    const std::string& Text(TId3v2Field field) const { return Value(field).Text; }
    const TTagValue& Value(TId3v2Field field) const { return Values_[static_cast<std::size_t>(field)]; }
    // Throws EMp3Error (FieldNotHeld) for a non-empty value of a field the
    // format cannot hold.
    void SetText(TId3v2Field field, std::string value);
    // The value's bytes as the file stores them, where they are no valid
    // UTF-8 (legacy GBK written by other programs): TagLib 1.13 gives such a
    // value as an empty text. Kept for the Vorbis comments of FLAC and Ogg
    // files, whose stored bytes this unit reads itself; TagLib gives no way
    // to the bytes of APEv2 or MP4 text. A repair of the text works on these;
    // a save leaves such a value's bytes alone unless its field was edited.
    std::optional<std::string> RawBytes(TId3v2Field field) const;

    // Keys of the file that no field shows, with their values, as read; they
    // are kept on save.
    const std::map<std::string, std::vector<std::string>>& OtherKeys() const { return OtherKeys_; }

    // The pictures in file order. MP4 covers have no type and description:
    // they read as front covers with an empty description, and only front
    // covers can be written to MP4.
    const std::vector<TPicture>& Pictures() const { return Pictures_; }
    void SetPictures(std::vector<TPicture> pictures);
    bool PicturesChanged() const { return PicturesChanged_; }

    // Whether a save would change anything.
    bool Changed() const;
    // Writes the changed values and pictures. Throws EMp3Error, leaving the
    // file as it was: ChangedMeanwhile when the file is no longer the one
    // read, CannotSaveTags when TagLib refuses, the rewrite's reasons else.
    // Nothing changed: nothing is written.
    void Save();
    void Save(TRewriteIo& io);

private:
    void Load(int fd);
    void CheckSaved(class TPieceStream& saved) const;

    std::string FileName_;
    TAudioFormat Format_ = TAudioFormat::Unknown;
    TFileStamp FileStamp_{};
    TAudioFacts Audio_{};
    std::array<TTagValue, kId3v2FieldCount> Values_{};
    std::map<TId3v2Field, std::string> Raw_;
    std::map<std::string, std::vector<std::string>> OtherKeys_;
    std::vector<TPicture> Pictures_;
    bool PicturesChanged_ = false;
};

}  // namespace varnel::tags::formats
