/*
 * Turns failure and status codes into the words a user reads, in English or Chinese. Two switches
 * hold the pairs of texts, one for core's messages and one for the tag engine's reasons, and a
 * third gives Chinese for chosen errno values. The Cause overloads go the other way: they pack a
 * message and what fills its places into a tags::TCause, still without a language. Worded later
 * picks a language and passes tags::Worded a function that leads back through CodeText into the
 * switches. Apart from constant data nothing is shared, so calls need no particular order.
 */
#include "core/Messages.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace varnel::core {

// The catalogue's texts, one table per kind of code, each Chinese text a
// plain string literal of its table.

TMessageText MessageText(TMessage message) {
    // There is no default case, so a compiler that checks switches over enumerations can point out
    // a TMessage added without its texts. The views returned refer to string literals, which last
    // as long as the program, so a caller may keep them. Both languages of an entry must use the
    // same set of "%1" and "%2", since a cause is built before its language is known.
    switch (message) {
        case TMessage::CannotReadPlaylist: return {"cannot read the playlist", "无法读取播放列表"};
        case TMessage::CannotWritePlaylist: return {"cannot write the playlist", "无法写入播放列表"};
        case TMessage::PlaylistNamesNoFile: return {"the playlist names no file", "播放列表中没有文件"};
        case TMessage::TagsEmpty: return {"the tags are empty, not renamed", "标签为空，未重命名"};
        // A separator inside a new name would make the rename point into another folder, which is
        // why this refusal is worded apart from an empty tag.
        case TMessage::UnsafeName:
            return {"the new name holds a path separator or a control character, not renamed",
                    "新文件名含有路径分隔符或控制字符，未重命名"};
        case TMessage::UnknownError: return {"unknown error", "未知错误"};
        case TMessage::NoPicture: return {"the file holds no picture", "文件中没有图片"};
        case TMessage::ExtensionNotOfPicture:
            return {"the extension does not fit the picture, a %1 image", "文件扩展名与图片不符，该图片是 %1 格式"};
        // Takes a figure for "%1", like the entry below it, so it is built with one of the Cause
        // overloads that has a second argument.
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
        // Unlike its neighbours this tells of a rename that did take place. "%1" therefore gives
        // the path the file now has, as the journal cannot be asked for it.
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
        // Differs from ChangedSinceCommand: there the file no longer is what the command left,
        // here the record of what the command did to the file is lacking.
        case TMessage::ChangeNotRecorded:
            return {"the command was cut short before its change of the file was kept, left as it is",
                    "该命令在记下此文件的改动前中断，未改动"};
        case TMessage::NoSuchHistoryEntry: return {"no such command in the history", "历史记录中没有这个命令"};
        case TMessage::NothingToUndoInHistory: return {"there is nothing to undo", "没有可以撤销的操作"};
        case TMessage::NothingToRedo: return {"there is nothing to redo", "没有可以重做的操作"};
        // From here to HistoryRename the texts are names of commands and pieces of such names, not
        // sentences about a failure, so they carry no advice and no "left as it is".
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
        // "%2" takes a phrase made from one of the next two entries. With the field "title" and 3
        // files that phrase is "title in 3 files", and the English ends in "(title in 3 files)".
        case TMessage::HistoryConvertChineseFields: return {"convert Chinese to %1 (%2)", "简繁转换（%1）：%2"};
        case TMessage::HistoryFieldsInFiles: return {"%1 in %2 files", "%1，%2 个文件"};
        // The single file has an entry of its own because English changes the noun. The count is
        // part of the text here, so only "%1" is to be filled.
        case TMessage::HistoryFieldsInAFile: return {"%1 in one file", "%1，1 个文件"};
        case TMessage::HistoryRename: return {"rename", "重命名"};
        // The counterpart of RestoreNameTaken: an undo gives back the old name, a redo gives the
        // new one again, and either can find its target name occupied.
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
        // The English begins with a space because it continues a line already begun, as in "12
        // files, 5 checked (2 checked files hidden by the filter)". The Chinese uses a full-width
        // bracket, which needs no space before it. Trimming the text would run the English words
        // together.
        case TMessage::HiddenChecked:
            return {" (%1 checked files hidden by the filter)", "（其中 %1 个已勾选的文件被筛选隐藏）"};
        case TMessage::ShownRows: return {", %1 of %2 shown", "，显示 %1 / %2"};
        case TMessage::OutcomeSaved: return {"saved %1 files", "已保存 %1 个文件"};
        case TMessage::OutcomeRenamed: return {"renamed %1 files", "已重命名 %1 个文件"};
        case TMessage::OutcomeAdded: return {"added %1 files", "已添加 %1 个文件"};
        case TMessage::OutcomeRestored: return {"gave %1 files back their names", "已恢复 %1 个文件的原名"};
        case TMessage::OutcomeReloaded: return {"read %1 files again", "已重新读取 %1 个文件"};
        case TMessage::OutcomeExported: return {"exported %1 files to %2", "已将 %1 个文件导出到《%2》"};
        case TMessage::OutcomePictureExported: return {"exported the picture to %1", "已将图片导出到《%1》"};
        case TMessage::CannotOpenAddress:
            return {"no program could open the address, copy it from here:", "没有可以打开此地址的程序，请复制地址："};
        // Also a continuation, hence the leading comma: OutcomeSaved with 8 followed by this with
        // 2 reads "saved 8 files, 2 failed".
        case TMessage::OutcomeFailed: return {", %1 failed", "，%1 个失败"};
        case TMessage::FilterHint:
            return {"filter by title, artist, album or path (pinyin too)", "筛选：歌名、歌手、专辑或路径（可用拼音）"};
    }
    // Reached only by a number that is no enumerator, which the cast in CodeText lets through.
    // Both texts are then empty.
    return {};
}

