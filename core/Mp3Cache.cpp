#include "core/Mp3Cache.h"

#include <algorithm>
#include <system_error>

namespace varnel::core {

using tags::TMp3;

namespace {

tags::TFileStamp StampOnDisk(const std::string& fileName) {
    const std::filesystem::path path = tags::PathOf(fileName);
    std::error_code error;
    tags::TFileStamp stamp;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return stamp;
    stamp.ModifiedTime = std::filesystem::last_write_time(path, error);
    if (error) return stamp;
    stamp.Size = static_cast<std::int64_t>(size);
    return stamp;
}

}  // namespace

bool FileChangedOnDisk(const TMp3& record) {
    if (record.FileName().empty()) return false;
    const tags::TFileStamp& known = record.FileStamp();
    return known.Size < 0 || !(StampOnDisk(record.FileName()) == known);
}

TMp3Cache::TMp3Cache() {
    for (auto& slot : Slots_) slot = std::make_unique<TMp3>();
}

TMp3& TMp3Cache::GetMp3(const std::string& path) {
    return GetMp3(path, [&path] { return std::make_unique<TMp3>(path); });
}

TMp3& TMp3Cache::GetMp3(const std::string& path, const TLoader& loadOnMiss) {
    const auto hit = std::find_if(Slots_.begin(), Slots_.end(),
                                  [&path](const auto& record) { return record->FileName() == path; });
    if (hit != Slots_.end()) {
        if (!FileChangedOnDisk(**hit)) {
            std::rotate(Slots_.begin(), hit, hit + 1);
            return *Slots_.front();
        }
        // Changed by another program: load afresh (from the disk, not from a
        // record loaded ahead, which may be older than what we saw). Only once
        // that has succeeded does the stale record go.
        auto fresh = std::make_unique<TMp3>(path);
        ++LoadCount_;
        *hit = std::move(fresh);
        std::rotate(Slots_.begin(), hit, hit + 1);
        return *Slots_.front();
    }
    std::unique_ptr<TMp3> record = loadOnMiss();
    if (!path.empty()) ++LoadCount_;
    return Insert(std::move(record));
}

TMp3& TMp3Cache::Insert(std::unique_ptr<TMp3> record) {
    Slots_.back() = std::move(record);
    std::rotate(Slots_.begin(), Slots_.end() - 1, Slots_.end());
    return *Slots_.front();
}

}  // namespace varnel::core
