#pragma once

// The tag record of one MP3 file: its audio facts and the values of its ID3v1
// and ID3v2 tags, loaded in one pass and written back by the four write
// operations. Standard library, POSIX and zlib; no GUI.
//
// Where the parts are:
//   Mp3Classes.cpp    the empty record, the values' accessors, the genre and
//                     frame tables, EMp3Error
//   Mp3Loader.cpp     loading: the constructor that takes a file name, and
//                     its steps (ID3v1 block, ID3v2 tag, first MPEG frame,
//                     audio facts)
//   Mp3Writer.*       saving and removal: the four write operations, each a
//                     plan of new bytes and kept audio, and the check that the
//                     file is still the one loaded
//   Id3v1Writer.*     the 128-byte block that is written
//   Id3v2Reader.*     where an ID3v2 tag ends and what its frames hold, for
//                     loading and saving alike
//   Id3v2Frame.*      what reading and writing frames share: encodings and
//                     terminated text, synchsafe numbers, the size constants,
//                     frame flags, MakeFrame, the genre and comment rules
//   Id3v2Writer.*     the version 2.3 tag that is written
//   Id3v2Picture.*    pictures: read when asked, new APIC frames, image
//                     type and size from the image's header
//   MpegHeader.*      frame headers, the scan for the first real frame, VBR
//                     headers
//   TextCodec.*       the tags' encodings to UTF-8 and back (CP936 included)
//   CodePage.*        the legacy code pages (GBK, GB18030, Big5, Shift-JIS,
//                     CP949, Windows-1252) and the process's setting of one
//   TextDetect.*      what legacy bytes most likely are, per field, and
//                     mojibake in Unicode values
//   FileReader.*      buffered reads at offsets, and the file stamp
//   FileRewrite.*     how a plan reaches the disk safely (in place, or a new
//                     file renamed over the old one); also used for whole
//                     files such as playlists
//   FileLock.*        the per-file lock that makes two saves take turns
//   CommitQueue.*     new files flushed and renamed on worker threads, for
//                     batches
//   RewriteIo.h, PosixRewriteIo.*  the file-system calls of a write, behind
//                     an interface that tests make fail at any step
//   Reasons.*         every phrase the engine gives as a failure's reason

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tags/Reasons.h"

#include "tags/Id3v2Picture.h"

namespace varnel::tags {

// Any failure of the tag engine: a file that cannot be opened, read or
// written, a file without an MPEG frame header, a tag too large to write.
// what() names the file and the reason, in English.
class EMp3Error : public std::runtime_error {
public:
    EMp3Error(std::string fileName, TCause reason);
    // A reason with parts the engine has no words for (core's messages),
    // with its English.
    EMp3Error(std::string fileName, TCause reason, const std::string& english);
    const std::string& FileName() const noexcept { return FileName_; }
    const TCause& Reason() const noexcept { return Reason_; }

private:
    std::string FileName_;
    TCause Reason_;
};

// The 81 ID3v1 genre names; the index of a name is its genre byte.
extern const std::array<std::string_view, 81> GenreNames;

// The six ID3v1 values, in the order in which editors fill and write them.
enum class TId3v1Field : std::uint8_t { Title, Artist, Album, Year, Genre, Comment };
inline constexpr std::size_t kId3v1FieldCount = 6;

// The ID3v2 values, in the order of their frames in a written tag.
enum class TId3v2Field : std::uint8_t {
    Title2,
    Artist2,
    Album2,
    Track2,
    Genre2,
    Year2,
    Publisher2,
    Copyright2,
    Original2,
    OriginalLyricist2,
    Lyricist2,
    Composer2,
    Conductor2,
    Band2,
    Encoder2,
    RadioStationName2,
    FileOwner2,
    ArtistWebpage2,
    FileWebpage2,
    AudioSourceWebpage2,
    RadioStationWebpage2,
    CommercialInfo2,
    CopyrightInfo2,
    Lyric2,
    Comment2
};
inline constexpr std::size_t kId3v2FieldCount = 25;

enum class TFrameKind : std::uint8_t { Text, Url, CommentOrLyric };

struct TId3v2FrameInfo {
    TId3v2Field Field;
    const char* Id;    // version 2.3/2.4 frame ID
    const char* Id22;  // version 2.2 frame ID
    TFrameKind Kind;
    const char* Name;  // the member's name: "Title2", "Comment2" ...
};
// The frames the program edits, in writing order (TIT2 first, COMM last).
extern const std::array<TId3v2FrameInfo, kId3v2FieldCount> Id3v2KnownFrames;
const TId3v2FrameInfo& FrameInfo(TId3v2Field field);

// Names as `varnel-cli info` prints them ("Title", "Genre" ...).
const char* FieldName(TId3v1Field field);

// How an ID3v2 value stood in the file when it was loaded, so that a value the
// user left alone is written back byte for byte.
struct TReadFrame {
    bool Present = false;      // the value came from a frame of the file
    std::uint8_t Version = 0;  // major version of the tag it came from: 2, 3 or 4
    std::uint16_t Flags = 0;   // the frame's two flag bytes as read (0 for 2.2)
    std::string Content;       // the frame's whole content, unsynchronisation undone (and a 2.4
                               // data-length indicator taken out; see tags/Id3v2Reader.h)
    std::string Id;            // the frame's ID as found: "TIT2", "TT2", "TDRC" (Year2 from a 2.4 date) ...
};

// One text value of the record: what it shows (UTF-8) and how it was read.
struct TTagValue {
    std::string Text;        // UTF-8, as shown and edited
    std::string ReadText;    // the text as decoded at load; Text != ReadText means changed
    TReadFrame Read;         // ID3v2 only
    bool WriteAnew = false;  // written as a changed value even when Text == ReadText (TMp3::WriteAnew)
    bool Changed() const { return WriteAnew || Text != ReadText; }
};

// Size, modification time and inode of the file, as loaded or as last
// written by this record, so that callers can tell when another program
// changed it. The inode tells a file put in the path's place apart even when
// its size and time are the old ones (a save that kept the time makes a new
// file).
struct TFileStamp {
    std::int64_t Size = -1;
    std::filesystem::file_time_type ModifiedTime{};
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const TFileStamp&) const = default;
};

