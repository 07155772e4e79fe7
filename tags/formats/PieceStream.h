#pragma once

// The file that TagLib saves into, as pieces: ranges of the original, read
// through its descriptor when TagLib asks for them, and the bytes TagLib
// wrote. A save thus never holds the audio in memory, and what it made is a
// TRewritePlan as it stands: the new bytes, and the ranges TFileRewrite
// copies from the original.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <taglib/tiostream.h>

#include "tags/FileRewrite.h"

namespace varnel::tags::formats {

class TPieceStream : public TagLib::IOStream {
public:
    // The original: `length` bytes read through `rewrite` (which holds its
    // lock and descriptor). The stream grows to at most `limit` bytes: a
    // change that would pass it is left out and remembered (damaged sizes can
    // make TagLib write far behind the end).
    TPieceStream(TFileRewrite& rewrite, std::int64_t length, std::int64_t limit);

    bool Overflowed() const { return Overflowed_; }
    TRewritePlan Plan() const;
    // The pieces, for a second look at the result from the start.
    std::unique_ptr<TPieceStream> Reopened() const;

    TagLib::FileName name() const override { return ""; }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, unsigned long start = 0, unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override { return false; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p = Beginning) override;
    long tell() const override { return static_cast<long>(Position_); }
    long length() override { return static_cast<long>(Length_); }
    void truncate(long length) override;

private:
    struct TPiece {
        std::int64_t SourceOffset = -1;  // a range of the original, or, when < 0, Bytes
        std::int64_t Length = 0;
        std::string Bytes;
    };
    // Puts `bytes` in the place of [start, start + removed).
    void Splice(std::int64_t start, std::int64_t removed, std::string bytes);
    // The index of the piece that starts at `at`, splitting one there.
    std::size_t SplitAt(std::int64_t at);

    TFileRewrite* Rewrite_;
    std::vector<TPiece> Pieces_;
    std::int64_t Length_ = 0;
    std::int64_t Position_ = 0;
    std::int64_t Limit_ = 0;
    bool Overflowed_ = false;
};

}  // namespace varnel::tags::formats
