#pragma once

// The 50 most recently used tag records. Every part of the program that needs
// a file's data asks the cache with the file's path and borrows the record;
// the cache owns all records.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "tags/Mp3Classes.h"

namespace varnel::core {

class TMp3Cache {
public:
    static constexpr std::size_t kSlotCount = 50;
    // Builds a record on a miss; throws when the file cannot be loaded.
    using TLoader = std::function<std::unique_ptr<tags::TMp3>()>;

    // 50 empty records (built without a path).
    TMp3Cache();
    TMp3Cache(const TMp3Cache&) = delete;
    TMp3Cache& operator=(const TMp3Cache&) = delete;

    // The record whose FileName is exactly `path` (same bytes), moved to the
    // front. A hit is checked against the file: when its size or modification
    // time differs from the record's FileStamp, another program changed the
    // file and the record is loaded afresh. A miss loads the file. A load that
    // fails throws (tags::EMp3Error) and leaves every slot as it was. The
    // empty path finds an empty record and touches no file. The reference
    // stays valid until 49 further misses have happened.
    tags::TMp3& GetMp3(const std::string& path);
    // As above, but a miss takes its record from `loadOnMiss` (a record loaded
    // ahead on another thread) instead of reading the file here.
    tags::TMp3& GetMp3(const std::string& path, const TLoader& loadOnMiss);

    // Slot 0 is the most recently used record, slot 49 the least.
    const tags::TMp3& Slot(std::size_t index) const { return *Slots_[index]; }
    // How many records were built from files so far (misses and reloads).
    std::size_t LoadCount() const { return LoadCount_; }

private:
    tags::TMp3& Insert(std::unique_ptr<tags::TMp3> record);

    std::array<std::unique_ptr<tags::TMp3>, kSlotCount> Slots_;
    std::size_t LoadCount_ = 0;
};

// True when the file at the record's FileName no longer has the size and
// modification time the record was loaded or last written with.
bool FileChangedOnDisk(const tags::TMp3& record);

}  // namespace varnel::core
