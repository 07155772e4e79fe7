#pragma once

// Every text of a message the user reads, in one catalogue: per code (the
// tag engine's reasons, core's messages below, the errno values), its English
// and its Chinese. Failures travel as codes (tags::TCause) to the edge, where
// they are worded: the command-line tool in English, the window in Chinese.
// A text may hold "%1" (and "%2") where a figure or a further cause goes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tags/Mp3Classes.h"
#include "tags/Reasons.h"

namespace varnel::core {

enum class TMessage : std::uint8_t {
    // Reasons of core's own failures.
    CannotReadPlaylist,
    CannotWritePlaylist,
    PlaylistNamesNoFile,
    TagsEmpty,
    UnsafeName,
    UnknownError,
    NoPicture,
    ExtensionNotOfPicture,  // %1 the picture's kind ("JPEG")
    UnknownLegacyEncoding,
    // Of the field change commands (repair, Chinese conversion).
    Id3v1CannotHold,
    MisreadRepairFirst,  // %1 the field
    NameNotRepaired,
    ChangedSincePreview,
    NoChange,
    CannotLoadChineseTables,
    CannotConvertChinese,
    ChangedSincePlan,
    TakenSincePlan,
    JournalLineDamaged,  // %1 the line's number
    RestoreNameTaken,
    RestoreFileGone,
    JournalLineRelative,  // %1 the line's number
    NotAJournal,
    JournalUnwritable,      // the run refused before any file moved
    JournalCutShort,        // the run stopped at a file whose line could not be written
    RenamedWithoutJournal,  // %1 the new path
    JournalNotRewritten,    // the undo refused before any file moved
    NoHomeFolder,
    NameDoesNotMatch,
    MaskTooCostly,
    // Of the history of commands.
    HistoryUnwritable,
    NotAHistoryEntry,
    HistoryLineDamaged,  // %1 the line's number
    HistoryEntryCut,
    HistoryValueMissing,
    HistoryInUse,
    HistoryRunning,
    ChangedSinceCommand,
    ChangeNotRecorded,
    NoSuchHistoryEntry,
    NothingToUndoInHistory,
    NothingToRedo,
    // The words of the commands in the history.
    HistoryUpdate,  // %1 the file's name
    HistoryBatch,   // %1 what it did
    HistoryBatchPlain,
    HistoryRemoveId3v1,
    HistoryRemoveId3v2,
    HistoryCover,
    HistoryNumbers,
    HistoryFixText,
    HistoryTagsFromNames,         // %1 the mask
    HistoryFixTextFields,         // %1 the fields and files
    HistoryConvertChineseFields,  // %1 the target, %2 the fields and files
    HistoryFieldsInFiles,         // %1 the fields, %2 how many files
    HistoryFieldsInAFile,         // %1 the fields
    HistoryRename,
    RedoNameTaken,
    RedoFileGone,
    // A command's report Info.
    NothingToEdit,
    NothingToRename,
    Busy,
    NothingToUndo,
    NothingToWrite,  // a batch with no field ticked
    // The window's own.
    AddingTree,      // %1 files added so far
    TreeAddRunning,  // a second tree add while one runs
    Updating,        // %1 rows done of %2
    CloseQuestion,
    SavedInPlace,  // followed by the files, one a line
    MoreLines,     // %1 lines not shown
    MoreFiles,     // %1 files not shown
    Cancelled,     // %1 rows done, %2 files not reached; followed by the files, one a line
    SaveQuestion,  // %1 the file's name
    Id3v1Cut,      // followed by the files, one a line
    // Preview playback.
    Playing,         // %1 the file's name
    CannotPlay,      // %1 the reason
    StopPlaying,     // the command's tip while a file plays
    NoMediaBackend,  // the reason when no player could be made
    NoAudioOutput,   // the reason when the system has no audio output
    // Why the player could not play a file, by the kind of its error.
    PlayerCannotOpen,
    PlayerUnknownFormat,
    PlayerNoAccess,
    PlayerFailed,
    // The window's status bar.
    ListCounts,              // %1 rows, %2 checked
    HiddenChecked,           // %1 checked rows hidden by the filter
    ShownRows,               // %1 rows the filter shows of %2
    OutcomeSaved,            // %1 files
    OutcomeRenamed,          // %1 files
    OutcomeAdded,            // %1 files
    OutcomeRestored,         // %1 files given back their names by the undo
    OutcomeReloaded,         // %1 files read again from the disk
    OutcomeExported,         // %1 files, %2 the playlist's name
    OutcomePictureExported,  // %1 the image file's name
    CannotOpenAddress,       // followed by the address, to copy
    OutcomeFailed,           // %1 files; follows one of the counts above
    FilterHint,
};
inline constexpr std::size_t kMessageCount = static_cast<std::size_t>(TMessage::FilterHint) + 1;

struct TMessageText {
    std::string_view English;
    std::string_view Chinese;
};

enum class TLanguage : std::uint8_t { English, Chinese };

// The texts of a message and of a reason of the tag engine. The English of
// an errno value is the system's; its Chinese the catalogue's for the errors
// the window shows (empty for the others, which keep their English).
TMessageText MessageText(TMessage message);
TMessageText ReasonText(tags::TReason reason);
std::string_view ErrnoChinese(int error);
inline std::string_view MessageEnglish(TMessage message) { return MessageText(message).English; }
inline std::string_view MessageChinese(TMessage message) { return MessageText(message).Chinese; }

using TCause = tags::TCause;

// A cause of core's message, with the figures or further causes of its
// "%1" and "%2".
tags::TCause Cause(TMessage message);
tags::TCause Cause(TMessage message, std::string figure);
tags::TCause Cause(TMessage message, std::string first, std::string second);
tags::TCause Cause(TMessage message, tags::TCause inner);

// The words of a cause: the catalogue's text of each code, its places
// filled, the parts joined by ": " and "; " (in Chinese "：" and "；").
std::string Worded(const tags::TCause& cause, TLanguage language);
inline std::string English(const tags::TCause& cause) { return Worded(cause, TLanguage::English); }

using tags::Filled;

// The tag engine's exception for a cause that holds core's messages, with
// their English in what().
tags::EMp3Error Failure(std::string path, tags::TCause cause);

}  // namespace varnel::core
