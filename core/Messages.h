#pragma once

// Every text of a message the user reads, in one catalogue. The tag engine
// and core give failures in English: the tag engine's phrases (tags::TReason),
// core's own (TMessage) and the system's messages, joined by ": " and "; ".
// The command-line tool prints them as they are; the window shows them in
// Chinese, translated here. A text may hold "%1" (and "%2") where a figure or
// a further reason goes.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/Report.h"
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
    OutcomeExported,         // %1 files, %2 the playlist's name
    OutcomePictureExported,  // %1 the image file's name
    CannotOpenAddress,       // followed by the address, to copy
    OutcomeFailed,           // %1 files; follows one of the three above
    FilterHint,
};
inline constexpr std::size_t kMessageCount = static_cast<std::size_t>(TMessage::FilterHint) + 1;

struct TMessageText {
    std::string_view English;
    std::string_view Chinese;
};

constexpr TMessageText MessageText(TMessage message) {
    switch (message) {
        case TMessage::CannotReadPlaylist: return {"cannot read the playlist", "无法读取播放列表"};
        case TMessage::CannotWritePlaylist: return {"cannot write the playlist", "无法写入播放列表"};
        case TMessage::PlaylistNamesNoFile: return {"the playlist names no file", "播放列表中没有文件"};
        case TMessage::TagsEmpty: return {"the tags are empty, not renamed", "标签为空，未重命名"};
        case TMessage::UnsafeName:
            return {"the new name holds a path separator or a control character, not renamed",
                    "新文件名含有路径分隔符或控制字符，未重命名"};
        case TMessage::UnknownError: return {"unknown error", "未知错误"};
        case TMessage::NoPicture: return {"the file holds no picture", "文件中没有图片"};
        case TMessage::ExtensionNotOfPicture:
            return {"the extension does not fit the picture, a %1 image", "文件扩展名与图片不符，该图片是 %1 格式"};
        case TMessage::Id3v1CannotHold:
            return {"the ID3v1 tag cannot hold the new text of %1, left as it is",
                    "ID3v1标签容纳不下 %1 的新文字，未修改"};
        case TMessage::MisreadRepairFirst:
            return {"the text of %1 is read wrong, repair it first (fix-text), not converted",
                    "%1 的文字是乱码，请先修复乱码，未转换"};
        case TMessage::NameNotRepaired:
            return {"the file name is not UTF-8 and no code page reads it right, not renamed",
                    "文件名不是 UTF-8，也没有能正确读出它的编码，未重命名"};
        case TMessage::ChangedSincePreview:
            return {"the tags changed after the preview, not written", "预览之后标签已有变化，未写入"};
        case TMessage::NoChange: return {"nothing to change in the files", "所选文件中没有需要修改的字段"};
        case TMessage::CannotLoadChineseTables:
            return {"cannot load the tables of the Chinese conversion", "无法载入简繁转换的词典"};
        case TMessage::CannotConvertChinese: return {"cannot convert the Chinese text", "无法转换这段中文文字"};
        case TMessage::UnknownLegacyEncoding: return {"unknown legacy encoding", "未知的旧式标签编码"};
        case TMessage::ChangedSincePlan:
            return {"the file changed after the plan was made, not renamed", "文件在列出计划后已改变，未重命名"};
        case TMessage::TakenSincePlan:
            return {"the new name was taken after the plan was made, not renamed",
                    "新文件名在列出计划后已被占用，未重命名"};
        case TMessage::JournalLineDamaged:
            return {"line %1 of the rename journal is damaged, skipped", "重命名记录第 %1 行已损坏，已跳过"};
        case TMessage::RestoreNameTaken:
            return {"the old name is taken by another file, not restored", "原文件名已被其他文件占用，未恢复"};
        case TMessage::RestoreFileGone: return {"the file is gone, not restored", "文件已不存在，未恢复"};
        case TMessage::JournalLineRelative:
            return {"line %1 of the rename journal names a relative path, skipped",
                    "重命名记录第 %1 行的路径不是绝对路径，已跳过"};
        case TMessage::NotAJournal: return {"not a rename journal, left as it is", "不是重命名记录，未改动"};
        case TMessage::JournalUnwritable:
            return {"cannot write the rename journal, nothing was renamed", "无法写入重命名记录，未重命名任何文件"};
        case TMessage::JournalCutShort:
            return {"cannot write the rename journal, not renamed", "无法写入重命名记录，未重命名"};
        case TMessage::RenamedWithoutJournal:
            return {"renamed to %1, which the rename journal does not name", "已重命名为 %1，但重命名记录中没有记下"};
        case TMessage::JournalNotRewritten:
            return {"cannot write the rename journal anew, nothing was restored",
                    "无法重新写入重命名记录，未恢复任何文件"};
        case TMessage::NoHomeFolder:
            return {"no home folder (HOME and XDG_STATE_HOME are not set, the user has none)",
                    "找不到用户主目录（HOME 与 XDG_STATE_HOME 均未设置，用户也没有主目录）"};
        case TMessage::NameDoesNotMatch:
            return {"the file name does not match the mask, tags left alone", "文件名与格式不符，标签未改动"};
        case TMessage::MaskTooCostly:
            return {"the mask repeats placeholders in a way too costly to read in this name, tags left alone",
                    "格式中重复的占位符使这个文件名读不出来，标签未改动"};
        case TMessage::HistoryUnwritable: return {"cannot write the history", "无法写入历史记录"};
        case TMessage::NotAHistoryEntry:
            return {"not an entry of the history, left alone", "不是历史记录的条目，未改动"};
        case TMessage::HistoryLineDamaged:
            return {"line %1 of the history entry is damaged, skipped", "历史记录第 %1 行已损坏，已跳过"};
        case TMessage::HistoryEntryCut:
            return {"the history entry was cut short, what it holds can still be undone",
                    "历史记录条目不完整，其中已有的内容仍可撤销"};
        case TMessage::HistoryValueMissing:
            return {"a value kept in the history is missing or damaged", "历史记录中保存的内容已丢失或损坏"};
        case TMessage::HistoryInUse:
            return {"another command is using the history, try again later", "另一个命令正在使用历史记录，请稍候再试"};
        case TMessage::HistoryRunning: return {"the command is still running", "该命令仍在运行"};
        case TMessage::ChangedSinceCommand:
            return {"the file changed after the command, left as it is", "文件在该命令之后已被改动，未改动"};
        case TMessage::ChangeNotRecorded:
            return {"the command was cut short before its change of the file was kept, left as it is",
                    "该命令在记下此文件的改动前中断，未改动"};
        case TMessage::NoSuchHistoryEntry: return {"no such command in the history", "历史记录中没有这个命令"};
        case TMessage::NothingToUndoInHistory: return {"there is nothing to undo", "没有可以撤销的操作"};
        case TMessage::NothingToRedo: return {"there is nothing to redo", "没有可以重做的操作"};
        case TMessage::HistoryUpdate: return {"update of %1", "更新：%1"};
        case TMessage::HistoryBatch: return {"batch (%1)", "批处理：%1"};
        case TMessage::HistoryBatchPlain: return {"batch", "批处理"};
        case TMessage::HistoryRemoveId3v1: return {"remove ID3v1", "删除ID3v1"};
        case TMessage::HistoryRemoveId3v2: return {"remove ID3v2", "删除ID3v2"};
        case TMessage::HistoryCover: return {"cover", "封面"};
        case TMessage::HistoryNumbers: return {"track numbers", "自动编号"};
        case TMessage::HistoryFixText: return {"text repair", "修复乱码"};
        case TMessage::HistoryTagsFromNames: return {"tags from file names by %1", "从文件名读取标签：%1"};
        case TMessage::HistoryFixTextFields: return {"fix text (%1)", "修复乱码：%1"};
        case TMessage::HistoryConvertChineseFields: return {"convert Chinese to %1 (%2)", "简繁转换（%1）：%2"};
        case TMessage::HistoryFieldsInFiles: return {"%1 in %2 files", "%1，%2 个文件"};
        case TMessage::HistoryFieldsInAFile: return {"%1 in one file", "%1，1 个文件"};
        case TMessage::HistoryRename: return {"rename", "重命名"};
        case TMessage::RedoNameTaken:
            return {"the new name is taken by another file, not renamed again",
                    "新文件名已被其他文件占用，未再次重命名"};
        case TMessage::RedoFileGone: return {"the file is gone, not renamed again", "文件已不存在，未再次重命名"};
        case TMessage::NothingToEdit: return {"no file is checked for editing", "请勾选您想要编辑的Mp3文件"};
        case TMessage::NothingToRename: return {"no file is checked for renaming", "请勾选您想要重命名的Mp3文件"};
        case TMessage::Busy:
            return {"a batch or a rename is running, try again later", "正在批处理或重命名，请稍候再试"};
        case TMessage::AddingTree:
            return {"adding the files of the folders, %1 added so far", "正在添加文件夹中的文件，已添加 %1 个"};
        case TMessage::TreeAddRunning:
            return {"folders are being added, try again later", "正在添加文件夹，请稍候再试"};
        case TMessage::NothingToUndo: return {"there is no rename to undo", "没有可以撤销的重命名"};
        case TMessage::NothingToWrite: return {"no field is ticked to write", "没有勾选要写入的字段"};
        case TMessage::Updating: return {"updating %1/%2, please wait...", "正在更新 %1/%2, 请稍候..."};
        case TMessage::CloseQuestion: return {"do you want to quit?", "您确认要退出吗？"};
        case TMessage::SavedInPlace:
            return {"these files were rewritten in place (their folder allows no new file):",
                    "以下文件已直接改写（所在文件夹不允许新建文件）："};
        case TMessage::MoreLines: return {"... and %1 more", "……以及另外 %1 项"};
        case TMessage::MoreFiles: return {"... and %1 more files", "……以及另外 %1 个文件"};
        case TMessage::Cancelled:
            return {"cancelled after %1 files, these %2 files were not handled",
                    "已取消：已完成 %1 个文件，以下 %2 个文件未处理："};
        case TMessage::SaveQuestion: return {"save the changes to \"%1\"?", "是否保存对“%1”的修改？"};
        case TMessage::Id3v1Cut:
            return {"these files were saved with ID3v1 values cut or with characters lost (\"?\"):",
                    "以下文件已保存，但其ID3v1标签值被截断或有字符丢失（以“?”代替）："};
        case TMessage::Playing: return {"playing %1", "正在试听：%1"};
        case TMessage::CannotPlay: return {"cannot play the file (%1)", "无法试听：%1"};
        case TMessage::StopPlaying: return {"stop playing", "停止试听"};
        case TMessage::NoMediaBackend: return {"no media back end is available", "没有可用的媒体播放组件"};
        case TMessage::NoAudioOutput: return {"no audio output device is available", "没有可用的音频输出设备"};
        case TMessage::PlayerCannotOpen: return {"the file cannot be opened or decoded", "无法打开或解码此文件"};
        case TMessage::PlayerUnknownFormat: return {"the player does not know this format", "播放器不支持此文件的格式"};
        case TMessage::PlayerNoAccess: return {"no permission to read the file", "没有读取此文件的权限"};
        case TMessage::PlayerFailed: return {"the player failed", "播放器出错"};
        case TMessage::ListCounts: return {"%1 files, %2 checked", "共 %1 个文件，已勾选 %2 个"};
        case TMessage::HiddenChecked:
            return {" (%1 checked files hidden by the filter)", "（其中 %1 个已勾选的文件被筛选隐藏）"};
        case TMessage::ShownRows: return {", %1 of %2 shown", "，显示 %1 / %2"};
        case TMessage::OutcomeSaved: return {"saved %1 files", "已保存 %1 个文件"};
        case TMessage::OutcomeRenamed: return {"renamed %1 files", "已重命名 %1 个文件"};
        case TMessage::OutcomeAdded: return {"added %1 files", "已添加 %1 个文件"};
        case TMessage::OutcomeRestored: return {"gave %1 files back their names", "已恢复 %1 个文件的原名"};
        case TMessage::OutcomeExported: return {"exported %1 files to %2", "已将 %1 个文件导出到《%2》"};
        case TMessage::OutcomePictureExported: return {"exported the picture to %1", "已将图片导出到《%1》"};
        case TMessage::CannotOpenAddress:
            return {"no program could open the address, copy it from here:", "没有可以打开此地址的程序，请复制地址："};
        case TMessage::OutcomeFailed: return {", %1 failed", "，%1 个失败"};
        case TMessage::FilterHint:
            return {"filter by title, artist, album or path (pinyin too)", "筛选：歌名、歌手、专辑或路径（可用拼音）"};
    }
    return {};
}
constexpr std::string_view MessageEnglish(TMessage message) { return MessageText(message).English; }
constexpr std::string_view MessageChinese(TMessage message) { return MessageText(message).Chinese; }

// The Chinese of a tag engine phrase.
std::string_view ReasonChinese(tags::TReason reason);

// `text` with "%1", "%2" ... replaced by `figures` in order.
std::string Filled(std::string_view text, std::initializer_list<std::string_view> figures);

// `reason` with each part the catalogue knows put into Chinese: the parts are
// separated by ": " and "; ", and are the phrases above and the system's
// messages for the usual file errors, joined again by the Chinese colon and
// semicolon. A part it does not know is kept as it is, so nothing of a
// reason is ever lost.
std::string ReasonInChinese(std::string_view reason);
// The report with every reason and its Info put into Chinese that way.
TReport ReportInChinese(const TReport& report);

}  // namespace varnel::core
