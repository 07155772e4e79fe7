#include "tags/FileReader.h"
#include "tags/Reasons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

namespace varnel::tags {

TFileReader::TFileReader(const std::string& fileName) : FileName_(fileName) {
    // Non-blocking, so that a named pipe fails below instead of waiting for a writer.
    // The name is passed as it is: on Linux a path is its bytes, and a
    // std::filesystem::path per file would cost an allocation for nothing.
    // Reading tags is not a use of the music: without O_NOATIME a scan of a
    // library would write every file's inode once a day. Only the file's
    // owner may ask for it; anyone else reads it the usual way.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOATIME;
    for (;;) {
        Fd_ = ::open(fileName.c_str(), flags);
        if (Fd_ >= 0) break;
        if (errno == EPERM && (flags & O_NOATIME) != 0) {
            flags &= ~O_NOATIME;
        } else if (errno != EINTR) {
            break;
        }
    }
    if (Fd_ < 0) throw EMp3Error(FileName_, TCause::Errno(errno));
    struct stat st {};
    if (::fstat(Fd_, &st) != 0) {
        const int error = errno;
        ::close(Fd_);
        throw EMp3Error(FileName_, TCause::Errno(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(Fd_);
        throw EMp3Error(FileName_, S_ISDIR(st.st_mode) ? TCause::Errno(EISDIR) : TCause(TReason::NotRegularFile));
    }
    Size_ = static_cast<std::uint64_t>(st.st_size);
    Stamp_ = StampOf(st);
}

TFileReader::TFileReader(const std::string& fileName, int fd) : FileName_(fileName), Fd_(fd), OwnsFd_(false) {
    struct stat st {};
    if (::fstat(Fd_, &st) != 0) throw EMp3Error(FileName_, TCause::Errno(errno));
    Size_ = static_cast<std::uint64_t>(st.st_size);
    Stamp_ = StampOf(st);
}

TFileReader::~TFileReader() {
    if (Fd_ >= 0 && OwnsFd_) ::close(Fd_);
}

TFileStamp StampOf(const struct stat& st) {
    using namespace std::chrono;
    TFileStamp stamp;
    stamp.Size = static_cast<std::int64_t>(st.st_size);
    stamp.Device = static_cast<std::uint64_t>(st.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
    const sys_time<nanoseconds> modified{seconds(st.st_mtim.tv_sec) + nanoseconds(st.st_mtim.tv_nsec)};
    stamp.ModifiedTime = time_point_cast<std::filesystem::file_time_type::duration>(file_clock::from_sys(modified));
    return stamp;
}

std::size_t TFileReader::ReadInto(char* dest, std::uint64_t offset, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(Fd_, dest + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw EMp3Error(FileName_, TCause::Errno(errno));
        }
        if (got == 0) break;  // the file shrank since it was opened
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void TFileReader::Fill(std::uint64_t offset, std::size_t n) {
    BufferOffset_ = offset;
    BufferLength_ = 0;
    if (offset >= Size_) return;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(n, kBlockSize), Size_ - offset));
    if (BufferCapacity_ < want) {
        // The first read is often the small ID3v1 block; the next needs a whole block.
        BufferCapacity_ = std::max(want, kBlockSize);
        Buffer_ = std::make_unique_for_overwrite<char[]>(BufferCapacity_);
    }
    BufferLength_ = ReadInto(Buffer_.get(), offset, want);
}

std::string_view TFileReader::View(std::uint64_t offset, std::size_t n) {
    const std::uint64_t bufferEnd = BufferOffset_ + BufferLength_;
    const bool starts = offset >= BufferOffset_ && offset <= bufferEnd;
    // The range is served when the buffer holds all of it, or all that the file has of it.
    if (!starts || (offset + n > bufferEnd && bufferEnd < Size_)) Fill(offset, n);
    if (offset < BufferOffset_ || offset >= BufferOffset_ + BufferLength_) return {};
    const std::size_t at = static_cast<std::size_t>(offset - BufferOffset_);
    return std::string_view(Buffer_.get() + at, std::min(n, BufferLength_ - at));
}

std::string_view TFileReader::Buffered(std::uint64_t offset, std::size_t n) const {
    if (offset < BufferOffset_ || offset >= BufferOffset_ + BufferLength_) return {};
    const std::size_t at = static_cast<std::size_t>(offset - BufferOffset_);
    return std::string_view(Buffer_.get() + at, std::min(n, BufferLength_ - at));
}

std::string_view TFileReader::ViewFrom(std::uint64_t offset, std::size_t fillSize) {
    if (offset < BufferOffset_ || offset >= BufferOffset_ + BufferLength_) Fill(offset, fillSize);
    if (offset < BufferOffset_ || offset >= BufferOffset_ + BufferLength_) return {};
    const std::size_t at = static_cast<std::size_t>(offset - BufferOffset_);
    return std::string_view(Buffer_.get() + at, BufferLength_ - at);
}

std::string TFileReader::Read(std::uint64_t offset, std::size_t n) {
    if (n <= kBlockSize) return std::string(View(offset, n));
    if (offset >= Size_) return {};
    std::string out(static_cast<std::size_t>(std::min<std::uint64_t>(n, Size_ - offset)), '\0');
    out.resize(ReadInto(out.data(), offset, out.size()));
    return out;
}

}  // namespace varnel::tags
