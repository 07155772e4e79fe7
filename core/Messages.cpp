#include "core/Messages.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnel::core {

std::string_view ReasonChinese(tags::TReason reason) {
    using tags::TReason;
    switch (reason) {
        case TReason::CannotOpenForWriting: return "无法打开文件进行写入";
        case TReason::CannotCreateTemporary: return "无法在文件夹中创建临时文件";
        case TReason::CannotRead: return "无法读取文件";
        case TReason::CannotWrite: return "无法写入文件";
        case TReason::CannotCopyAudio: return "无法复制音频数据";
        case TReason::CannotFlush: return "无法将文件写入磁盘";
        case TReason::CannotSetLength: return "无法设置文件长度";
        case TReason::CannotMakeRoom: return "无法为新标签腾出空间";
        case TReason::CannotReadStatus: return "无法读取文件状态";
        case TReason::CannotGiveOwner: return "无法让新文件沿用原文件的所有者";
        case TReason::CannotGiveGroup: return "无法让新文件沿用原文件的用户组";
        case TReason::CannotGivePermissions: return "无法让新文件沿用原文件的权限";
        case TReason::CannotCopyAttributes: return "无法复制文件的扩展属性";
        case TReason::CannotReplace: return "无法替换文件";
        case TReason::CannotName: return "无法为新文件命名";
        case TReason::CannotFind: return "找不到文件";
        case TReason::KeepsBeingReplaced: return "文件不断被其他程序替换";
        case TReason::NotRegularFile: return "不是普通文件";
        case TReason::NoMpegFrame: return "未找到MPEG音频帧";
        case TReason::NotMp3: return "不是MP3文件";
        case TReason::NotRestored: return "文件未能恢复原状";
        case TReason::GotShorter: return "写入期间文件被截短";
        case TReason::NoFile: return "记录没有对应的文件";
        case TReason::ChangedMeanwhile: return "文件在读取后已被其他程序修改";
        case TReason::TagTooLarge: return "新的ID3v2标签将有 %1 字节，超出其大小字段所能表示的上限（256 MiB）";
        case TReason::RewrittenInPlace: return "%1（无法整体替换文件，已改为原地重写，文件可能已损坏）";
        case TReason::NotJpegOrPng: return "图片既不是JPEG也不是PNG格式";
        case TReason::ImageTooLarge: return "图片大于16 MB";
        case TReason::JpegCutShort: return "JPEG图片不完整（在结束标记之前就已结束）";
        case TReason::JpegMarkersDamaged: return "JPEG图片已损坏（标记段不连贯）";
        case TReason::JpegNoFrameSize: return "JPEG图片没有给出宽度和高度的帧头";
        case TReason::PngCutShort: return "PNG图片不完整（在结束块之前就已结束）";
        case TReason::PngNoHeader: return "PNG图片开头没有给出宽度和高度的头块";
        case TReason::PngChunkChecksum: return "PNG图片已损坏（%1 块的CRC校验不符）";
        case TReason::PngChunksDamaged: return "PNG图片已损坏（某个块的长度或名称无效）";
    }
    return {};
}

std::string Filled(std::string_view text, std::initializer_list<std::string_view> figures) {
    std::string out(text);
    char mark = '1';
    for (const std::string_view figure : figures) {
        const std::string placeholder{'%', mark++};
        if (const std::size_t at = out.find(placeholder); at != std::string::npos) out.replace(at, 2, figure);
    }
    return out;
}

namespace {

// A text with one "%1": what comes before and after it.
struct TPattern {
    std::string Prefix;
    std::string Suffix;
    std::string_view Chinese;
};

struct TCatalogue {
    std::unordered_map<std::string, std::string_view> Exact;
    std::vector<TPattern> Patterns;

    void Add(std::string_view english, std::string_view chinese) {
        const std::size_t at = english.find("%1");
        if (at == std::string_view::npos)
            Exact.emplace(english, chinese);
        else if (english.find("%2") == std::string_view::npos)
            Patterns.push_back({std::string(english.substr(0, at)), std::string(english.substr(at + 2)), chinese});
    }
};

const TCatalogue& Catalogue() {
    static const TCatalogue catalogue = [] {
        TCatalogue c;
        for (std::size_t i = 0; i < tags::kReasonCount; ++i) {
            const auto reason = static_cast<tags::TReason>(i);
            c.Add(tags::ReasonPhrase(reason), ReasonChinese(reason));
        }
        for (std::size_t i = 0; i < kMessageCount; ++i) {
            const TMessageText text = MessageText(static_cast<TMessage>(i));
            c.Add(text.English, text.Chinese);
        }
        // The system's messages, as this system words them.
        const std::pair<int, std::string_view> errors[] = {
            {EACCES, "权限不够"},       {EPERM, "不允许的操作"},       {ENOENT, "没有那个文件或目录"},
            {ENOSPC, "设备上没有空间"}, {EDQUOT, "超出磁盘配额"},      {EROFS, "只读文件系统"},
            {EFBIG, "文件过大"},        {EIO, "输入/输出错误"},        {EISDIR, "是一个目录"},
            {ENOTDIR, "不是目录"},      {EEXIST, "文件已存在"},        {ENAMETOOLONG, "文件名过长"},
            {EBUSY, "设备或资源忙"},    {EXDEV, "无效的跨设备链接"},   {ELOOP, "符号链接的层数过多"},
            {EMFILE, "打开的文件过多"}, {ENXIO, "没有那个设备或地址"}, {EINVAL, "无效的参数"},
            {ETXTBSY, "文本文件忙"},
        };
        for (const auto& [code, text] : errors) c.Add(std::error_code(code, std::generic_category()).message(), text);
        return c;
    }();
    return catalogue;
}

std::string PartInChinese(std::string_view part) {
    const TCatalogue& catalogue = Catalogue();
    if (const auto found = catalogue.Exact.find(std::string(part)); found != catalogue.Exact.end())
        return std::string(found->second);
    for (const TPattern& pattern : catalogue.Patterns) {
        if (part.size() > pattern.Prefix.size() + pattern.Suffix.size() && part.starts_with(pattern.Prefix) &&
            part.ends_with(pattern.Suffix)) {
            const std::string_view inner =
                part.substr(pattern.Prefix.size(), part.size() - pattern.Prefix.size() - pattern.Suffix.size());
            return Filled(pattern.Chinese, {PartInChinese(inner)});
        }
    }
    return std::string(part);
}

}  // namespace

std::string ReasonInChinese(std::string_view reason) {
    std::string out;
    while (!reason.empty()) {
        const std::size_t colon = reason.find(": ");
        const std::size_t semicolon = reason.find("; ");
        const std::size_t cut = std::min(colon, semicolon);
        out += PartInChinese(reason.substr(0, cut));
        if (cut == std::string_view::npos) break;
        out += cut == colon ? "：" : "；";
        reason.remove_prefix(cut + 2);
    }
    return out;
}

TReport ReportInChinese(const TReport& report) {
    TReport chinese;
    for (const TReportItem& item : report.Items()) chinese.Add(item.Path, ReasonInChinese(item.Reason));
    chinese.Info = ReasonInChinese(report.Info);
    for (const std::string& path : report.SavedInPlace()) chinese.AddSavedInPlace(path);
    chinese.Cancelled = report.Cancelled;
    for (const std::string& path : report.Id3v1Cut()) chinese.AddId3v1Cut(path);
    return chinese;
}

}  // namespace varnel::core
