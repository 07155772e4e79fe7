/*
 * Translates the English reasons of a report into Chinese. ReasonInChinese cuts a reason at ": "
 * and "; " and hands each piece to PartInChinese, which looks it up in the Phrases table and then
 * tries two patterns that a plain look-up cannot cover. A piece that nothing matches stays as it
 * is, so an unknown reason is still shown. ReportInChinese does this for each item of a report.
 */
#include "core/ReasonText.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace varnel::core {

namespace {

using TTable = std::unordered_map<std::string, std::string>;

// Built once, at the first call, and only read afterwards. A key must equal the whole piece, so a
// phrase containing ": " or "; " would never be found: the reason is cut there before the look-up.
const TTable& Phrases() {
    static const TTable table = [] {
        TTable t = {
            {"cannot open the file for writing", "无法打开文件进行写入"},
            {"cannot create a temporary file in the folder", "无法在文件夹中创建临时文件"},
            {"cannot read the file", "无法读取文件"},
            {"cannot write the file", "无法写入文件"},
            {"cannot copy the audio", "无法复制音频数据"},
            {"cannot flush the file to disk", "无法将文件写入磁盘"},
            {"cannot set the length of the file", "无法设置文件长度"},
            {"cannot make room for the new tag", "无法为新标签腾出空间"},
            {"cannot read the file's status", "无法读取文件状态"},
            {"cannot give the new file the original's owner", "无法让新文件沿用原文件的所有者"},
            {"cannot give the new file the original's group", "无法让新文件沿用原文件的用户组"},
            {"cannot give the new file the original's permissions", "无法让新文件沿用原文件的权限"},
            {"cannot copy the file's extended attributes", "无法复制文件的扩展属性"},
            {"cannot replace the file", "无法替换文件"},
            {"cannot give the new file a name", "无法为新文件命名"},
            {"cannot find the file", "找不到文件"},
            {"the tags are empty, not renamed", "标签为空，未重命名"},
            {"the new name holds a path separator or a control character, not renamed",
             "新文件名含有路径分隔符或控制字符, 未重命名"},
            {"cannot read the playlist", "无法读取播放列表"},
            {"cannot write the playlist", "无法写入播放列表"},
            {"the playlist names no file", "播放列表中没有文件"},
            {"not a regular file", "不是普通文件"},
            {"no MPEG audio frame found", "未找到MPEG音频帧"},
            {"not an MP3 file", "不是MP3文件"},
            {"the file could not be restored", "文件未能恢复原状"},
            {"the file got shorter during the write", "写入期间文件被截短"},
            {"the record has no file", "记录没有对应的文件"},
            {"the file was changed by another program after it was read", "文件在读取后已被其他程序修改"},
            {"the file keeps being replaced by another program", "文件不断被其他程序替换"},
        };
        // The system's messages, as this system words them.
        const std::pair<int, const char*> errors[] = {
            {EACCES, "权限不够"},
            {EPERM, "不允许的操作"},
            {ENOENT, "没有那个文件或目录"},
            {ENOSPC, "设备上没有空间"},
            {EDQUOT, "超出磁盘配额"},
            {EROFS, "只读文件系统"},
            {EFBIG, "文件过大"},
            {EIO, "输入/输出错误"},
            {EISDIR, "是一个目录"},
            {ENOTDIR, "不是目录"},
            {EEXIST, "文件已存在"},
            {ENAMETOOLONG, "文件名过长"},
            {EBUSY, "设备或资源忙"},
            {EXDEV, "无效的跨设备链接"},
            {ELOOP, "符号链接的层数过多"},
            {EMFILE, "打开的文件过多"},
            {ENXIO, "没有那个设备或地址"},
            {EINVAL, "无效的参数"},
            {ETXTBSY, "文本文件忙"},
        };
        // The keys come from the running system rather than from fixed English, so they match what
        // error_code::message() gives elsewhere in the same wording. emplace keeps the entry
        // already there if two codes share a message.
        for (const auto& [code, text] : errors) t.emplace(std::error_code(code, std::generic_category()).message(), text);
        return t;
    }();
    return table;
}

// The parts that carry a figure or a remark of their own.
std::string PartInChinese(std::string_view part) {
    if (const auto found = Phrases().find(std::string(part)); found != Phrases().end()) return found->second;
    constexpr std::string_view kDamaged =
        " (the file could not be replaced as a whole, so it was being rewritten in place and may be damaged)";
    // The remark is cut off and the text before it translated by a second call, so that it can
    // follow any phrase. The strict comparison of sizes means that something is left to translate.
    if (part.size() > kDamaged.size() && part.substr(part.size() - kDamaged.size()) == kDamaged)
        return PartInChinese(part.substr(0, part.size() - kDamaged.size())) +
               " (无法整体替换文件, 已改为原地重写, 文件可能已损坏)";
    constexpr std::string_view kTagPrefix = "the new ID3v2 tag would be ";
    constexpr std::string_view kTagSuffix = " bytes long, more than its size field can describe (256 MiB)";
    // The size must exceed both fixed texts together, so that they cannot overlap and at least one
    // character lies between them. That middle is copied as it stands: "300000000" in the English
    // gives "300000000" in the Chinese.
    if (part.size() > kTagPrefix.size() + kTagSuffix.size() && part.substr(0, kTagPrefix.size()) == kTagPrefix &&
        part.substr(part.size() - kTagSuffix.size()) == kTagSuffix) {
        const std::string_view bytes =
            part.substr(kTagPrefix.size(), part.size() - kTagPrefix.size() - kTagSuffix.size());
        return "新的ID3v2标签将有 " + std::string(bytes) + " 字节, 超出其大小字段所能表示的上限 (256 MiB)";
    }
    return std::string(part);
}

}  // namespace

std::string ReasonInChinese(std::string_view reason) {
    std::string out;
    while (!reason.empty()) {
        const std::size_t colon = reason.find(": ");
        const std::size_t semicolon = reason.find("; ");
        // npos is the largest value, so min picks whichever separator comes first and gives npos
        // only when neither is left. "cannot read the file: " followed by the system's message is
        // thus translated as two pieces, with the ": " put back between them.
        const std::size_t cut = std::min(colon, semicolon);
        out += PartInChinese(reason.substr(0, cut));
        // Must come before remove_prefix: npos + 2 would wrap round to 1.
        if (cut == std::string_view::npos) break;
        out += cut == colon ? ": " : "; ";
        // Both separators are two bytes long. If one ends the reason, nothing is left and the loop
        // stops with it already copied.
        reason.remove_prefix(cut + 2);
    }
    return out;
}

TReport ReportInChinese(const TReport& report) {
    TReport chinese;
    // Only the reason is translated; the path goes over unchanged and the items keep their order.
    for (const TReportItem& item : report.Items()) chinese.Add(item.Path, ReasonInChinese(item.Reason));
    // Info and the list of files saved in place are not reasons, but they have to be carried over
    // or the Chinese report would lack them.
    chinese.Info = report.Info;
    for (const std::string& path : report.SavedInPlace()) chinese.AddSavedInPlace(path);
    return chinese;
}

}  // namespace varnel::core
