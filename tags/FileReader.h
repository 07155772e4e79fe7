#pragma once

// Reading a file at offsets through one buffer, for the tag readers: a few
// system calls per file, never one per byte, never the whole file unless asked.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "tags/Mp3Classes.h"

namespace varnel::tags {

// The size and modification time that a file status gives.
TFileStamp StampOf(const struct stat& st);

class TFileReader {
public:
    // Opens the file read-only. Throws EMp3Error naming the file and the
    // system's reason ("No such file or directory" ...) when it cannot, and
    // refuses directories, pipes and devices.
    explicit TFileReader(const std::string& fileName);
    // Reads through `fd`, which the caller keeps open and closes: a writer
    // reads the very file that it is about to change, not whatever the path
    // names by then.
    TFileReader(const std::string& fileName, int fd);
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    const std::string& FileName() const { return FileName_; }
    // Length and modification time when the file was opened.
    std::uint64_t Size() const { return Size_; }
    const TFileStamp& Stamp() const { return Stamp_; }

    // Up to n bytes at offset: fewer only where the file ends. The view stays
    // valid until the next call on this reader. Served from the buffer when it
    // holds the range; otherwise the buffer is refilled from offset with at
    // least kBlockSize bytes.
    std::string_view View(std::uint64_t offset, std::size_t n);
    // The buffered bytes from offset on (at least one unless offset is at or
    // past the end): for scans that walk forward through the file. A refill
    // reads fillSize bytes.
    std::string_view ViewFrom(std::uint64_t offset, std::size_t fillSize = kBlockSize);
    // Up to n bytes at offset that the buffer already holds, without reading:
    // empty when it holds none of them.
    std::string_view Buffered(std::uint64_t offset, std::size_t n) const;
    // A copy of up to n bytes at offset; large reads bypass the buffer.
    std::string Read(std::uint64_t offset, std::size_t n);

    // Enough for a typical tag without pictures and the first frames after it.
    static constexpr std::size_t kBlockSize = 16 * 1024;

private:
    void Fill(std::uint64_t offset, std::size_t n);
    std::size_t ReadInto(char* dest, std::uint64_t offset, std::size_t n);

    std::string FileName_;
    int Fd_ = -1;
    bool OwnsFd_ = true;
    std::uint64_t Size_ = 0;
    TFileStamp Stamp_{};
    std::unique_ptr<char[]> Buffer_;
    std::size_t BufferCapacity_ = 0;
    std::uint64_t BufferOffset_ = 0;
    std::size_t BufferLength_ = 0;
};

}  // namespace varnel::tags
