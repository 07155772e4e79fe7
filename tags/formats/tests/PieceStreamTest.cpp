// The stream TagLib saves into, against a plain string doing the same edits:
// whatever TagLib writes, inserts, removes or cuts, the plan it leaves must
// make exactly those bytes.

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tags/FileRewrite.h"
#include "tags/PosixRewriteIo.h"
#include "tags/formats/PieceStream.h"
#include "tests/support/TestFiles.h"

namespace varnel::tags::formats {
namespace {

// The seek comes first because edits leave the position anywhere. The whole length is read in one
// call, which crosses the borders between the pieces.
std::string Contents(TPieceStream& s) {
    s.seek(0);
    const TagLib::ByteVector all = s.readBlock(static_cast<unsigned long>(s.length()));
    return std::string(all.data(), all.size());
}

TEST(PieceStream, EditsMatchAStringDoingTheSame) {
    testing::TTempDir dir;
    std::string model;
    for (int i = 0; i < 3000; ++i) model += static_cast<char>('a' + i % 26);
    const std::string path = dir.Write("original.bin", model);
    TPosixRewriteIo io;
    TFileRewrite rewrite(path, io);
    // The limit is out of reach here: a step adds at most 40 bytes and a gap of 8, so 400 steps on
    // 3000 bytes stay below 22,201.
    TPieceStream stream(rewrite, rewrite.Length(), 1 << 20);
    std::mt19937 rng(11);
    // The bound is included, so 0 and n both occur: empty edits and edits exactly at the end are
    // covered.
    auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % (n + 1)); };
    for (int step = 0; step < 400; ++step) {
        const std::string bytes(below(40), static_cast<char>('A' + step % 26));
        const std::size_t at = below(model.size() + 8);
        switch (rng() % 4) {
            case 0: {  // a write, behind the end too
                stream.seek(static_cast<long>(at));
                stream.writeBlock(TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size())));
                if (at > model.size()) model.resize(at, '\0');
                // The count is cut to what the model has left, and the rest is appended: ten bytes
                // at 95 of 100 replace five and leave 105.
                model.replace(at, std::min(bytes.size(), model.size() - at), bytes);
                break;
            }
            case 1: {
                const std::size_t start = std::min(at, model.size());
                const std::size_t replace = std::min(below(30), model.size() - start);
                stream.insert(TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size())), start,
                              replace);
                model.replace(start, replace, bytes);
                break;
            }
            case 2: {
                const std::size_t start = std::min(at, model.size());
                const std::size_t n = std::min(below(60), model.size() - start);
                stream.removeBlock(start, n);
                model.erase(start, n);
                break;
            }
            default:
                // Cuts are kept rare, or the content would soon be too short to hold many pieces.
                // `at` may lie up to 8 bytes behind the end, and truncating then lengthens with
                // zeros.
                if (step % 50 == 0) {
                    stream.truncate(static_cast<long>(at));
                    model.resize(at, '\0');
                }
                break;
        }
        ASSERT_EQ(stream.length(), static_cast<long>(model.size())) << step;
    }
    EXPECT_FALSE(stream.Overflowed());
    EXPECT_EQ(Contents(stream), model);
    EXPECT_EQ(Contents(*stream.Reopened()), model);
    // Committed last, because the stream still reads the original's ranges through `rewrite` for
    // the comparisons above.
    rewrite.CommitReplacing(stream.Plan());
    EXPECT_EQ(testing::ReadBytes(path), model);
}

TEST(PieceStream, GrowthPastTheLimitIsLeftOutAndTold) {
    testing::TTempDir dir;
    const std::string path = dir.Write("original.bin", std::string(100, 'x'));
    TPosixRewriteIo io;
    TFileRewrite rewrite(path, io);
    TPieceStream stream(rewrite, rewrite.Length(), 150);
    // The gap up to 1000 would already pass the limit of 150, so neither it nor the three bytes
    // may be added: the length stays 100.
    stream.seek(1000);
    stream.writeBlock(TagLib::ByteVector("far", 3));
    EXPECT_TRUE(stream.Overflowed());
    EXPECT_EQ(stream.length(), 100);
}

}  // namespace
}  // namespace varnel::tags::formats
