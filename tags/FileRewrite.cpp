#include "tags/FileRewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "tags/Mp3Classes.h"
#include "tags/PosixRewriteIo.h"
#include "tags/Reasons.h"

namespace varnel::tags {

void TRewritePlan::AddBytes(std::string bytes) {
    if (bytes.empty()) return;
    NewLength_ += static_cast<std::int64_t>(bytes.size());
    TRewritePiece piece;
    piece.Length = static_cast<std::int64_t>(bytes.size());
    piece.Bytes = std::move(bytes);
    Pieces_.push_back(std::move(piece));
}

void TRewritePlan::AddRange(std::int64_t sourceOffset, std::int64_t length) {
    if (length <= 0) return;
    NewLength_ += length;
    // A range that goes on where the last one ends is one copy with it.
    if (!Pieces_.empty() && Pieces_.back().SourceOffset >= 0 &&
        Pieces_.back().SourceOffset + Pieces_.back().Length == sourceOffset) {
        Pieces_.back().Length += length;
        return;
    }
    Pieces_.push_back(TRewritePiece{{}, sourceOffset, length});
}

namespace {

// A failure of the rewrite's system calls: the step and the errno, or, from
// an I/O layer that names no step, its words as they are.
TCause ReasonOf(const std::system_error& e) {
    if (const auto* failure = dynamic_cast<const ESystemFailure*>(&e)) return failure->Cause();
    return TCause::Verbatim(e.what());
}

bool IsRange(const TRewritePiece& p) { return p.SourceOffset >= 0; }

// How many bytes `a` and `b` share at their start, or at their end. An
// unchanged tag is mostly one long run of equal bytes (a cover, padding): it
// is compared by blocks, so that the time does not hang on how a byte loop
// happens to be placed in the binary.
constexpr std::size_t kCompareBlock = 256;

std::size_t CommonPrefix(std::string_view a, std::string_view b) {
    const std::size_t length = std::min(a.size(), b.size());
    std::size_t same = 0;
    while (length - same >= kCompareBlock && std::memcmp(a.data() + same, b.data() + same, kCompareBlock) == 0)
        same += kCompareBlock;
    while (same < length && a[same] == b[same]) ++same;
    return same;
}

std::size_t CommonSuffix(std::string_view a, std::string_view b) {
    const std::size_t length = std::min(a.size(), b.size());
    std::size_t same = 0;
    while (length - same >= kCompareBlock &&
           std::memcmp(a.data() + a.size() - same - kCompareBlock, b.data() + b.size() - same - kCompareBlock,
                       kCompareBlock) == 0)
        same += kCompareBlock;
    while (same < length && a[a.size() - same - 1] == b[b.size() - same - 1]) ++same;
    return same;
}

}  // namespace

// Closes the new file and, unless it has replaced the original, removes it
// (an unnamed one goes with its descriptor).
class TFileRewrite::TTemporaryFile {
public:
    TTemporaryFile(TRewriteIo& io, int fd, std::filesystem::path path) : Io_(io), Fd_(fd), Path_(std::move(path)) {}
    ~TTemporaryFile() {
        if (Fd_ >= 0) Io_.Close(Fd_);
        if (!Kept_ && !Path_.empty()) Io_.Remove(Path_);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    int Fd() const { return Fd_; }
    const std::filesystem::path& Path() const { return Path_; }
    void Keep() { Kept_ = true; }

private:
    TRewriteIo& Io_;
    int Fd_;
    std::filesystem::path Path_;
    bool Kept_ = false;
};

TFileRewrite::TFileRewrite(std::string fileName, TRewriteIo& io, std::size_t chunkSize)
    : FileName_(std::move(fileName)), Io_(io), ChunkSize_(std::max<std::size_t>(chunkSize, 1)) {
    // The new file goes into the folder of the file the path names, and
    // replaces that file, not a link to it.
    std::error_code ec;
    const std::filesystem::path given = PathOf(FileName_);
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(given, ec)))
        Target_ = std::filesystem::canonical(given, ec);
    else if (!ec)
        Target_ = std::filesystem::absolute(given, ec);
    if (ec) Fail(TCause(TReason::CannotFind).Because(TCause::Errno(ec.value())));
    for (int attempt = 0;; ++attempt) {
        Lock_ = TFileLock(Target_);
        try {
            Fd_ = Io_.OpenForUpdate(Target_);
            Status_ = Io_.Status(Fd_);
        } catch (const std::system_error& e) {
            Fail(ReasonOf(e));
        }
        // A program that takes no lock put another file in the path's place
        // between the lock and the open: lock that one.
        if (!Lock_.Held() || Lock_.Covers(Status_)) break;
        Io_.Close(Fd_);
        Fd_ = -1;
        if (attempt == 10) Fail(TCause(TReason::KeepsBeingReplaced));
    }
    if (!S_ISREG(Status_.st_mode)) Fail(TCause(TReason::NotRegularFile));
    Length_ = static_cast<std::int64_t>(Status_.st_size);
}