// What one save does with each tag of the file.
enum class TTagAction : std::uint8_t { Keep, Save, Remove };
struct TTagActions {
    TTagAction ID3v1 = TTagAction::Keep;
    TTagAction ID3v2 = TTagAction::Keep;
    bool operator==(const TTagActions&) const = default;
};

enum class TVbrHeader : std::uint8_t { None, Xing, Info, Vbri };

// How much of a file a load reads. Whole: both tags, the pictures' facts and
// the audio facts. TagsOnly: the ID3v1 block and the ID3v2 tag's editable
// frames; pictures and every other frame are passed over by their size, and
// of the audio only the first frame is looked for (a file without one is
// refused as a whole load refuses it): the audio facts stay 0 and HasPictures
// false. For work that reads names out of tags (the rename's plan), never for
// an editor or a save.
enum class TLoadMode : std::uint8_t { Whole, TagsOnly };

class TMp3 {
public:
    // An empty record: texts empty, numbers 0, flags false. Touches no file.
    TMp3();
    // Loads the file: ID3v2 tag, first MPEG frame header, ID3v1 tag, audio
    // facts. Throws EMp3Error when the file cannot be opened or read, or holds
    // no acceptable frame header. An empty path gives an empty record.
    // The path is kept exactly as given (native bytes; UTF-8 on Linux).
    explicit TMp3(std::string fileName);
    // The same with the load's mode: TagsOnly reads less (see TLoadMode).
    TMp3(std::string fileName, TLoadMode mode);

    TMp3(const TMp3&) = default;
    TMp3& operator=(const TMp3&) = default;
    TMp3(TMp3&&) noexcept = default;
    TMp3& operator=(TMp3&&) noexcept = default;
    ~TMp3() = default;

    // --- file ---------------------------------------------------------------
    const std::string& FileName() const { return FileName_; }
    void SetFileName(std::string value) { FileName_ = std::move(value); }
    std::int64_t FileSize() const { return FileSize_; }
    bool HasID3v1() const { return HasID3v1_; }
    bool HasID3v2() const { return HasID3v2_; }
    const TFileStamp& FileStamp() const { return FileStamp_; }
    // TagsOnly when the record was loaded without its pictures and audio: it
    // must not be written (every write operation refuses it) nor shown.
    TLoadMode LoadMode() const { return LoadMode_; }

    // --- ID3v1 --------------------------------------------------------------
    const std::string& Text(TId3v1Field field) const;
    void SetText(TId3v1Field field, std::string value);
    const TTagValue& Value(TId3v1Field field) const;

    const std::string& Title() const { return Text(TId3v1Field::Title); }
    const std::string& Artist() const { return Text(TId3v1Field::Artist); }
    const std::string& Album() const { return Text(TId3v1Field::Album); }
    const std::string& Year() const { return Text(TId3v1Field::Year); }
    const std::string& Comment() const { return Text(TId3v1Field::Comment); }
    const std::string& Genre() const { return Text(TId3v1Field::Genre); }
    void SetTitle(std::string v) { SetText(TId3v1Field::Title, std::move(v)); }
    void SetArtist(std::string v) { SetText(TId3v1Field::Artist, std::move(v)); }
    void SetAlbum(std::string v) { SetText(TId3v1Field::Album, std::move(v)); }
    void SetYear(std::string v) { SetText(TId3v1Field::Year, std::move(v)); }
    void SetComment(std::string v) { SetText(TId3v1Field::Comment, std::move(v)); }
    void SetGenre(std::string v) { SetText(TId3v1Field::Genre, std::move(v)); }

