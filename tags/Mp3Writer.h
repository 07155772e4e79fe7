#pragma once

// The four write operations of TMp3, on a chosen file-system interface so
// that tests can make the file system fail at any step. TMp3's own
// SaveID3v1 ... RemoveID3v2 run them on the real file system.

#include <cstddef>
#include <optional>

#include "tags/FileRewrite.h"
#include "tags/Mp3Classes.h"
#include "tags/RewriteIo.h"

namespace varnel::tags {

class TMp3Writer {
public:
    TMp3Writer(TMp3& mp3, TRewriteIo& io, std::size_t chunkSize = TFileRewrite::kDefaultChunkSize);

    void SaveID3v1();
    void RemoveID3v1();
    void SaveID3v2();
    void RemoveID3v2();

    // How the last operation reached the disk; nothing before one succeeded.
    std::optional<TRewriteMethod> LastMethod() const { return LastMethod_; }

private:
    struct TLayout;
    TLayout ReadLayout(TFileRewrite& file, bool withFrames) const;
    void Commit(TFileRewrite& file, const TRewritePlan& plan, bool hasId3v1, bool hasId3v2);

    TMp3& Mp3_;
    TRewriteIo& Io_;
    std::size_t ChunkSize_;
    std::optional<TRewriteMethod> LastMethod_;
};

}  // namespace varnel::tags