TFileRewrite::~TFileRewrite() {
    Temp_.reset();
    if (Fd_ >= 0) Io_.Close(Fd_);
}

void TFileRewrite::Fail(TCause why) const { throw EMp3Error(FileName_, std::move(why)); }

std::size_t TFileRewrite::ReadAt(void* buffer, std::size_t size, std::int64_t offset) {
    try {
        return Io_.ReadAt(Fd_, buffer, size, offset);
    } catch (const std::system_error& e) {
        Fail(ReasonOf(e));
    }
}

std::string TFileRewrite::ReadString(std::int64_t offset, std::size_t size) {
    std::string out(size, '\0');
    out.resize(ReadAt(out.data(), size, offset));
    return out;
}

struct stat TFileRewrite::StatusAfterWrite(int fd) {
    try {
        return Io_.Status(fd);
    } catch (const std::system_error&) {
        // The write is done; only the stamp is unknown.
        struct stat st = Status_;
        st.st_mtim = {};
        return st;
    }
}

void TFileRewrite::CheckPlan(const TRewritePlan& plan) const {
    std::int64_t nextSource = 0;
    for (const TRewritePiece& p : plan.Pieces()) {
        if (!IsRange(p)) continue;
        // Sources in rising order, apart from one another, are what the
        // rewrite in place relies on; every plan of the tag writer has them.
        if (p.SourceOffset < nextSource || p.Length < 0 || p.SourceOffset + p.Length > Length_)
            throw std::logic_error("rewrite plan reaches outside the file or out of order");
        nextSource = p.SourceOffset + p.Length;
    }
}

bool TFileRewrite::RangesStayInPlace(const TRewritePlan& plan) const {
    std::int64_t position = 0;
    for (const TRewritePiece& p : plan.Pieces()) {
        if (IsRange(p) && p.SourceOffset != position) return false;
        position += p.Length;
    }
    return true;
}

TRewriteMethod TFileRewrite::Commit(const TRewritePlan& plan) {
    if (const auto done = Start(plan)) return *done;
    return ReplaceOrRewriteInPlace(plan);
}

TRewriteMethod TFileRewrite::CommitReplacing(const TRewritePlan& plan) {
    CheckPlan(plan);
    return ReplaceOrRewriteInPlace(plan);
}

std::optional<TRewriteMethod> TFileRewrite::BeginCommit(TRewritePlan plan) {
    Plan_ = std::move(plan);
    if (BeforeChange_) {
        // The hook may wait (for a flush shared with other files): even a
        // change in place is left to the thread that finishes.
        CheckPlan(Plan_);
        StartDue_ = ReplacementDue_ = true;
        return std::nullopt;
    }
    auto method = Start(Plan_);
    ReplacementDue_ = !method;
    return method;
}