    // The ID3v1.1 track number (1 to 255) that the next SaveID3v1 writes
    // when the comment it writes leaves room for it (at most 28 bytes); 0
    // clears the block's track byte; nullopt, the start value, keeps it.
    void SetID3v1Track(std::optional<std::uint8_t> track) { ID3v1Track_ = track; }

    // The 128-byte block as read at load (all zero when the file had none).
    const std::array<std::uint8_t, 128>& ID3v1Data() const { return ID3v1Data_; }

    // --- ID3v2 --------------------------------------------------------------
    const std::string& Text(TId3v2Field field) const;
    void SetText(TId3v2Field field, std::string value);
    const TTagValue& Value(TId3v2Field field) const;
    // The next SaveID3v2 writes the value as a changed one (Unicode unless it
    // is ASCII) even when its text stays, so that legacy bytes that read
    // right here become text every program reads right.
    void WriteAnew(TId3v2Field field) { V2_[static_cast<std::size_t>(field)].WriteAnew = true; }

#define VARNEL_ID3V2_PROPERTY(Name)                                     \
    const std::string& Name() const { return Text(TId3v2Field::Name); } \
    void Set##Name(std::string v) { SetText(TId3v2Field::Name, std::move(v)); }
    VARNEL_ID3V2_PROPERTY(Title2)
    VARNEL_ID3V2_PROPERTY(Artist2)
    VARNEL_ID3V2_PROPERTY(Album2)
    VARNEL_ID3V2_PROPERTY(Track2)
    VARNEL_ID3V2_PROPERTY(Genre2)
    VARNEL_ID3V2_PROPERTY(Year2)
    VARNEL_ID3V2_PROPERTY(Publisher2)
    VARNEL_ID3V2_PROPERTY(Copyright2)
    VARNEL_ID3V2_PROPERTY(Original2)
    VARNEL_ID3V2_PROPERTY(OriginalLyricist2)
    VARNEL_ID3V2_PROPERTY(Lyricist2)
    VARNEL_ID3V2_PROPERTY(Composer2)
    VARNEL_ID3V2_PROPERTY(Conductor2)
    VARNEL_ID3V2_PROPERTY(Band2)
    VARNEL_ID3V2_PROPERTY(Encoder2)
    VARNEL_ID3V2_PROPERTY(RadioStationName2)
    VARNEL_ID3V2_PROPERTY(ArtistWebpage2)
    VARNEL_ID3V2_PROPERTY(FileWebpage2)
    VARNEL_ID3V2_PROPERTY(CommercialInfo2)
    VARNEL_ID3V2_PROPERTY(CopyrightInfo2)
    VARNEL_ID3V2_PROPERTY(Lyric2)
    VARNEL_ID3V2_PROPERTY(Comment2)
#undef VARNEL_ID3V2_PROPERTY
    // FileOwner2, AudioSourceWebpage2 and RadioStationWebpage2 have no named
    // property: no editor shows them; Text(field) reads them.

    // Where the ID3v2 tag really ends (header, frames, padding, footer), as
    // found at load; 0 without a tag.
    std::uint64_t ID3v2End() const { return ID3v2End_; }

    // --- pictures ---------------------------------------------------------------
    // Whether the tag held an APIC or PIC frame at load.
    bool HasPictures() const { return HasPictures_; }
    // What a list of the pictures shows, as the load found them: from the
    // start of each picture frame that the load's buffer held, else read
    // from the file (ReadPictureFacts; throws EMp3Error when it cannot be read).
    std::vector<TPictureFacts> PictureFacts() const;
    // The loader reads no image data (ReadPictures does, when asked). These
    // record changes of the pictures, which SaveID3v2 applies in order:
    // SetPicture replaces the pictures of the frame's type (the first keeps
    // its place, else the new one follows the program's own frames),
    // RemovePictures(type) and RemoveAllPictures take them out. Every other
    // picture is carried over.
    void SetPicture(std::shared_ptr<const TId3v2Frame> apic, std::uint8_t type = kFrontCover);
    void RemovePictures(std::uint8_t type);
    void RemoveAllPictures();
    const std::vector<TPictureEdit>& PictureEdits() const { return PictureEdits_; }
    void ClearPictureEdits() { PictureEdits_.clear(); }