// Only the Chinese is kept here. The English comes from the engine's own phrase, so a change of
// wording there shows up here by itself, while the Chinese has to be brought into line by hand,
// its "%1" included.
TMessageText ReasonText(tags::TReason reason) {
    using tags::TReason;
    // Fetched before the switch so that each case can pair it with its Chinese. A reason without a
    // case loses this English too, as the function then returns two empty texts.
    const std::string_view english = tags::ReasonPhrase(reason);
    switch (reason) {
        case TReason::CannotOpenForWriting: return {english, "无法打开文件进行写入"};
        case TReason::CannotCreateTemporary: return {english, "无法在文件夹中创建临时文件"};
        case TReason::CannotRead: return {english, "无法读取文件"};
        case TReason::CannotWrite: return {english, "无法写入文件"};
        case TReason::CannotCopyAudio: return {english, "无法复制音频数据"};
        case TReason::CannotFlush: return {english, "无法将文件写入磁盘"};
        case TReason::CannotSetLength: return {english, "无法设置文件长度"};
        case TReason::CannotMakeRoom: return {english, "无法为新标签腾出空间"};
        case TReason::CannotReadStatus: return {english, "无法读取文件状态"};
        case TReason::CannotGiveOwner: return {english, "无法让新文件沿用原文件的所有者"};
        case TReason::CannotGiveGroup: return {english, "无法让新文件沿用原文件的用户组"};
        case TReason::CannotGivePermissions: return {english, "无法让新文件沿用原文件的权限"};
        case TReason::CannotCopyAttributes: return {english, "无法复制文件的扩展属性"};
        case TReason::CannotReplace: return {english, "无法替换文件"};
        case TReason::CannotName: return {english, "无法为新文件命名"};
        case TReason::CannotFind: return {english, "找不到文件"};
        case TReason::KeepsBeingReplaced: return {english, "文件不断被其他程序替换"};
        case TReason::NotRegularFile: return {english, "不是普通文件"};
        case TReason::NoMpegFrame: return {english, "未找到MPEG音频帧"};
        case TReason::NotMp3: return {english, "不是MP3文件"};
        case TReason::NotRestored: return {english, "文件未能恢复原状"};
        case TReason::GotShorter: return {english, "写入期间文件被截短"};
        case TReason::NoFile: return {english, "记录没有对应的文件"};
        case TReason::ChangedMeanwhile: return {english, "文件在读取后已被其他程序修改"};
        // The limit follows from the ID3v2 header: its size is four bytes of 7 used bits each, 28
        // bits in all, and 2^28 bytes are 256 MiB.
        case TReason::TagTooLarge:
            return {english, "新的ID3v2标签将有 %1 字节，超出其大小字段所能表示的上限（256 MiB）"};
        // "%1" stands first here: the cause that goes there is read before the bracketed remark on
        // the rewriting in place.
        case TReason::RewrittenInPlace: return {english, "%1（无法整体替换文件，已改为原地重写，文件可能已损坏）"};
        case TReason::NotJpegOrPng: return {english, "图片既不是JPEG也不是PNG格式"};
        case TReason::ImageTooLarge: return {english, "图片大于16 MB"};
        case TReason::JpegCutShort: return {english, "JPEG图片不完整（在结束标记之前就已结束）"};
        case TReason::JpegMarkersDamaged: return {english, "JPEG图片已损坏（标记段不连贯）"};
        case TReason::JpegNoFrameSize: return {english, "JPEG图片没有给出宽度和高度的帧头"};
        case TReason::PngCutShort: return {english, "PNG图片不完整（在结束块之前就已结束）"};
        case TReason::PngNoHeader: return {english, "PNG图片开头没有给出宽度和高度的头块"};
        case TReason::PngChunkChecksum: return {english, "PNG图片已损坏（%1 块的CRC校验不符）"};
        case TReason::PngChunksDamaged: return {english, "PNG图片已损坏（某个块的长度或名称无效）"};
        case TReason::UnknownFormat: return {english, "文件内容不属于本程序能读取的音频格式"};
        case TReason::FormatDamaged: return {english, "%1 文件已损坏或不完整（无法读取其标签或音频流头）"};
        case TReason::CannotSaveTags: return {english, "无法将标签写入 %1 文件"};
        case TReason::FieldNotHeld: return {english, "为 %1 文件无法容纳的字段给出了值"};
    }
    return {};
}