TRewriteMethod TFileRewrite::FinishReplacement() {
    if (!ReplacementDue_) throw std::logic_error("no new file is due to replace the original");
    ReplacementDue_ = false;
    struct TAtEnd {
        TFileRewrite& File;
        ~TAtEnd() {
            // Several files may be in flight at once; none keeps a chunk.
            std::vector<char>().swap(File.Buffer_);
            File.Lock_.Release();
        }
    } atEnd{*this};
    if (std::exchange(StartDue_, false))
        if (const auto done = Start(Plan_)) return *done;
    return ReplaceOrRewriteInPlace(Plan_);
}

void TFileRewrite::RunBeforeChange() {
    if (const std::function<void()> hook = std::exchange(BeforeChange_, nullptr)) hook();
}

TRewriteMethod TFileRewrite::ReplaceOrRewriteInPlace(const TRewritePlan& plan) {
    if (Replace(plan)) return TRewriteMethod::Replaced;
    RunBeforeChange();
    RewriteInPlace(plan);
    if (KeepTime_) {
        try {
            Io_.SetModifiedTime(Fd_, Status_.st_mtim);
        } catch (const std::system_error&) {
            // The content is written; a file the process does not own keeps
            // the time of the write.
        }
    }
    NewStatus_ = StatusAfterWrite(Fd_);
    return TRewriteMethod::RewrittenInPlace;
}

std::optional<TRewriteMethod> TFileRewrite::Start(const TRewritePlan& plan) {
    CheckPlan(plan);
    if (KeepTime_ || !RangesStayInPlace(plan)) return std::nullopt;
    const std::vector<TInPlaceChange> changes = InPlaceChanges(plan);
    // Two writes in place (both tags, or a tag and the cut of another) could
    // be parted by a kill, leaving one new and the other old: such a change
    // goes through a new file.
    if (changes.size() + (plan.NewLength() < Length_ ? 1 : 0) > 1) return std::nullopt;
    RunBeforeChange();
    WriteInPlace(plan, changes);
    NewStatus_ = StatusAfterWrite(Fd_);
    return TRewriteMethod::InPlace;
}

bool TFileRewrite::Replace(const TRewritePlan& plan) {
    Io_.RemoveAbandonedTemporaries(Target_.parent_path());
    std::filesystem::path tempPath;
    try {
        const int tempFd = Io_.CreateTemporary(Target_.parent_path(), Target_.filename().native(), tempPath);
        Temp_ = std::make_unique<TTemporaryFile>(Io_, tempFd, tempPath);
    } catch (const std::system_error& e) {
        const int code = e.code().value();
        // The folder refuses new files: only the rewrite in place is left.
        if (code == EACCES || code == EPERM) return false;
        Fail(ReasonOf(e));
    }
    WriteTemporary(plan);
    return FlushAndRename();
}

std::vector<TFileRewrite::TInPlaceChange> TFileRewrite::InPlaceChanges(const TRewritePlan& plan) {
    // Only the bytes that really change are written; what they replace is
    // kept, to be put back should a later write fail.
    std::vector<TInPlaceChange> changes;
    std::int64_t position = 0;
    for (const TRewritePiece& p : plan.Pieces()) {
        if (!IsRange(p)) {
            std::string old;
            if (position < Length_)
                old = ReadString(position,
                                 static_cast<std::size_t>(std::min<std::int64_t>(p.Length, Length_ - position)));
            const std::string& now = p.Bytes;
            const std::size_t first = CommonPrefix(old, now);
            std::size_t last = now.size();
            if (last == old.size())
                last -= CommonSuffix(std::string_view(old).substr(first), std::string_view(now).substr(first));
            if (first < last)
                changes.push_back({position + static_cast<std::int64_t>(first),
                                   std::string_view(now).substr(first, last - first),
                                   old.substr(first, std::min(last, old.size()) - first)});
        }
        position += p.Length;
    }
    return changes;
}

