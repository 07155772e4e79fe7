#pragma once

// The 50 most recently used tag records. Every part of the program that needs
// a file's data asks the cache with the file's path and borrows the record;
// the cache owns all records.
//
// A record can be pinned while a write of ours to its file is under way (a
// save whose new file is written, flushed and renamed by a
// tags::TCommitQueue, whose completion sets the record's bookkeeping). A pinned record keeps its slot and its
// address until it is unpinned: no miss evicts it, and a hit returns it as it
// is, without comparing it with the file, which our own pending write may
// already have replaced. So that a miss always finds a slot, at most 49
// records may be pinned at once.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "tags/Mp3Classes.h"

namespace varnel::core {

class TMp3Cache {
public:
    static constexpr std::size_t kSlotCount = 50;
    static constexpr std::size_t kMaxPinned = kSlotCount - 1;
    // Builds a record on a miss; throws when the file cannot be loaded.
    using TLoader = std::function<std::unique_ptr<tags::TMp3>()>;

    // 50 empty records (built without a path).
    TMp3Cache();
    TMp3Cache(const TMp3Cache&) = delete;
    TMp3Cache& operator=(const TMp3Cache&) = delete;

    // The record whose FileName is exactly `path` (same bytes), moved to the
    // front. An unpinned hit is checked against the file: when its size or
    // modification time differs from the record's FileStamp, another program
    // changed the file and the record is loaded afresh. A miss loads the file
    // into the slot of the least recently used unpinned record. A load that
    // fails throws (tags::EMp3Error) and leaves every slot as it was. The
    // empty path finds an empty record and touches no file. An unpinned
    // record's reference stays valid until 49 further misses have happened
    // (fewer than that when others are pinned), a pinned one's until it is
    // unpinned and then pushed out.
    //
    // `mode` TagsOnly (tags::TLoadMode) is for work that reads the tags and
    // nothing else: a miss loads less, a hit hands out any record. A Whole
    // ask (every other one: editors, saves, the list's cells) that finds a
    // record loaded for its tags alone loads the file whole in its slot, so
    // that such a record is never taken for a whole one.
    tags::TMp3& GetMp3(const std::string& path, tags::TLoadMode mode = tags::TLoadMode::Whole);
    // As above, but a miss takes its record from `loadOnMiss` (a record loaded
    // ahead on another thread, in `mode` or whole) instead of reading the file
    // here. With `pushedOut`, the record a miss pushes out of its slot is
    // handed over there instead of destroyed, for the caller to free elsewhere.
    tags::TMp3& GetMp3(const std::string& path, const TLoader& loadOnMiss,
                       tags::TLoadMode mode = tags::TLoadMode::Whole, std::unique_ptr<tags::TMp3>* pushedOut = nullptr);

    // The file of `from` was renamed to `to` by this program: a record of it
    // takes the new path (its size and time stay the file's).
    void FileRenamed(const std::string& from, const std::string& to);

    // Pins nest: a record pinned twice stays pinned until unpinned twice.
    // Throws std::logic_error for a record that is not one of the cache's,
    // for a 50th pinned record, for a record loaded for its tags alone
    // (nothing writes one), and for unpinning a record not pinned.
    void Pin(const tags::TMp3& record);
    void Unpin(const tags::TMp3& record);
    // How many records are pinned (not how many pins they hold).
    std::size_t PinnedCount() const;

    // Slot 0 is the most recently used record, slot 49 the least.
    const tags::TMp3& Slot(std::size_t index) const { return *Slots_[index].Record; }
    // Drops every unpinned record (an empty one takes its slot), so that
    // the next asks load their files afresh: after the legacy encoding changed.
    void Clear();
    // How many records were built from files so far (misses and reloads).
    std::size_t LoadCount() const { return LoadCount_; }
    // How many of those loads found a file other than the cache knew it: a
    // hit whose file another program changed, a miss whose file no longer
    // has the size and time of its record that left the cache (pushed out
    // or cleared), and a first load of a file. A record read again only
    // because it had left the cache, or because a whole one was asked for,
    // does not count when its file kept its size and time.
    std::size_t ChangeCount() const { return ChangeCount_; }

private:
    struct TSlot {
        std::unique_ptr<tags::TMp3> Record;
        std::size_t Pins = 0;
    };
    using TSlots = std::array<TSlot, kSlotCount>;

    TSlots::iterator Find(const tags::TMp3& record);
    tags::TMp3& MoveToFront(TSlots::iterator slot);
    // A record leaves its slot: its stamp stays behind.
    void Leaving(const tags::TMp3& record);
    // A record of `path` was loaded with `stamp`: counts a change when the
    // cache knew another (or none).
    void Loaded(const std::string& path, const tags::TFileStamp& stamp, const tags::TFileStamp* known);

    TSlots Slots_;
    // The size and time of each file whose record left the cache, until it
    // is loaded again: one entry per file at most.
    std::unordered_map<std::string, tags::TFileStamp> LeftStamps_;
    std::size_t LoadCount_ = 0;
    std::size_t ChangeCount_ = 0;
};

// True when the file at the record's FileName no longer has the size and
// modification time the record was loaded or last written with.
bool FileChangedOnDisk(const tags::TMp3& record);

}  // namespace varnel::core