    // --- audio facts ----------------------------------------------------------
    // The audio ends before the ID3v1 block and before a 2.4 tag appended
    // behind it (with its footer): neither counts in the frames or the length.
    std::int32_t Duration() const { return Duration_; }
    std::int32_t BitRate() const { return BitRate_; }
    std::int32_t SampleRate() const { return SampleRate_; }
    std::int32_t Frames() const { return Frames_; }
    const std::string& MpegVersion() const { return MpegVersion_; }
    const std::string& Layer() const { return Layer_; }
    const std::string& ChannelMode() const { return ChannelMode_; }
    const std::string& Emphasis() const { return Emphasis_; }
    bool IsVBR() const { return IsVBR_; }  // a Xing or VBRI header, or frames of differing bit rates
    bool HasCRC() const { return HasCRC_; }
    bool IsCopyrighted() const { return IsCopyrighted_; }
    bool IsOriginal() const { return IsOriginal_; }
    // The header of the first audio frame, which the facts above come from:
    // the frame after a Xing, Info or VBRI header frame.
    const std::array<std::uint8_t, 4>& FrameHeader() const { return FrameHeader_; }
    // Where the audio begins: the first frame, a header frame included.
    std::int64_t FirstFrameOffset() const { return FirstFrameOffset_; }
    TVbrHeader VbrHeader() const { return VbrHeader_; }
    // The header's frame count; 0 when there is none or the audio bytes cannot hold it.
    std::uint32_t VbrFrameCount() const { return VbrFrameCount_; }

    // --- write operations -------------------------------------------------------
    // Each locks the file, reads its current length and tags from the file
    // itself, rewrites the file safely, and afterwards sets FileSize,
    // HasID3v1, HasID3v2 and FileStamp from what it wrote. Throws EMp3Error
    // on failure, leaving the file and the record's bookkeeping as they were;
    // also when the file's size or modification time is no longer the
    // record's FileStamp (another program changed it since it was loaded).
    // A write that would leave every value, picture and frame as the file
    // holds it writes nothing: the file keeps its bytes and its modification
    // time, and no new file is made (SaveID3v2 knows that from the values
    // alone as long as this record has not written the tag since the load;
    // SaveID3v1 when the block would be the file's own or the file has none
    // and the block would hold nothing).
    // Save does what `actions` say with both tags in one write: one lock, one
    // new file (or one change in place), so that a kill leaves both tags old
    // or both new. A tag whose action would change nothing is left as the
    // file holds it; the four others are Save with one tag's action.
    void Save(TTagActions actions);
    void SaveID3v1();
    void RemoveID3v1();
    void SaveID3v2();
    void RemoveID3v2();
    // How many of this record's writes had to rewrite the file in place, as
    // its folder allowed no new file (a kill during such a write can damage
    // the file, so users are told).
    std::uint32_t InPlaceRewrites() const { return InPlaceRewrites_; }

private:
    friend class TMp3Loader;  // the load steps (reading side)
    friend class TMp3Writer;  // the write operations (writing side)

    std::string FileName_;
    std::int64_t FileSize_ = 0;
    TFileStamp FileStamp_{};
    std::uint32_t InPlaceRewrites_ = 0;
    TLoadMode LoadMode_ = TLoadMode::Whole;

    std::array<TTagValue, kId3v2FieldCount> V2_{};
    std::vector<TPictureEdit> PictureEdits_;
    bool HasPictures_ = false;
    // Set when the load's buffer held every picture's facts.
    std::optional<std::vector<TPictureFacts>> LoadedPictureFacts_;
    std::array<TTagValue, kId3v1FieldCount> V1_{};
    std::array<std::uint8_t, 128> ID3v1Data_{};
    std::optional<std::uint8_t> ID3v1Track_;
    std::uint8_t ID3v2Version_ = 0;
    std::uint64_t ID3v2End_ = 0;
    // No save or removal of this record has written the ID3v2 tag since the
    // load: the values' read frames are what the file holds.
    bool ID3v2AsLoaded_ = true;

    bool IsVBR_ = false;
    TVbrHeader VbrHeader_ = TVbrHeader::None;
    std::uint32_t VbrFrameCount_ = 0;
    std::array<std::uint8_t, 4> FrameHeader_{};
    std::int64_t FirstFrameOffset_ = -1;

    std::int32_t Duration_ = 0;
    bool HasID3v1_ = false;
    bool HasID3v2_ = false;
    std::string MpegVersion_;
    std::string Layer_;
    std::int32_t BitRate_ = 0;
    std::int32_t Frames_ = 0;
    std::int32_t SampleRate_ = 0;
    std::string ChannelMode_;
    bool HasCRC_ = false;
    bool IsCopyrighted_ = false;
    bool IsOriginal_ = false;
    std::string Emphasis_;
};

// The path handed to the file system for a FileName: its bytes as they are.
std::filesystem::path PathOf(const std::string& fileName);

}  // namespace varnel::tags
