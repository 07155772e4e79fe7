#include "core/Mp3Cache.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

#include "tags/FileReader.h"

namespace varnel::core {

using tags::TMp3;

namespace {

// One stat: a long walk asks this of every file it takes.
tags::TFileStamp StampOnDisk(const std::string& fileName) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return tags::StampOf(st);
}

}  // namespace

bool FileChangedOnDisk(const TMp3& record) {
    if (record.FileName().empty()) return false;
    const tags::TFileStamp& known = record.FileStamp();
    return known.Size < 0 || !(StampOnDisk(record.FileName()) == known);
}

TMp3Cache::TMp3Cache() {
    for (auto& slot : Slots_) slot.Record = std::make_unique<TMp3>();
}

void TMp3Cache::Clear() {
    for (auto& slot : Slots_) {
        if (slot.Pins > 0) continue;
        Leaving(*slot.Record);
        slot.Record = std::make_unique<TMp3>();
    }
}

void TMp3Cache::Leaving(const TMp3& record) {
    if (!record.FileName().empty()) LeftStamps_.insert_or_assign(record.FileName(), record.FileStamp());
}

void TMp3Cache::Loaded(const std::string& path, const tags::TFileStamp& stamp, const tags::TFileStamp* known) {
    ++LoadCount_;
    if (known == nullptr || !(*known == stamp)) ++ChangeCount_;
    LeftStamps_.erase(path);
}

TMp3& TMp3Cache::GetMp3(const std::string& path, tags::TLoadMode mode) {
    return GetMp3(
        path, [&path, mode] { return std::make_unique<TMp3>(path, mode); }, mode);
}

TMp3& TMp3Cache::GetMp3(const std::string& path, const TLoader& loadOnMiss, tags::TLoadMode mode,
                        std::unique_ptr<TMp3>* pushedOut) {
    const auto hit = std::find_if(Slots_.begin(), Slots_.end(),
                                  [&path](const TSlot& slot) { return slot.Record->FileName() == path; });
    if (hit != Slots_.end()) {
        // A pinned record is being written by us; its file may already be the
        // new one while the record learns of it only when the write completes.
        // (A record of the tags alone is never pinned.)
        const bool enough = mode == tags::TLoadMode::TagsOnly || hit->Record->LoadMode() == tags::TLoadMode::Whole;
        if (hit->Pins > 0 || (enough && !FileChangedOnDisk(*hit->Record))) return MoveToFront(hit);
        // Changed by another program, or less than asked for: load afresh
        // (from the disk, not from a record loaded ahead, which may be older
        // than what we saw). Only once that has succeeded does the old record go.
        auto fresh = std::make_unique<TMp3>(path, mode);
        Loaded(path, fresh->FileStamp(), &hit->Record->FileStamp());
        hit->Record = std::move(fresh);
        return MoveToFront(hit);
    }
    std::unique_ptr<TMp3> record = loadOnMiss();
    if (!path.empty()) {
        const auto left = LeftStamps_.find(path);
        Loaded(path, record->FileStamp(), left != LeftStamps_.end() ? &left->second : nullptr);
    }
    // At most kMaxPinned are pinned, so an unpinned slot exists.
    const auto victim = std::find_if(Slots_.rbegin(), Slots_.rend(), [](const TSlot& slot) { return slot.Pins == 0; });
    Leaving(*victim->Record);
    if (pushedOut) *pushedOut = std::move(victim->Record);
    victim->Record = std::move(record);
    return MoveToFront(std::prev(victim.base()));
}

void TMp3Cache::FileRenamed(const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (TSlot& slot : Slots_)
        if (slot.Record->FileName() == from) slot.Record->SetFileName(to);
    // A rename keeps the file's size and time.
    if (auto left = LeftStamps_.extract(from)) {
        left.key() = to;
        LeftStamps_.erase(to);
        LeftStamps_.insert(std::move(left));
    }
}

TMp3& TMp3Cache::MoveToFront(TSlots::iterator slot) {
    std::rotate(Slots_.begin(), slot, slot + 1);
    return *Slots_.front().Record;
}

TMp3Cache::TSlots::iterator TMp3Cache::Find(const TMp3& record) {
    const auto slot = std::find_if(Slots_.begin(), Slots_.end(),
                                   [&record](const TSlot& each) { return each.Record.get() == &record; });
    if (slot == Slots_.end()) throw std::logic_error("the record is not held by the cache");
    return slot;
}

void TMp3Cache::Pin(const TMp3& record) {
    const auto slot = Find(record);
    if (record.LoadMode() != tags::TLoadMode::Whole)
        throw std::logic_error("a record loaded for its tags alone is never written, so never pinned");
    if (slot->Pins == 0 && PinnedCount() >= kMaxPinned)
        throw std::logic_error("no more records can be pinned: a miss would find no slot");
    ++slot->Pins;
}

void TMp3Cache::Unpin(const TMp3& record) {
    const auto slot = Find(record);
    if (slot->Pins == 0) throw std::logic_error("the record is not pinned");
    --slot->Pins;
}

std::size_t TMp3Cache::PinnedCount() const {
    return static_cast<std::size_t>(
        std::count_if(Slots_.begin(), Slots_.end(), [](const TSlot& slot) { return slot.Pins > 0; }));
}

}  // namespace varnel::core
