// The load steps of a TMp3 record: ID3v1 block, ID3v2 tag, first MPEG frame
// and the audio facts derived from it.

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "tags/FileReader.h"
#include "tags/Id3v1Writer.h"
#include "tags/Id3v2Frame.h"
#include "tags/Id3v2Reader.h"
#include "tags/Mp3Classes.h"
#include "tags/MpegHeader.h"
#include "tags/Reasons.h"
#include "tags/TextCodec.h"
#include "tags/TextDetect.h"
#include "util/TranslateMark.h"

namespace varnel::tags {

namespace {

// ---- the record's fixed texts ---------------------------------------------------

const char* VersionText(TMpegVersion v) {
    switch (v) {
        case TMpegVersion::Mpeg1: return "MPEG 1.0";
        case TMpegVersion::Mpeg2: return "MPEG 2.0";
        case TMpegVersion::Mpeg25: return "MPEG 2.5";
        default: return "";
    }
}

const char* LayerText(int layer) {
    static constexpr const char* texts[] = {"", "Layer I", "Layer II", "Layer III"};
    return texts[layer];
}

const char* ChannelModeText(int mode) {
    static constexpr const char* texts[] = {
        QT_TRANSLATE_NOOP("Mp3Info", "立体声"), QT_TRANSLATE_NOOP("Mp3Info", "联合立体声"),
        QT_TRANSLATE_NOOP("Mp3Info", "双通道"), QT_TRANSLATE_NOOP("Mp3Info", "单通道")};
    return texts[mode];
}

const char* EmphasisText(int emphasis) {
    static constexpr const char* texts[] = {QT_TRANSLATE_NOOP("Mp3Info", "无"), "50/15 ms",
                                            QT_TRANSLATE_NOOP("Mp3Info", "保留"), "CCITT J.17"};
    return texts[emphasis];
}

std::int32_t ClampToInt32(std::uint64_t v) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(v, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

class TMp3Loader {
public:
    static void Load(TMp3& mp3, TLoadMode mode);

private:
    static void ReadId3v1(TMp3& mp3, TFileReader& file);
    static void ReadId3v2(TMp3& mp3, TFileReader& file, std::uint64_t audioEnd, TLoadMode mode);
    static void TakeFrame(TMp3& mp3, std::uint8_t version, TId3v2Field field, TId3v2Frame& frame);
    static void ReadAudio(TMp3& mp3, TFileReader& file, std::uint64_t audioEnd);
    static std::uint64_t FirstFrame(const TMp3& mp3, TFileReader& file, std::uint64_t audioEnd);
};

void TMp3Loader::Load(TMp3& mp3, TLoadMode mode) {
    TFileReader file(mp3.FileName_);
    mp3.LoadMode_ = mode;
    mp3.FileSize_ = static_cast<std::int64_t>(file.Size());
    mp3.FileStamp_ = file.Stamp();
    ReadId3v1(mp3, file);
    std::uint64_t audioEnd = file.Size() - (mp3.HasID3v1_ ? kId3v1Size : 0);
    ReadId3v2(mp3, file, audioEnd, mode);
    audioEnd = AppendedTagStart(file, audioEnd, mp3.HasID3v2_ ? mp3.ID3v2End_ : 0);
    // A load of the tags alone refuses what a whole load refuses: the scan
    // for the first frame runs (for most files in the bytes read already),
    // the VBR header and the frame walk do not.
    if (mode == TLoadMode::Whole)
        ReadAudio(mp3, file, audioEnd);
    else
        FirstFrame(mp3, file, audioEnd);
}

std::uint64_t TMp3Loader::FirstFrame(const TMp3& mp3, TFileReader& file, std::uint64_t audioEnd) {
    const std::uint64_t start = mp3.HasID3v2_ && mp3.ID3v2End_ <= file.Size() ? mp3.ID3v2End_ : 0;
    const std::optional<std::uint64_t> first = FindFirstFrame(file, start, audioEnd);
    if (!first) throw EMp3Error(mp3.FileName_, TCause(TReason::NoMpegFrame).Also(TCause(TReason::NotMp3)));
    return *first;
}

void TMp3Loader::ReadId3v1(TMp3& mp3, TFileReader& file) {
    if (file.Size() < kId3v1Size) return;
    const std::string_view block = file.View(file.Size() - kId3v1Size, kId3v1Size);
    if (block.size() < kId3v1Size || block.substr(0, 3) != "TAG") return;
    mp3.HasID3v1_ = true;
    std::copy(block.begin(), block.end(), reinterpret_cast<char*>(mp3.ID3v1Data_.data()));
    const auto set = [&](TId3v1Field field, std::string text) {
        TTagValue& value = mp3.V1_[static_cast<std::size_t>(field)];
        value.Text = std::move(text);
        value.ReadText = value.Text;
    };
    set(TId3v1Field::Title, DecodeLegacy(Id3v1FieldBytes(mp3.ID3v1Data_, TId3v1Field::Title)));
    set(TId3v1Field::Artist, DecodeLegacy(Id3v1FieldBytes(mp3.ID3v1Data_, TId3v1Field::Artist)));
    set(TId3v1Field::Album, DecodeLegacy(Id3v1FieldBytes(mp3.ID3v1Data_, TId3v1Field::Album)));
    set(TId3v1Field::Year, DecodeLegacy(Id3v1FieldBytes(mp3.ID3v1Data_, TId3v1Field::Year)));
    set(TId3v1Field::Comment, DecodeLegacy(Id3v1FieldBytes(mp3.ID3v1Data_, TId3v1Field::Comment)));
    const std::uint8_t genre = mp3.ID3v1Data_[127];
    set(TId3v1Field::Genre, genre < GenreNames.size() ? std::string(GenreNames[genre]) : std::string());
}

void TMp3Loader::ReadId3v2(TMp3& mp3, TFileReader& file, std::uint64_t audioEnd, TLoadMode mode) {
    TId3v2Reader reader(file, audioEnd);
    if (!reader.Present()) return;
    const std::uint8_t version = reader.Version();
    // Frame IDs as numbers, so that the walk matches each frame with a few
    // integer compares instead of a string compare per known frame. The empty
    // ID of a frame that 2.2 lacks packs to 0, which no frame ID does.
    const auto packed = [](std::string_view id) {
        std::uint32_t n = 0;
        for (const char c : id) n = (n << 8) | static_cast<std::uint8_t>(c);
        return n;
    };
    std::array<std::uint32_t, kId3v2FieldCount> knownIds{};
    for (std::size_t i = 0; i < knownIds.size(); ++i) {
        knownIds[i] = packed(version == 2 ? Id3v2KnownFrames[i].Id22 : Id3v2KnownFrames[i].Id);
    }
    const auto fieldOf = [&](std::string_view id) -> std::optional<TId3v2Field> {
        const std::uint32_t n = packed(id);
        for (std::size_t i = 0; i < knownIds.size(); ++i) {
            if (knownIds[i] == n) return Id3v2KnownFrames[i].Field;
        }
        return std::nullopt;
    };
    // A 2.4 tag keeps its year in TDRC; Year2 takes it when there is no TYER.
    // Of pictures only the start that the buffer already holds is taken, for
    // their facts: the image data is read when asked for.
    using TTake = TId3v2Reader::TTake;
    const auto take = [&](std::string_view id) {
        if (id == "APIC" || id == "PIC") return mode == TLoadMode::Whole ? TTake::Buffered : TTake::Skip;
        return (version == 4 && id == "TDRC") || fieldOf(id).has_value() ? TTake::Whole : TTake::Skip;
    };
    // MIME type, picture type, description and the image's header.
    constexpr std::size_t kPictureStart = 1024;
    std::vector<TId3v2Frame> frames = reader.ReadFramesTaking(take, kPictureStart);
    mp3.HasID3v2_ = true;
    mp3.ID3v2Version_ = version;
    mp3.ID3v2End_ = reader.Info().End;

    std::vector<TPictureFacts> pictures;
    bool picturesComplete = true;
    TId3v2Frame* recordingTime = nullptr;
    for (TId3v2Frame& frame : frames) {
        if (frame.Id == "APIC" || frame.Id == "PIC") {
            if (auto facts = PictureFactsOf(version, frame, picturesComplete)) pictures.push_back(std::move(*facts));
            continue;
        }
        if (frame.Id == "TDRC") {
            if (recordingTime == nullptr) recordingTime = &frame;
            continue;
        }
        const TId3v2Field field = *fieldOf(frame.Id);
        if (FrameInfo(field).Kind == TFrameKind::CommentOrLyric) continue;
        if (!mp3.V2_[static_cast<std::size_t>(field)].Read.Present) TakeFrame(mp3, version, field, frame);
    }
    mp3.HasPictures_ = !pictures.empty();
    if (picturesComplete) mp3.LoadedPictureFacts_ = std::move(pictures);
    for (const TId3v2Field field : {TId3v2Field::Comment2, TId3v2Field::Lyric2}) {
        const TId3v2FrameInfo& info = FrameInfo(field);
        const std::optional<std::size_t> shown =
            ShownCommentOrLyric(frames, version == 2 ? info.Id22 : info.Id, field == TId3v2Field::Comment2);
        if (shown) TakeFrame(mp3, version, field, frames[*shown]);
    }
    if (recordingTime != nullptr && !mp3.V2_[static_cast<std::size_t>(TId3v2Field::Year2)].Read.Present) {
        TakeFrame(mp3, version, TId3v2Field::Year2, *recordingTime);
    }
}

void TMp3Loader::TakeFrame(TMp3& mp3, std::uint8_t version, TId3v2Field field, TId3v2Frame& frame) {
    TTagValue& value = mp3.V2_[static_cast<std::size_t>(field)];
    std::string text;
    // A compressed frame shows what it inflates to; an encrypted one, nothing.
    std::string_view data = frame.Data();
    std::optional<std::string> inflated;
    if (frame.Compressed && !frame.Encrypted) {
        inflated = Inflate(data, frame.DataLength.value_or(kMaxId3v2TagSize));
        if (inflated) data = *inflated;
    }
    // A text whose encoding byte names no encoding shows as empty; the frame
    // goes back as it was unless the user gives the value anew.
    const bool readable = FrameInfo(field).Kind == TFrameKind::Url || data.empty() || NamesEncoding(data[0]);
    if (!frame.Encrypted && (!frame.Compressed || inflated) && readable) {
        switch (FrameInfo(field).Kind) {
            case TFrameKind::Url: text = DecodeFirstValue(TTextEncoding::Latin1, data); break;
            case TFrameKind::CommentOrLyric:
                if (data.size() >= 4) {
                    const TTextEncoding encoding = EncodingOf(data[0]);
                    text = DecodeFirstValue(encoding, SplitTerminated(data.substr(4), encoding).Rest);
                }
                break;
            case TFrameKind::Text:
                if (!data.empty()) {
                    const TTextEncoding encoding = EncodingOf(data[0]);
                    if (version != 4) {
                        text = DecodeFirstValue(encoding, data.substr(1));
                    } else if (field == TId3v2Field::Genre2) {
                        std::vector<std::string> values;
                        TTextDecoder decode(encoding);
                        for (const std::string_view v : SplitValues(data.substr(1), encoding))
                            values.push_back(decode(v));
                        text = GenreForm23(values);
                    } else {
                        text = DecodeValues(encoding, data.substr(1));
                    }
                }
                if (frame.Id == "TDRC") text = text.substr(0, 4);
                break;
        }
    }
    value.Text = std::move(text);
    value.ReadText = value.Text;
    value.Read.Present = true;
    value.Read.Version = version;
    value.Read.Flags = frame.Flags;
    value.Read.Id = std::move(frame.Id);
    value.Read.Content = std::move(frame.Content);
}

void TMp3Loader::ReadAudio(TMp3& mp3, TFileReader& file, std::uint64_t audioEnd) {
    const std::uint64_t first = FirstFrame(mp3, file, audioEnd);
    const TMpegHeader firstHeader = *TMpegHeader::Parse(file.View(first, 4));
    mp3.FirstFrameOffset_ = static_cast<std::int64_t>(first);

    const TVbrInfo vbr = ReadVbrHeader(file, first, firstHeader);
    mp3.VbrHeader_ = vbr.Kind;
    mp3.IsVBR_ = vbr.Kind == TVbrHeader::Xing || vbr.Kind == TVbrHeader::Vbri;

    // A Xing, Info or VBRI header fills a frame that holds no audio, and a
    // muxer writes its header bits as it likes (ffmpeg: stereo in front of
    // joint-stereo audio): the facts come from the frame after it.
    TMpegHeader header = firstHeader;
    std::uint64_t audioStart = first;
    if (vbr.Kind != TVbrHeader::None && !firstHeader.IsFreeFormat()) {
        audioStart = std::min(first + firstHeader.FrameLength(), audioEnd);
        const std::optional<TMpegHeader> next =
            audioStart + 4 <= audioEnd ? TMpegHeader::Parse(file.View(audioStart, 4)) : std::nullopt;
        if (next && next->SameStream(firstHeader)) header = *next;
    }
    mp3.FrameHeader_ = header.Bytes();
    const std::uint64_t audioBytes = audioEnd - audioStart;

    // A count of 0 says nothing about the length, and a count the bytes
    // cannot hold is from before the file was cut short: the bytes say more.
    const std::optional<std::uint32_t> count =
        vbr.FrameCount && *vbr.FrameCount > 0 && CanHoldFrames(header, *vbr.FrameCount, audioEnd - first)
            ? vbr.FrameCount
            : std::nullopt;
    mp3.VbrFrameCount_ = count.value_or(0);

    TAudioLength length;
    if (count) {
        length = LengthFromFrames(header, *count, audioBytes);
    } else {
        // Without a count a VBR header says nothing of the length; without
        // any header, the first frames tell VBR from CBR, so that a CBR file
        // is never walked through.
        constexpr std::uint64_t kFramesToTellVbr = 30;
        constexpr std::size_t kWalkReadSize = std::size_t{1} << 20;
        const bool walk = mp3.IsVBR_ || (vbr.Kind == TVbrHeader::None &&
                                         WalkFrames(file, audioStart, audioEnd, kFramesToTellVbr, 4).BitRatesDiffer);
        const TFrameWalk frames =
            walk ? WalkFrames(file, audioStart, audioEnd, std::numeric_limits<std::uint64_t>::max(), kWalkReadSize)
                 : TFrameWalk{};
        if (frames.Frames > 0) {
            mp3.IsVBR_ = mp3.IsVBR_ || frames.BitRatesDiffer;
            length = LengthFromFrames(header, frames.Frames, frames.Bytes);
        } else {
            length = LengthFromBitRate(header, audioBytes);
        }
    }
    mp3.Duration_ = ClampToInt32(length.Seconds);
    mp3.BitRate_ = ClampToInt32(length.BitRateKbps);
    mp3.SampleRate_ = header.SampleRate();
    mp3.Frames_ = ClampToInt32(length.Frames);

    mp3.MpegVersion_ = VersionText(header.Version());
    mp3.Layer_ = LayerText(header.LayerNumber());
    mp3.ChannelMode_ = ChannelModeText(header.ChannelModeBits());
    mp3.HasCRC_ = header.HasCrc();
    mp3.IsCopyrighted_ = header.IsCopyrighted();
    mp3.IsOriginal_ = header.IsOriginal();
    mp3.Emphasis_ = EmphasisText(header.EmphasisBits());
}

std::vector<TPictureFacts> TMp3::PictureFacts() const {
    if (!HasPictures_) return {};
    if (LoadedPictureFacts_) return *LoadedPictureFacts_;
    return ReadPictureFacts(FileName_);
}

TMp3::TMp3(std::string fileName) : TMp3(std::move(fileName), TLoadMode::Whole) {}

TMp3::TMp3(std::string fileName, TLoadMode mode) : FileName_(std::move(fileName)) {
    if (!FileName_.empty()) TMp3Loader::Load(*this, mode);
}

}  // namespace varnel::tags