// The errors of the file system the window shows in Chinese, by number. The
// English of every errno value is the system's.
std::string_view ErrnoChinese(int error) {
    // The labels are macros for plain numbers, so two names that share a value on a platform, as
    // EAGAIN and EWOULDBLOCK do on Linux, cannot both be given a case.
    switch (error) {
        case EACCES: return "权限不够";
        case EPERM: return "不允许的操作";
        case ENOENT: return "没有那个文件或目录";
        case ENOSPC: return "设备上没有空间";
        case EDQUOT: return "超出磁盘配额";
        case EROFS: return "只读文件系统";
        case EFBIG: return "文件过大";
        case EIO: return "输入/输出错误";
        case EISDIR: return "是一个目录";
        case ENOTDIR: return "不是目录";
        case EEXIST: return "文件已存在";
        case ENAMETOOLONG: return "文件名过长";
        case EBUSY: return "设备或资源忙";
        case EXDEV: return "无效的跨设备链接";
        case ELOOP: return "符号链接的层数过多";
        case EMFILE: return "打开的文件过多";
        case ENXIO: return "没有那个设备或地址";
        case EINVAL: return "无效的参数";
        // "Text file" is the traditional errno term for a program file that is being executed, not
        // for a document.
        case ETXTBSY: return "文本文件忙";
        // The empty view is a signal, not a text to show: CodeText tests for it and uses the
        // system's message instead.
        default: return {};
    }
}