void TFileRewrite::WriteInPlace(const TRewritePlan& plan, const std::vector<TInPlaceChange>& changes) {
    const std::int64_t newLength = plan.NewLength();
    try {
        for (const TInPlaceChange& c : changes) Io_.WriteAt(Fd_, c.New.data(), c.New.size(), c.Position);
        if (newLength < Length_) Io_.Truncate(Fd_, newLength);
    } catch (const std::system_error& e) {
        // Only bytes that the failed write really changed are put back: the
        // same cause (a file-size limit, a full disk) may refuse the put-back
        // too, and the file is intact when the write changed nothing.
        bool restored = true;
        for (const TInPlaceChange& c : changes) {
            if (c.Old.empty()) continue;
            try {
                std::string now(c.Old.size(), '\0');
                now.resize(Io_.ReadAt(Fd_, now.data(), now.size(), c.Position));
                if (now != c.Old) Io_.WriteAt(Fd_, c.Old.data(), c.Old.size(), c.Position);
            } catch (const std::system_error&) {
                restored = false;
            }
        }
        if (newLength > Length_) {
            try {
                if (Io_.Status(Fd_).st_size > Length_) Io_.Truncate(Fd_, Length_);
            } catch (const std::system_error&) {
                restored = false;
            }
        }
        if (!restored) Fail(ReasonOf(e).Also(TCause(TReason::NotRestored)));
        Fail(ReasonOf(e));
    }
}

void TFileRewrite::CopyRange(int to, std::int64_t from, std::int64_t destination, std::int64_t length) {
    bool throughMemory = false;
    while (length > 0) {
        const auto want =
            static_cast<std::size_t>(std::min<std::int64_t>(length, static_cast<std::int64_t>(ChunkSize_)));
        std::size_t done = 0;
        if (!throughMemory) {
            done = Io_.CopyRange(Fd_, from, to, destination, want);
            if (done == 0) throughMemory = true;
        }
        if (throughMemory) {
            if (Buffer_.size() < ChunkSize_) Buffer_.resize(ChunkSize_);
            done = Io_.ReadAt(Fd_, Buffer_.data(), want, from);
            if (done == 0) throw ESystemFailure(TReason::GotShorter, EIO);
            Io_.WriteAt(to, Buffer_.data(), done, destination);
        }
        from += static_cast<std::int64_t>(done);
        destination += static_cast<std::int64_t>(done);
        length -= static_cast<std::int64_t>(done);
    }
}

void TFileRewrite::WriteTemporary(const TRewritePlan& plan) {
    const int tempFd = Temp_->Fd();
    try {
        std::int64_t position = 0;
        for (const TRewritePiece& p : plan.Pieces()) {
            if (IsRange(p))
                CopyRange(tempFd, p.SourceOffset, position, p.Length);
            else
                Io_.WriteAt(tempFd, p.Bytes.data(), p.Bytes.size(), position);
            position += p.Length;
        }
        if (KeepTime_) Io_.SetModifiedTime(tempFd, Status_.st_mtim);
        // The disk may start on the data now, while the rest is prepared.
        Io_.StartWriteBack(tempFd);
        Io_.CopyExtendedAttributes(Fd_, tempFd);
        // After the attributes: they may hold an access list that the mode
        // must then override, as on the original.
        Io_.CopyOwnerAndMode(tempFd, Status_);
    } catch (const std::system_error& e) {
        Temp_.reset();
        Fail(ReasonOf(e));
    }
}

bool TFileRewrite::FlushAndRename() {
    const int tempFd = Temp_->Fd();
    bool replacing = false;
    try {
        Io_.Sync(tempFd);
        // Renaming changes neither length nor modification time.
        NewStatus_ = Io_.Status(tempFd);
        try {
            RunBeforeChange();
        } catch (...) {
            Temp_.reset();
            throw;
        }
        replacing = true;
        Io_.ReplaceWith(tempFd, Temp_->Path(), Target_);
        Temp_->Keep();
        Temp_.reset();
        // The original is gone now; its last descriptor frees its blocks,
        // which is work for this thread, not for the one preparing the next file.
        Io_.Close(Fd_);
        Fd_ = -1;
    } catch (const std::system_error& e) {
        Temp_.reset();
        // A file that may be written but not replaced (a sticky folder owned
        // by someone else, a file mounted on its own) is rewritten in place.
        const int code = e.code().value();
        if (replacing && (code == EPERM || code == EACCES || code == EBUSY)) return false;
        Fail(ReasonOf(e));
    }
    // The folder is not flushed: a power cut before the file system commits
    // the rename brings back the old file whole, never a damaged one, and
    // flushing the folder would cost a second disk commit on every save.
    return true;
}

