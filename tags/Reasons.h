#pragma once

// Every phrase the tag engine gives as the reason of a failure, in English.
// A reason is one phrase or several joined by ": " (a phrase and the system's
// message) and "; " (two findings). core's message catalogue holds the Chinese
// of each phrase, and its test walks this list: a new reason goes here, never
// into a throw as a literal.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnel::tags {

enum class TReason : std::uint8_t {
    CannotOpenForWriting,
    CannotCreateTemporary,
    CannotRead,
    CannotWrite,
    CannotCopyAudio,
    CannotFlush,
    CannotSetLength,
    CannotMakeRoom,
    CannotReadStatus,
    CannotGiveOwner,
    CannotGiveGroup,
    CannotGivePermissions,
    CannotCopyAttributes,
    CannotReplace,
    CannotName,
    CannotFind,
    KeepsBeingReplaced,
    NotRegularFile,
    NoMpegFrame,
    NotMp3,
    NotRestored,
    GotShorter,
    NoFile,
    ChangedMeanwhile,
    TagTooLarge,       // %1: the tag's length in bytes
    RewrittenInPlace,  // %1: the reason the rewrite in place failed
    NotJpegOrPng,
    ImageTooLarge,
    JpegCutShort,
    JpegMarkersDamaged,
    JpegNoFrameSize,
    PngCutShort,
    PngNoHeader,
    PngChunkChecksum,  // %1: the chunk's name
    PngChunksDamaged,
};
inline constexpr std::size_t kReasonCount = static_cast<std::size_t>(TReason::PngChunksDamaged) + 1;

// A phrase holds "%1" where the thrower puts a figure or a further reason.
constexpr std::string_view ReasonPhrase(TReason reason) {
    switch (reason) {
        case TReason::CannotOpenForWriting: return "cannot open the file for writing";
        case TReason::CannotCreateTemporary: return "cannot create a temporary file in the folder";
        case TReason::CannotRead: return "cannot read the file";
        case TReason::CannotWrite: return "cannot write the file";
        case TReason::CannotCopyAudio: return "cannot copy the audio";
        case TReason::CannotFlush: return "cannot flush the file to disk";
        case TReason::CannotSetLength: return "cannot set the length of the file";
        case TReason::CannotMakeRoom: return "cannot make room for the new tag";
        case TReason::CannotReadStatus: return "cannot read the file's status";
        case TReason::CannotGiveOwner: return "cannot give the new file the original's owner";
        case TReason::CannotGiveGroup: return "cannot give the new file the original's group";
        case TReason::CannotGivePermissions: return "cannot give the new file the original's permissions";
        case TReason::CannotCopyAttributes: return "cannot copy the file's extended attributes";
        case TReason::CannotReplace: return "cannot replace the file";
        case TReason::CannotName: return "cannot give the new file a name";
        case TReason::CannotFind: return "cannot find the file";
        case TReason::KeepsBeingReplaced: return "the file keeps being replaced by another program";
        case TReason::NotRegularFile: return "not a regular file";
        case TReason::NoMpegFrame: return "no MPEG audio frame found";
        case TReason::NotMp3: return "not an MP3 file";
        case TReason::NotRestored: return "the file could not be restored";
        case TReason::GotShorter: return "the file got shorter during the write";
        case TReason::NoFile: return "the record has no file";
        case TReason::ChangedMeanwhile: return "the file was changed by another program after it was read";
        case TReason::TagTooLarge:
            return "the new ID3v2 tag would be %1 bytes long, more than its size field can describe (256 MiB)";
        case TReason::RewrittenInPlace:
            return "%1 (the file could not be replaced as a whole, so it was being rewritten in place and may be "
                   "damaged)";
        case TReason::NotJpegOrPng: return "the image is neither JPEG nor PNG";
        case TReason::ImageTooLarge: return "the image is larger than 16 MB";
        case TReason::JpegCutShort: return "the JPEG image is cut short (it ends before its end marker)";
        case TReason::JpegMarkersDamaged: return "the JPEG image is damaged (its marker segments do not follow on)";
        case TReason::JpegNoFrameSize: return "the JPEG image has no frame header with a width and height";
        case TReason::PngCutShort: return "the PNG image is cut short (it ends before its end chunk)";
        case TReason::PngNoHeader: return "the PNG image does not start with a header chunk giving a width and height";
        case TReason::PngChunkChecksum: return "the PNG image is damaged (the CRC of its %1 chunk does not check)";
        case TReason::PngChunksDamaged: return "the PNG image is damaged (a chunk's length or name is not valid)";
    }
    return {};
}

inline std::string ReasonText(TReason reason) { return std::string(ReasonPhrase(reason)); }
// The phrase with its "%1" replaced by `detail`.
std::string ReasonWith(TReason reason, std::string_view detail);

}  // namespace varnel::tags
