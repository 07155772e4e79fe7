#include "core/Renamer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/ForEachCheckedRow.h"
#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/NameMask.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {

using tags::TMp3;

const std::string_view kNothingToRenameText = MessageEnglish(TMessage::NothingToRename);
const std::string_view kEmptyTagsReason = MessageEnglish(TMessage::TagsEmpty);
const std::string_view kUnsafeNameReason = MessageEnglish(TMessage::UnsafeName);

namespace {

// One name in the file's own folder, without control characters.
bool IsPlainName(std::string_view name) {
    if (name == "." || name == "..") return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] == util::kPathSeparator || util::ControlCharLength(name, i) > 0) return false;
    return true;
}

std::string Numbered(const std::string& name, int n) { return name + "(" + std::to_string(n) + ").mp3"; }

// The folder lists an entry spelled exactly `fileName`; also when it cannot
// be listed, so that the caller takes the name for taken.
bool ListsExactly(const std::string& folder, std::string_view fileName) {
    std::error_code error;
    std::filesystem::directory_iterator entry(folder.empty() ? std::filesystem::path(".") : tags::PathOf(folder),
                                              error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        if (entry->path().filename().native() == fileName) return true;
    return static_cast<bool>(error);
}

// Gives the file at `oldPath` the new spelling `target` of its name in two
// steps that never replace a file: to a free hidden name, then to the new
// one; back to the old name when the second step fails.
void Respell(const std::string& oldPath, const std::string& target) {
    const std::string hidden = util::ExtractFilePath(oldPath) + "." + util::ExtractFileName(oldPath) + ".varnel-case";
    std::string step;
    for (int i = 0;; ++i) {
        step = hidden + (i == 0 ? "" : std::to_string(i));
        try {
            util::RenameNoReplace(oldPath, step);
            break;
        } catch (const std::system_error& failure) {
            if (failure.code() != std::errc::file_exists || i == 99) throw;
        }
    }
    try {
        util::RenameNoReplace(step, target);
    } catch (const std::system_error&) {
        util::RenameNoReplace(step, oldPath);
        throw;
    }
}

}  // namespace

std::string RenameByMask(TMp3& record, std::string_view mask, int trackWidth, std::string_view replacement) {
    TTakenNames taken;
    return RenameByMask(record, mask, trackWidth, replacement, taken);
}

std::string RenameByMask(TMp3& record, std::string_view mask, int trackWidth, std::string_view replacement,
                         TTakenNames& taken) {
    const TBuiltName built = BuildName(mask, record, trackWidth);
    if (built.OnlyEmptyValues) throw std::runtime_error(std::string(kEmptyTagsReason));
    const std::string name = ReplaceInvalidChars(built.Name, replacement);
    if (!IsPlainName(name)) throw std::runtime_error(std::string(kUnsafeNameReason) + ": \"" + name + "\"");
    const std::string oldPath = record.FileName();
    const std::string folder = util::ExtractFilePath(oldPath);
    const std::string base = folder + name;
    std::string target = base + ".mp3";
    bool ownName = util::SameTextIgnoreAsciiCase(target, oldPath);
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
            if (failure.code() != std::errc::file_exists) throw;
            // The new name differs from the file's own only in letter case.
            // A file system that ignores case may still give each spelling
            // an inode number of its own (FUSE ones do), so that the rename
            // takes the file for another one: the folder's listing tells.
            if (ownName && !ListsExactly(folder, util::ExtractFileName(target))) {
                Respell(oldPath, target);
                break;
            }
            // Another program took the name between the look and the rename;
            // or, the file system telling cases apart, another file has the
            // file's own name in other letter case.
            if (ownName) {
                ownName = false;
                n = std::max(0, taken.KnownTaken(base) - 1);
            }
            target = folder + Numbered(name, ++n);
        }
    }
    record.SetFileName(target);
    if (!ownName) taken.SetTaken(base, n + 1);
    if (target != oldPath) taken.Freed(oldPath);
    return target;
}

TReport RenameChecked(TTrackList& list, TMp3Cache& cache, const TRenameSettingsFn& settings,
                      const TProgressFn& progress, const TStopRequest* stop) {
    TTakenNames taken;
    return ForEachCheckedRow(
        list, cache, kNothingToRenameText, progress,
        [&](std::size_t row, TMp3& record) {
            const TRenameSettings current = settings ? settings() : TRenameSettings{};
            const std::string oldPath = list.Path(row);
            std::string newPath = RenameByMask(record, current.Mask, current.TrackWidth, current.Replacement, taken);
            if (newPath != oldPath) list.SetCellText(row, colPath, std::move(newPath));
        },
        nullptr, false, stop);
}

}  // namespace varnel::core
