#pragma once

// Why a failure happened, as codes: a TCause is a chain of parts, each a code
// (the engine's TReason, core's message, an errno value) with the arguments
// of its "%1" and "%2", or a text kept as it is (a path, a library's words).
// The words are chosen only where the cause reaches the user: core's message
// catalogue words a chain in English or Chinese; the engine words its own
// codes in English for what(). A new reason of the engine goes into the list
// below, never into a throw as a literal.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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
    UnknownFormat,
    FormatDamaged,   // %1: the format's name
    CannotSaveTags,  // %1: the format's name
    FieldNotHeld,    // %1: the format's name
};
inline constexpr std::size_t kReasonCount = static_cast<std::size_t>(TReason::FieldNotHeld) + 1;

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
        case TReason::UnknownFormat: return "the content is not of an audio format this program reads";
        case TReason::FormatDamaged:
            return "the %1 file is damaged or cut short (its tags or stream headers cannot be read)";
        case TReason::CannotSaveTags: return "the tags could not be written into the %1 file";
        case TReason::FieldNotHeld: return "a value was given for a field that a %1 file cannot hold";
    }
    return {};
}

// What kind of code a part of a cause holds.
enum class TCodeKind : std::uint8_t {
    Engine,   // a TReason
    Message,  // a message of core's catalogue (core::TMessage)
    Errno,    // an errno value
    Text,     // no code: a text kept as it is
};

class TCause;

struct TCausePart {
    enum class TJoin : std::uint8_t {
        Because,  // what follows is the cause of what comes before (": ")
        Also,     // a second finding ("; ")
    };
    TCodeKind Kind = TCodeKind::Text;
    int Code = 0;
    std::string Text;             // the text of a Text part
    std::vector<TCause> Args;     // what goes in place of "%1", "%2" ...
    TJoin Join = TJoin::Because;  // how the part follows the one before it
    bool operator==(const TCausePart&) const = default;
};

class TCause {
public:
    TCause() = default;
    explicit TCause(TReason reason) : TCause(TCodeKind::Engine, static_cast<int>(reason)) {}
    // A reason whose "%1" is a figure, or a further cause.
    TCause(TReason reason, std::string figure);
    TCause(TReason reason, TCause inner);
    TCause(TCodeKind kind, int code, std::vector<TCause> args = {});
    static TCause Errno(int error) { return TCause(TCodeKind::Errno, error); }
    static TCause Verbatim(std::string text);

    // This cause, followed by what caused it ("A: B") or by a second finding
    // ("A; B").
    TCause& Because(TCause cause) { return Append(std::move(cause), TCausePart::TJoin::Because); }
    TCause& Also(TCause finding) { return Append(std::move(finding), TCausePart::TJoin::Also); }

    bool Empty() const { return Parts_.empty(); }
    const std::vector<TCausePart>& Parts() const { return Parts_; }
    bool operator==(const TCause&) const = default;

private:
    TCause& Append(TCause more, TCausePart::TJoin join);
    std::vector<TCausePart> Parts_;
};

// How one language words a cause: the text of a code, with its "%1" and "%2"
// still in, and the two joins.
struct TWording {
    std::string (*CodeText)(TCodeKind kind, int code);
    std::string_view Because;
    std::string_view Also;
};
std::string Worded(const TCause& cause, const TWording& wording);

// The engine's own codes in English (a Message part has no words here: core
// words those). What what() of the engine's exceptions says.
std::string EngineEnglish(const TCause& cause);

// `text` with each "%1", "%2" ... replaced by the figure of that number; a
// mark without a figure is kept.
std::string Filled(std::string_view text, std::span<const std::string_view> figures);
inline std::string Filled(std::string_view text, std::initializer_list<std::string_view> figures) {
    return Filled(text, std::span<const std::string_view>(figures.begin(), figures.size()));
}

// A system call of the engine failed: the step it was taking and the errno.
// what() is "STEP: SYSTEM MESSAGE".
class ESystemFailure : public std::system_error {
public:
    ESystemFailure(TReason step, int error);
    TReason Step() const noexcept { return Step_; }
    TCause Cause() const { return TCause(Step_).Because(TCause::Errno(code().value())); }

private:
    TReason Step_;
};

}  // namespace varnel::tags
