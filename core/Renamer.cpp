#include "core/Renamer.h"

#include <algorithm>
#include <system_error>

#include "core/ForEachCheckedRow.h"
#include "core/ListCommands.h"
#include "core/NameMask.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {

using tags::TMp3;

const std::string_view kNothingToRenameText = "请勾选您想要重命名的Mp3文件";

namespace {

// One name in the file's own folder, without control characters (C0, DEL,
// and C1, which UTF-8 writes as C2 80 to C2 9F).
bool IsPlainName(std::string_view name) {
    if (name == "." || name == "..") return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (name[i] == util::kPathSeparator || byte < 0x20 || byte == 0x7F) return false;
        if (byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return false;
    }
    return true;
}

std::string Numbered(const std::string& name, int n) { return name + "(" + std::to_string(n) + ").mp3"; }

}  // namespace

std::string RenameByMask(TMp3& record, std::string_view mask, int trackWidth, std::string_view replacement) {
    TTakenNames taken;
    return RenameByMask(record, mask, trackWidth, replacement, taken);
}

std::string RenameByMask(TMp3& record, std::string_view mask, int trackWidth, std::string_view replacement,
                         TTakenNames& taken) {
    const std::string name = ReplaceInvalidChars(ExpandNameMask(mask, record, trackWidth), replacement);
    if (!IsPlainName(name))
        throw std::runtime_error("新文件名 \"" + name + "\" 含有路径分隔符或控制字符, 未重命名");
    const std::string oldPath = record.FileName();
    const std::string folder = util::ExtractFilePath(oldPath);
    const std::string base = folder + name;
    std::string target = base + ".mp3";
    const bool ownName = util::SameTextIgnoreAsciiCase(target, oldPath);
    int n = 0;
    if (!ownName) {
        n = taken.KnownTaken(base);
        if (n > 0) target = folder + Numbered(name, n);
        while (util::FileExists(target)) target = folder + Numbered(name, ++n);
    }
    while (true) {
        try {
            util::RenameNoReplace(oldPath, target);
            break;
        } catch (const std::system_error& failure) {
            // Another program took the name between the look and the rename.
            if (ownName || failure.code() != std::errc::file_exists) throw;
            target = folder + Numbered(name, ++n);
        }
    }
    record.SetFileName(target);
    if (!ownName) taken.SetTaken(base, n + 1);
    if (target != oldPath) taken.Freed(oldPath);
    return target;
}

TReport RenameChecked(TTrackList& list, TMp3Cache& cache, const TRenameSettingsFn& settings,
                      const TProgressFn& progress) {
    TTakenNames taken;
    return ForEachCheckedRow(list, cache, kNothingToRenameText, progress, [&](std::size_t row, TMp3& record) {
        const TRenameSettings current = settings ? settings() : TRenameSettings{};
        const std::string oldPath = list.Path(row);
        std::string newPath = RenameByMask(record, current.Mask, current.TrackWidth, current.Replacement, taken);
        if (newPath != oldPath) list.SetCellText(row, colPath, std::move(newPath));
    });
}

}  // namespace varnel::core