namespace {

// The generic category reads the number as a POSIX errno value. The wording belongs to the system,
// so nothing should compare against it.
std::string SystemMessage(int error) { return std::error_code(error, std::generic_category()).message(); }

// The kind decides what the bare number means: the same code 3 is a different text as an engine
// reason, a core message or an errno value. The casts undo the packing done where the cause was
// built.
std::string CodeText(tags::TCodeKind kind, int code, TLanguage language) {
    const auto pick = [language](const TMessageText& text) {
        return std::string(language == TLanguage::English ? text.English : text.Chinese);
    };
    switch (kind) {
        case tags::TCodeKind::Engine: return pick(ReasonText(static_cast<tags::TReason>(code)));
        case tags::TCodeKind::Message: return pick(MessageText(static_cast<TMessage>(code)));
        case tags::TCodeKind::Errno: {
            const std::string_view chinese = ErrnoChinese(code);
            // In Chinese, ENOENT gives the table's text, while EPIPE, which the table lacks, gives
            // the system's message. English goes to the system's message for both.
            return language == TLanguage::Chinese && !chinese.empty() ? std::string(chinese) : SystemMessage(code);
        }
        // This kind has no text to look up by number, so it ends in the empty string below.
        case tags::TCodeKind::Text: break;
    }
    return {};
}

// These two fix the language so that CodeText fits the two-argument form a tags::TWording is
// given. Being plain functions without captured state, they can be named in the constexpr objects
// in Worded.
std::string EnglishCodeText(tags::TCodeKind kind, int code) { return CodeText(kind, code, TLanguage::English); }
std::string ChineseCodeText(tags::TCodeKind kind, int code) { return CodeText(kind, code, TLanguage::Chinese); }

}  // namespace

// The enumerator is stored as its number, which shifts when another is inserted before it. The
// kind must stay Message, or CodeText would look the number up in another table.
tags::TCause Cause(TMessage message) { return tags::TCause(tags::TCodeKind::Message, static_cast<int>(message)); }

// Wrapping the figure as a cause makes the call below choose the overload that takes an inner
// cause, not this one again.
tags::TCause Cause(TMessage message, std::string figure) {
    return Cause(message, tags::TCause::Verbatim(std::move(figure)));
}

// The order matters: `first` is for "%1" and `second` for "%2". ListCounts with "12" and "5" is
// worded "12 files, 5 checked".
tags::TCause Cause(TMessage message, std::string first, std::string second) {
    return tags::TCause(tags::TCodeKind::Message, static_cast<int>(message),
                        {tags::TCause::Verbatim(std::move(first)), tags::TCause::Verbatim(std::move(second))});
}

// The inner cause stays a code, so it is worded in the same language as the outer one. CannotPlay
// around PlayerNoAccess gives "cannot play the file (no permission to read the file)" in English,
// and both halves in Chinese for the window.
tags::TCause Cause(TMessage message, tags::TCause inner) {
    return tags::TCause(tags::TCodeKind::Message, static_cast<int>(message), {std::move(inner)});
}

// The language selects the lookup function and the joining marks together, so words and
// punctuation cannot come from different languages. The Chinese marks are full-width and thus have
// no space after them.
std::string Worded(const tags::TCause& cause, TLanguage language) {
    static constexpr tags::TWording kEnglish{EnglishCodeText, ": ", "; "};
    static constexpr tags::TWording kChinese{ChineseCodeText, "：", "；"};
    return tags::Worded(cause, language == TLanguage::English ? kEnglish : kChinese);
}

// The English is made in a statement of its own, before `cause` is moved from. Written inside the
// call below, it could read a cause whose content is already gone, since the order in which
// arguments are evaluated is not fixed.
tags::EMp3Error Failure(std::string path, tags::TCause cause) {
    std::string english = English(cause);
    return tags::EMp3Error(std::move(path), std::move(cause), english);
}

}  // namespace varnel::core
