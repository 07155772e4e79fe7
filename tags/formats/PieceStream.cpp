/*
 * Presents a file to TagLib as an editable stream without loading it: the content is a list of
 * pieces, each either a range of the source file or bytes held in memory. Every edit goes through
 * Splice, which cuts pieces at the edit's borders with SplitAt and swaps what lies between. Reads
 * walk the same list, fetching source ranges through the rewrite. When the edits are done, Plan
 * turns the list into copy ranges and new bytes for that rewrite. Length_ must equal the sum of
 * the piece lengths.
 */
#include "tags/formats/PieceStream.h"

#include <algorithm>

namespace varnel::tags::formats {

TPieceStream::TPieceStream(TFileRewrite& rewrite, std::int64_t length, std::int64_t limit)
    : Rewrite_(&rewrite), Length_(length), Limit_(limit) {
    // An empty file gets no piece at all; SplitAt likewise never cuts off a piece of length 0.
    if (length > 0) Pieces_.push_back({0, length, {}});
}

TRewritePlan TPieceStream::Plan() const {
    TRewritePlan plan;
    for (const TPiece& p : Pieces_) {
        // A SourceOffset of 0 or more marks a source range; a negative one marks a piece that owns
        // its Bytes.
        if (p.SourceOffset >= 0)
            plan.AddRange(p.SourceOffset, p.Length);
        else
            plan.AddBytes(p.Bytes);
    }
    return plan;
}

// The copy has its own piece list, so edits to one do not show in the other, but both read through
// the same rewrite, which must outlive them. The position is not carried over.
std::unique_ptr<TPieceStream> TPieceStream::Reopened() const {
    auto copy = std::make_unique<TPieceStream>(*Rewrite_, 0, Limit_);
    copy->Pieces_ = Pieces_;
    copy->Length_ = Length_;
    return copy;
}

// Returns the index of the piece that starts at the given offset, cutting one in two if needed; at
// the end of the content that is the piece count.
std::size_t TPieceStream::SplitAt(std::int64_t at) {
    std::int64_t start = 0;
    for (std::size_t i = 0; i < Pieces_.size(); ++i) {
        TPiece& p = Pieces_[i];
        if (at == start) return i;
        if (at < start + p.Length) {
            const std::int64_t head = at - start;
            TPiece tail;
            tail.Length = p.Length - head;
            if (p.SourceOffset >= 0) {
                tail.SourceOffset = p.SourceOffset + head;
            } else {
                tail.Bytes = p.Bytes.substr(static_cast<std::size_t>(head));
                p.Bytes.resize(static_cast<std::size_t>(head));
            }
            // Must come before the insert, which can move the vector's storage and leave p
            // dangling.
            p.Length = head;
            Pieces_.insert(Pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        start += p.Length;
    }
    return Pieces_.size();
}

// With one source piece of 100 bytes, Splice(40, 10, "abc") cuts at 40 and 50, drops the middle
// piece and leaves source 0-39, "abc" and source 50-99: 93 bytes.
void TPieceStream::Splice(std::int64_t start, std::int64_t removed, std::string bytes) {
    start = std::clamp<std::int64_t>(start, 0, Length_);
    removed = std::clamp<std::int64_t>(removed, 0, Length_ - start);
    const std::int64_t newLength = Length_ - removed + static_cast<std::int64_t>(bytes.size());
    // Checked before any cut, so a refused edit leaves the content untouched and only the flag
    // tells of it.
    if (newLength > Limit_) {
        Overflowed_ = true;
        return;
    }
    const std::size_t first = SplitAt(start);
    // This cut lies at or behind the first one, so the index in first stays valid.
    const std::size_t last = SplitAt(start + removed);
    Pieces_.erase(Pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                  Pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    if (!bytes.empty()) {
        TPiece piece;
        piece.Length = static_cast<std::int64_t>(bytes.size());
        piece.Bytes = std::move(bytes);
        Pieces_.insert(Pieces_.begin() + static_cast<std::ptrdiff_t>(first), std::move(piece));
    }
    // New bytes next to new bytes become one piece: TagLib writes the chunk
    // offsets of an MP4 file four bytes at a time, and the pieces must stay
    // few for each write to be quick.
    auto mergeAfter = [this](std::size_t i) {
        if (i + 1 >= Pieces_.size() || Pieces_[i].SourceOffset >= 0 || Pieces_[i + 1].SourceOffset >= 0) return;
        Pieces_[i].Bytes += Pieces_[i + 1].Bytes;
        Pieces_[i].Length += Pieces_[i + 1].Length;
        Pieces_.erase(Pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    };
    // The later neighbour goes first: merging at first - 1 erases piece first and would shift the
    // indexes.
    if (first < Pieces_.size()) mergeAfter(first);
    if (first > 0) mergeAfter(first - 1);
    Length_ = newLength;
}

TagLib::ByteVector TPieceStream::readBlock(unsigned long length) {
    const std::int64_t wanted = std::min<std::int64_t>(static_cast<std::int64_t>(length), Length_ - Position_);
    if (wanted <= 0) return {};
    TagLib::ByteVector out(static_cast<unsigned int>(wanted), '\0');
    char* to = out.data();
    std::int64_t start = 0, done = 0;
    for (const TPiece& p : Pieces_) {
        const std::int64_t end = start + p.Length;
        const std::int64_t at = Position_ + done;
        if (at < end && done < wanted) {
            const std::int64_t offset = at - start;
            const std::int64_t n = std::min(p.Length - offset, wanted - done);
            if (p.SourceOffset >= 0) {
                const std::size_t got =
                    Rewrite_->ReadAt(to + done, static_cast<std::size_t>(n), p.SourceOffset + offset);
                // A short read from the source ends the block early; the position moves only past
                // the bytes delivered.
                if (got != static_cast<std::size_t>(n)) {
                    out.resize(static_cast<unsigned int>(done + static_cast<std::int64_t>(got)));
                    Position_ += done + static_cast<std::int64_t>(got);
                    return out;
                }
            } else {
                std::copy_n(p.Bytes.data() + offset, n, to + done);
            }
            done += n;
        }
        start = end;
        if (done == wanted) break;
    }
    Position_ += done;
    return out;
}

void TPieceStream::writeBlock(const TagLib::ByteVector& data) {
    // Writing behind the end fills the gap with zeros, as a file would.
    if (Position_ > Length_) {
        // Tested before the zeros are allocated, so a far seek cannot demand a huge string.
        if (Position_ > Limit_) {
            Overflowed_ = true;
            return;
        }
        Splice(Length_, 0, std::string(static_cast<std::size_t>(Position_ - Length_), '\0'));
    }
    const std::int64_t n = static_cast<std::int64_t>(data.size());
    // Overwrites what exists and appends the rest: 10 bytes written 4 before the end replace 4 and
    // grow the content by 6.
    Splice(Position_, std::min(n, Length_ - Position_), std::string(data.data(), data.size()));
    Position_ += n;
}

void TPieceStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) {
    Splice(static_cast<std::int64_t>(start), static_cast<std::int64_t>(replace), std::string(data.data(), data.size()));
}

void TPieceStream::removeBlock(unsigned long start, unsigned long length) {
    Splice(static_cast<std::int64_t>(start), static_cast<std::int64_t>(length), {});
}

void TPieceStream::seek(long offset, Position p) {
    const std::int64_t base = p == Beginning ? 0 : p == Current ? Position_ : Length_;
    // A position behind the end is allowed: readBlock then returns nothing and writeBlock fills
    // the gap.
    Position_ = std::max<std::int64_t>(0, base + offset);
}

void TPieceStream::truncate(long length) {
    const auto n = static_cast<std::int64_t>(std::max(length, 0L));
    if (n < Length_)
        Splice(n, Length_ - n, {});
    else if (n > Length_)
        Splice(Length_, 0, std::string(static_cast<std::size_t>(n - Length_), '\0'));
}

}  // namespace varnel::tags::formats