void TFileRewrite::MoveRange(std::int64_t from, std::int64_t destination, std::int64_t length) {
    if (Buffer_.size() < ChunkSize_) Buffer_.resize(ChunkSize_);
    const auto chunk = static_cast<std::int64_t>(ChunkSize_);
    auto step = [&](std::int64_t offset, std::int64_t size) {
        auto n = static_cast<std::size_t>(size);
        if (Io_.ReadAt(Fd_, Buffer_.data(), n, from + offset) != n) throw ESystemFailure(TReason::GotShorter, EIO);
        Io_.WriteAt(Fd_, Buffer_.data(), n, destination + offset);
    };
    if (from > destination) {
        for (std::int64_t offset = 0; offset < length; offset += chunk) step(offset, std::min(chunk, length - offset));
    } else {
        for (std::int64_t end = length; end > 0; end -= chunk) {
            std::int64_t size = std::min(chunk, end);
            step(end - size, size);
        }
    }
}

void TFileRewrite::RewriteInPlace(const TRewritePlan& plan) {
    const std::int64_t newLength = plan.NewLength();
    if (newLength > Length_) {
        try {
            Io_.Reserve(Fd_, newLength);
        } catch (const std::system_error& e) {
            try {
                Io_.Truncate(Fd_, Length_);
            } catch (const std::system_error&) {
            }
            Fail(ReasonOf(e));
        }
    }
    try {
        const auto& pieces = plan.Pieces();
        std::vector<std::int64_t> at(pieces.size());
        std::int64_t position = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            at[i] = position;
            position += pieces[i].Length;
        }
        // Ranges that move towards the start go first, front to back; those
        // that move towards the end then go back to front; so no range is
        // overwritten before it has been moved.
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (IsRange(pieces[i]) && pieces[i].SourceOffset > at[i])
                MoveRange(pieces[i].SourceOffset, at[i], pieces[i].Length);
        for (std::size_t i = pieces.size(); i-- > 0;)
            if (IsRange(pieces[i]) && pieces[i].SourceOffset < at[i])
                MoveRange(pieces[i].SourceOffset, at[i], pieces[i].Length);
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (!IsRange(pieces[i])) Io_.WriteAt(Fd_, pieces[i].Bytes.data(), pieces[i].Bytes.size(), at[i]);
        if (newLength < Length_) Io_.Truncate(Fd_, newLength);
        Io_.Sync(Fd_);
    } catch (const std::system_error& e) {
        Fail(TCause(TReason::RewrittenInPlace, ReasonOf(e)));
    }
}

TRewriteMethod ReplaceFileContent(const std::string& fileName, std::string bytes, TRewriteIo& io) {
    const std::filesystem::path path = PathOf(fileName);
    // A new file is made empty first, so that the replacement gives it what
    // the system gives any new file: the umask's mode, the folder's default
    // access list.
    bool created = false;
    try {
        io.CreateEmpty(path);
        created = true;
    } catch (const std::system_error& e) {
        if (e.code() != std::errc::file_exists) throw EMp3Error(fileName, ReasonOf(e));
    }
    try {
        TFileRewrite file(fileName, io);
        TRewritePlan plan;
        plan.AddBytes(std::move(bytes));
        return file.CommitReplacing(plan);
    } catch (...) {
        if (created) io.Remove(path);
        throw;
    }
}

TRewriteMethod ReplaceFileContent(const std::string& fileName, std::string bytes) {
    TPosixRewriteIo io;
    return ReplaceFileContent(fileName, std::move(bytes), io);
}

}  // namespace varnel::tags
