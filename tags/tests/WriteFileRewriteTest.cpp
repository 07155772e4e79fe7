/*
 * Exercises how a planned change to a file reaches the disk and what remains when a step fails. A
 * plan lists new bytes and ranges kept from the original; TFileRewrite carries it out in place,
 * through a new file renamed over the original, or by moving the bytes within the original when a
 * new file is refused. The FileRewrite fixtures start from a 100-byte tag followed by audio and
 * compare method, bytes and folder contents afterwards. TFaultyIo stands between the rewrite and
 * the system to fail a chosen step with a chosen errno. The last tests cover leftovers of killed
 * saves and ReplaceFileContent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "tags/FileRewrite.h"
#include "tags/Mp3Classes.h"
#include "tags/tests/WriteTestSupport.h"

namespace varnel::tags {
namespace {

using testing::ReadBytes;
using testing::SameBytes;
using testing::TFaultyIo;
using testing::TTempDir;
using testing::WriteBytes;
using TStep = TFaultyIo::TStep;

// A file of a "tag", then "audio" that a new tag must not disturb.
class FileRewrite : public ::testing::Test {
protected:
    // The offset 100 used by the plans below is the length of this tag, so the two must change
    // together. Different letters for the old tag (T) and the new one (N) show up any old tag byte
    // that survives.
    void SetUp() override {
        Audio = testing::NoisyFrames(40);
        Original = std::string(100, 'T') + Audio;
        Path = Folder / "song.mp3";
        WriteBytes(Path, Original);
    }
    // Puts tagLength bytes in place of the first 100 and keeps the rest. The audio moves by
    // tagLength - 100: a tag of 250 pushes it 150 bytes towards the end, and a tag of 100 leaves
    // it where it is, which is what makes a write in place possible.
    TRewritePlan NewTagPlan(std::size_t tagLength) const {
        TRewritePlan plan;
        plan.AddBytes(std::string(tagLength, 'N'));
        plan.AddRange(100, static_cast<std::int64_t>(Audio.size()));
        return plan;
    }
    TTempDir Folder;
    std::string Audio, Original, Path;
};

// The plan hands over the whole tag, but the old and new tags differ only at offsets 10 and 20.
// One write covers the span from the first difference to the last, 20 - 10 + 1 = 11 bytes, and the
// unchanged audio is not written.
TEST_F(FileRewrite, SameLengthWritesOnlyTheChangedBytesInPlace) {
    struct stat before {};
    ::stat(Path.c_str(), &before);
    TFaultyIo io;
    TFileRewrite file(Path, io);
    TRewritePlan plan;
    std::string tag(100, 'T');
    tag[10] = 'x';
    tag[20] = 'y';
    plan.AddBytes(tag);
    plan.AddRange(100, static_cast<std::int64_t>(Audio.size()));
    EXPECT_EQ(file.Commit(plan), TRewriteMethod::InPlace);
    EXPECT_EQ(io.WriteSizes, std::vector<std::size_t>{11});
    EXPECT_TRUE(SameBytes(ReadBytes(Path), tag + Audio));
    struct stat after {};
    ::stat(Path.c_str(), &after);
    // The same inode number means that the file was changed and not replaced, so hard links and
    // open descriptors still see it.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

// The kept range starts at offset 0 in both plans, so no existing byte moves. The first adds 4
// bytes after it; the second keeps the old length only, which cuts those 4 bytes off again.
TEST_F(FileRewrite, AppendingAndCuttingTheEndStayInPlace) {
    TFaultyIo io;
    {
        TFileRewrite file(Path, io);
        TRewritePlan plan;
        plan.AddRange(0, static_cast<std::int64_t>(Original.size()));
        plan.AddBytes("TAIL");
        EXPECT_EQ(file.Commit(plan), TRewriteMethod::InPlace);
        // The status has to show the length after the commit, not the one found when the file was
        // opened.
        EXPECT_EQ(file.NewStatus().st_size, static_cast<off_t>(Original.size() + 4));
    }
    EXPECT_TRUE(SameBytes(ReadBytes(Path), Original + "TAIL"));
    {
        TFileRewrite file(Path, io);
        TRewritePlan plan;
        plan.AddRange(0, static_cast<std::int64_t>(Original.size()));
        EXPECT_EQ(file.Commit(plan), TRewriteMethod::InPlace);
    }
    EXPECT_TRUE(SameBytes(ReadBytes(Path), Original));
}

// The parameter tells TFaultyIo whether the temporary file is unnamed (true) or has a name in the
// folder (false). The result must be the same either way.
class FileRewriteTemporary : public FileRewrite, public ::testing::WithParamInterface<bool> {};

// A new file starts with an owner and mode of its own, so those of the original have to be carried
// over before the rename. The 16680 bytes of audio take 17 chunks of 1000 here, which also checks
// that the chunks join up.
TEST_P(FileRewriteTemporary, MovedAudioGoesThroughANewFileWithTheOriginalsPermissions) {
    ::chmod(Path.c_str(), 0640);
    struct stat before {};
    ::stat(Path.c_str(), &before);
    TFaultyIo io(GetParam());
    TFileRewrite file(Path, io, 1000);  // several chunks
    EXPECT_EQ(file.Commit(NewTagPlan(250)), TRewriteMethod::Replaced);
    EXPECT_TRUE(SameBytes(ReadBytes(Path), std::string(250, 'N') + Audio));
    struct stat after {};
    ::stat(Path.c_str(), &after);
    // st_mode holds the file type as well; the mask leaves only the permission, set-id and sticky
    // bits to compare.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    // A new inode number proves the replacement, and the folder listing below proves that the
    // temporary name went away with it.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(file.NewStatus().st_size, after.st_size);
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"song.mp3"});
}

// The process runs as root here, so a new file would belong to root unless the owner and group of
// the original were given to it.
TEST_P(FileRewriteTemporary, KeepsAnotherUsersOwnershipWhenAllowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file away";
    ASSERT_EQ(::chown(Path.c_str(), 65534, 65534), 0);
    TFaultyIo io(GetParam());
    TFileRewrite file(Path, io);
    EXPECT_EQ(file.Commit(NewTagPlan(7)), TRewriteMethod::Replaced);
    struct stat after {};
    ::stat(Path.c_str(), &after);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
}

// Desktop tags and ratings live in extended attributes; a save keeps them.
TEST_P(FileRewriteTemporary, KeepsExtendedAttributes) {
    const std::string rating = "5";
    // Not every file system stores user attributes, and then there is nothing to keep, so the test
    // is skipped and does not fail.
    if (::setxattr(Path.c_str(), "user.xdg.rating", rating.data(), rating.size(), 0) != 0)
        GTEST_SKIP() << "no extended attributes here";
    TFaultyIo io(GetParam());
    TFileRewrite file(Path, io);
    EXPECT_EQ(file.Commit(NewTagPlan(9)), TRewriteMethod::Replaced);
    // getxattr returns the length and adds no terminating zero. The zeroed buffer supplies it, so
    // the one byte read can be compared as a string.
    char value[8] = {};
    EXPECT_EQ(::getxattr(Path.c_str(), "user.xdg.rating", value, sizeof value), 1);
    EXPECT_EQ(std::string(value), rating);
}

INSTANTIATE_TEST_SUITE_P(NamedOrNot, FileRewriteTemporary, ::testing::Bool(),
                         [](const auto& param) { return std::string(param.param ? "Unnamed" : "Named"); });

// Renaming over the path as given would put a regular file where the link was and leave the song
// unchanged. The link therefore has to be resolved first, and the new file renamed over its
// target.
TEST_F(FileRewrite, ASymbolicLinkStaysALinkToTheRewrittenFile) {
    const std::string link = Folder / "link.mp3";
    ASSERT_EQ(::symlink("song.mp3", link.c_str()), 0);
    TFaultyIo io;
    TFileRewrite file(link, io);
    file.Commit(NewTagPlan(20));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(SameBytes(ReadBytes(Path), std::string(20, 'N') + Audio));
}

// One step to fail. WriteNumber counts writes from 1 and picks the one that fails; steps other
// than writes carry 0.
struct TFailureCase {
    const char* Name;
    TStep Step;
    int WriteNumber;
};

class FileRewriteFailure : public FileRewrite, public ::testing::WithParamInterface<std::tuple<TFailureCase, bool>> {};

// Whatever step fails, the original stays byte for byte and nothing is left
// behind in the folder, whether the temporary file had a name or not.
TEST_P(FileRewriteFailure, LeavesTheOriginalAndNoTemporaryFile) {
    // The error is ENOSPC at every step because it does not lead to the fallback in place.
    // Creating the temporary file with EACCES, or renaming with EBUSY, makes the save go on in the
    // original instead, as later tests show.
    const TFailureCase& c = std::get<0>(GetParam());
    TFaultyIo io(std::get<1>(GetParam()));
    io.Fail(c.Step, ENOSPC);
    io.FailWriteNumber = c.WriteNumber;
    // The constructor is inside the try block because it opens the file, so the Open case throws
    // there before any plan is committed.
    try {
        TFileRewrite file(Path, io, 1024);
        file.Commit(NewTagPlan(300));
        FAIL() << "no error";
    } catch (const EMp3Error& e) {
        // The error names the song the user asked to save, even when the step that failed was on
        // the temporary file.
        EXPECT_EQ(e.FileName(), Path);
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(SameBytes(ReadBytes(Path), Original));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"song.mp3"});
}

// 40 frames of 417 bytes copied in chunks of 1 KiB: the tag is write 1, the
// audio writes 2 to 18.
INSTANTIATE_TEST_SUITE_P(
    Steps, FileRewriteFailure,
    ::testing::Combine(::testing::Values(TFailureCase{"OpeningTheFile", TStep::Open, 0},
                                         TFailureCase{"CreatingTheTemporaryFile", TStep::CreateTemporary, 0},
                                         TFailureCase{"WritingTheTag", TStep::Write, 1},
                                         TFailureCase{"HalfTheAudioCopied", TStep::Write, 9},
                                         TFailureCase{"LastAudioChunk", TStep::Write, 18},
                                         TFailureCase{"GivingOwnerAndMode", TStep::OwnerAndMode, 0},
                                         TFailureCase{"FlushingToDisk", TStep::Sync, 0},
                                         TFailureCase{"RenamingOverTheOriginal", TStep::Rename, 0}),
                       ::testing::Bool()),
    [](const auto& param) {
        // Joins both parameters into one test name, such as HalfTheAudioCopiedNamed. Names must be
        // unique within the suite and hold no spaces or punctuation.
        return std::string(std::get<0>(param.param).Name) + (std::get<1>(param.param) ? "Unnamed" : "Named");
    });

// A change in two places (a tag at the start, a block at the end) could be
// parted by a kill between its two writes in place: it goes through a new
// file, so that a failure at any write, or a kill, leaves the original whole,
// and only a folder that refuses new files gets it in place.
struct TTwoPlaces {
    // FailingWrite takes effect only together with a failing step of Write: the Written case sets
    // it to 1 and still expects success.
    const char* Name;
    TStep Failing;
    int FailingWrite;
};
// GoogleTest finds this overload by the argument's type and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const TTwoPlaces& c, std::ostream* os) { *os << c.Name; }

class FileRewriteTwoPlaces : public FileRewrite, public ::testing::WithParamInterface<TTwoPlaces> {};

TEST_P(FileRewriteTwoPlaces, GoThroughANewFile) {
    TFaultyIo io;
    // The two errors lead to different ends. EACCES on creating the file means the folder refuses,
    // so Commit falls back to the original; EFBIG on a write ends the save with an error.
    if (GetParam().Failing != TStep::None)
        io.Fail(GetParam().Failing, GetParam().Failing == TStep::CreateTemporary ? EACCES : EFBIG);
    io.FailWriteNumber = GetParam().FailingWrite;
    io.FailLaterWrites = true;
    TFileRewrite file(Path, io);
    TRewritePlan plan;
    // The length stays the same and the kept audio does not move: 100 new bytes, 16680 - 128 =
    // 16552 kept and 128 new make the old 16780. Only the gap between the two changed blocks rules
    // out a single write in place.
    plan.AddBytes(std::string(100, 'N'));
    plan.AddRange(100, static_cast<std::int64_t>(Audio.size()) - 128);
    plan.AddBytes(std::string(128, 'V'));
    const std::string changed = std::string(100, 'N') + Audio.substr(0, Audio.size() - 128) + std::string(128, 'V');
    if (GetParam().Failing == TStep::Write) {
        try {
            file.Commit(plan);
            FAIL() << "no error";
        } catch (const EMp3Error& e) {
            // This message would mean that the original had been touched and could not be put
            // back. A failed write to the new file leaves nothing to restore.
            EXPECT_EQ(std::string(e.what()).find("could not be restored"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(SameBytes(ReadBytes(Path), Original));
    } else {
        EXPECT_EQ(file.Commit(plan),
                  GetParam().Failing == TStep::None ? TRewriteMethod::Replaced : TRewriteMethod::RewrittenInPlace);
        EXPECT_TRUE(SameBytes(ReadBytes(Path), changed));
    }
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"song.mp3"});
}

INSTANTIATE_TEST_SUITE_P(Writes, FileRewriteTwoPlaces,
                         ::testing::Values(TTwoPlaces{"Written", TStep::None, 1},
                                           TTwoPlaces{"FirstWriteFails", TStep::Write, 1},
                                           TTwoPlaces{"SecondWriteFails", TStep::Write, 2},
                                           TTwoPlaces{"FolderRefusesNewFiles", TStep::CreateTemporary, 1}),
                         [](const auto& param) { return std::string(param.param.Name); });

// An append goes straight into the original, so there is no spare copy to fall back on. The old
// length is enough to undo it: cutting back to it removes whatever part of the 128 bytes was
// written.
TEST_F(FileRewrite, AFailedAppendCutsTheFileBack) {
    TFaultyIo io;
    io.Fail(TStep::Write, EIO);
    TFileRewrite file(Path, io);
    TRewritePlan plan;
    plan.AddRange(0, static_cast<std::int64_t>(Original.size()));
    plan.AddBytes(std::string(128, 'V'));
    EXPECT_THROW(file.Commit(plan), EMp3Error);
    EXPECT_TRUE(SameBytes(ReadBytes(Path), Original));
}

// A folder that refuses new files: the file is rewritten in place, moving the
// audio in small chunks in both directions.
class FileRewriteInPlace : public FileRewrite, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FileRewriteInPlace, MovesTheAudioWhenTheFolderRefusesNewFiles) {
    // The lengths cover each direction: 1000 moves the audio 900 bytes towards the end, 3 moves it
    // 97 towards the start, 100 leaves it and 0 moves it 100 towards the start. Source and target
    // overlap, so a move towards the end has to copy the last chunk first, and a move towards the
    // start the first, or bytes would be overwritten before they are read.
    for (std::size_t tagLength : {std::size_t{1000}, std::size_t{3}, std::size_t{100}, std::size_t{0}}) {
        // The previous round changed the file, so each round puts the original back; the plan's
        // offsets count from its 100-byte tag.
        WriteBytes(Path, Original);
        TFaultyIo io;
        io.Fail(TStep::CreateTemporary, EACCES);
        TFileRewrite file(Path, io, GetParam());
        TRewritePlan plan = NewTagPlan(tagLength);
        plan.AddBytes("END");
        // The tag of 100 bytes stays put, but the end grows too: two places.
        EXPECT_EQ(file.Commit(plan), TRewriteMethod::RewrittenInPlace);
        EXPECT_EQ(ReadBytes(Path), std::string(tagLength, 'N') + Audio + "END") << "tag of " << tagLength;
    }
}

// A chunk of 7 bytes is smaller than every shift, 4096 is larger than every shift, so that a chunk
// overlaps its own target, and 1 MiB takes the whole audio at once.
INSTANTIATE_TEST_SUITE_P(ChunkSizes, FileRewriteInPlace, ::testing::Values(7, 4096, 1 << 20));

// The refusal comes only at the rename, when the new file is already complete. It has to be
// removed before or after the original is rewritten, which the folder listing checks.
TEST_F(FileRewrite, AnOriginalThatMayNotBeReplacedIsRewrittenInPlace) {
    TFaultyIo io;
    io.Fail(TStep::Rename, EBUSY);
    TFileRewrite file(Path, io);
    EXPECT_EQ(file.Commit(NewTagPlan(333)), TRewriteMethod::RewrittenInPlace);
    EXPECT_TRUE(SameBytes(ReadBytes(Path), std::string(333, 'N') + Audio));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"song.mp3"});
}

// The hook a history runs before the original changes, by each way the change
// reaches the disk, committed at once or begun and finished later (a commit
// queue's way): it runs once, while the file is the original still; a hook
// that throws leaves the original and no new file.
struct TBeforeChangeCase {
    // A tag of 100 bytes keeps the audio in place and 333 moves it, so TagLength and Refused
    // together decide which Method is expected.
    const char* Name;
    std::size_t TagLength;
    TStep Refused;  // a step the file system refuses with EACCES
    TRewriteMethod Method;
};

class FileRewriteBeforeChange : public FileRewrite, public ::testing::WithParamInterface<TBeforeChangeCase> {};

TEST_P(FileRewriteBeforeChange, RunsOnceWhileTheFileIsTheOriginal) {
    for (const bool begun : {false, true}) {
        WriteBytes(Path, Original);
        TFaultyIo io;
        if (GetParam().Refused != TStep::None) io.Fail(GetParam().Refused, EACCES);
        TFileRewrite file(Path, io);
        std::vector<std::string> seen;
        // Reads the file at the moment the hook runs, so the entry shows what was on disk then,
        // and the number of entries tells how often it ran.
        file.SetBeforeChange([&] { seen.push_back(ReadBytes(Path)); });
        const TRewritePlan plan = NewTagPlan(GetParam().TagLength);
        if (begun) {
            // Beginning returns false in all these cases, the one in place included, and neither
            // runs the hook nor changes the original. Both happen in FinishReplacement, which also
            // reports the method.
            EXPECT_FALSE(file.BeginCommit(plan));
            EXPECT_TRUE(seen.empty());
            EXPECT_EQ(file.FinishReplacement(), GetParam().Method);
        } else {
            EXPECT_EQ(file.Commit(plan), GetParam().Method);
        }
        // Stops the test unless there is exactly one entry, since seen[0] is read next.
        ASSERT_EQ(seen.size(), 1u) << (begun ? "begun" : "at once");
        EXPECT_TRUE(SameBytes(seen[0], Original));
        EXPECT_TRUE(SameBytes(ReadBytes(Path), std::string(GetParam().TagLength, 'N') + Audio));
    }
}

// The exception has to pass out of Commit as it is. Where a new file had already been prepared, it
// must be removed on the way, though neither the disk nor the plan failed.
TEST_P(FileRewriteBeforeChange, ThatThrowsLeavesTheOriginal) {
    TFaultyIo io;
    if (GetParam().Refused != TStep::None) io.Fail(GetParam().Refused, EACCES);
    TFileRewrite file(Path, io);
    file.SetBeforeChange([] { throw EMp3Error("history", TCause::Errno(EIO)); });
    EXPECT_THROW(file.Commit(NewTagPlan(GetParam().TagLength)), EMp3Error);
    EXPECT_TRUE(SameBytes(ReadBytes(Path), Original));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"song.mp3"});
}

// RenameRefused is the case that could run the hook twice: once before the rename is tried and
// again before the fallback writes to the original.
INSTANTIATE_TEST_SUITE_P(Methods, FileRewriteBeforeChange,
                         ::testing::Values(TBeforeChangeCase{"InPlace", 100, TStep::None, TRewriteMethod::InPlace},
                                           TBeforeChangeCase{"Replaced", 333, TStep::None, TRewriteMethod::Replaced},
                                           TBeforeChangeCase{"RewrittenInPlace", 333, TStep::CreateTemporary,
                                                             TRewriteMethod::RewrittenInPlace},
                                           TBeforeChangeCase{"RenameRefused", 333, TStep::Rename,
                                                             TRewriteMethod::RewrittenInPlace}),
                         [](const auto& test) { return std::string(test.param.Name); });

// The file would have to grow by 4900 bytes. Room is reserved before any audio moves, because
// running out of space half-way through a move would leave neither the old file nor the new one.
TEST_F(FileRewrite, InPlaceWithoutRoomLeavesTheOriginal) {
    TFaultyIo io;
    io.Fail(TStep::CreateTemporary, EPERM);
    io.Fail(TStep::Reserve, ENOSPC);
    TFileRewrite file(Path, io);
    EXPECT_THROW(file.Commit(NewTagPlan(5000)), EMp3Error);
    EXPECT_TRUE(SameBytes(ReadBytes(Path), Original));
}

TEST_F(FileRewrite, RealReadOnlyFolderFallsBackToInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits; the seam covers this";
    ::chmod(Folder.Path().c_str(), 0555);
    TFaultyIo io;
    TFileRewrite file(Path, io);
    // An EXPECT lets the test go on after a mismatch, so the folder gets its write permission
    // back; without it the files inside could not be deleted.
    EXPECT_EQ(file.Commit(NewTagPlan(300)), TRewriteMethod::RewrittenInPlace);
    ::chmod(Folder.Path().c_str(), 0755);
    EXPECT_TRUE(SameBytes(ReadBytes(Path), std::string(300, 'N') + Audio));
}

// Renaming needs write permission on the folder only, so a read-only file could be replaced
// against its owner's wish. Opening it for writing at construction refuses it before any plan
// exists.
TEST_F(FileRewrite, RealReadOnlyFileIsRefusedWithAClearError) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits; the seam covers this";
    ::chmod(Path.c_str(), 0444);
    TFaultyIo io;
    try {
        TFileRewrite file(Path, io);
        FAIL() << "opened a read-only file for writing";
    } catch (const EMp3Error& e) {
        EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(SameBytes(ReadBytes(Path), Original));
}

// Covers the same refusal for root too, and fixes the form of the message: the file, then what
// failed, then the system's reason.
TEST_F(FileRewrite, ReadOnlyFileThroughTheSeam) {
    TFaultyIo io;
    io.Fail(TStep::Open, EACCES);
    try {
        TFileRewrite file(Path, io);
        FAIL() << "no error";
    } catch (const EMp3Error& e) {
        EXPECT_NE(std::string(e.what()).find("song.mp3: injected failure: Permission denied"), std::string::npos)
            << e.what();
    }
}

TEST_F(FileRewrite, MissingFileNamesTheFile) {
    TFaultyIo io;
    EXPECT_THROW(TFileRewrite(Folder / "gone.mp3", io), EMp3Error);
}

// Offsets past 2 GiB: a sparse file whose tags are changed in place.
TEST_F(FileRewrite, FilesBeyondTwoGibibytes) {
    // 2^31 + 4096 = 2147487744 does not fit a signed 32-bit offset, whose largest value is
    // 2147483647. Extending by truncate leaves a hole, so the test needs hardly any disk space.
    const std::int64_t length = (std::int64_t{1} << 31) + 4096;
    ASSERT_EQ(::truncate(Path.c_str(), static_cast<off_t>(length)), 0);
    TFaultyIo io;
    TFileRewrite file(Path, io);
    ASSERT_EQ(file.Length(), length);
    TRewritePlan plan;
    plan.AddRange(0, length);
    plan.AddBytes(std::string(128, 'V'));
    EXPECT_EQ(file.Commit(plan), TRewriteMethod::InPlace);
    EXPECT_EQ(file.NewStatus().st_size, length + 128);
    // Reads back through the same object at the high offset, so reading as well as writing must
    // use 64-bit positions.
    EXPECT_EQ(file.ReadString(length, 128), std::string(128, 'V'));
}

// Holds a lock through a description of its own, as a live save of another
// process holds its temporary file's.
class TLockedBySomeoneElse {
public:
    explicit TLockedBySomeoneElse(const std::string& path) : Fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        // A flock lock belongs to the open file description, so it also holds off another open of
        // the same file within this process. EXPECT is used because an ASSERT returns from the
        // function, which a constructor does not allow.
        EXPECT_TRUE(Fd_ >= 0 && ::flock(Fd_, LOCK_EX) == 0) << path;
    }
    ~TLockedBySomeoneElse() { ::close(Fd_); }
    // A copy would close the same descriptor a second time and end the lock early.
    TLockedBySomeoneElse(const TLockedBySomeoneElse&) = delete;
    TLockedBySomeoneElse& operator=(const TLockedBySomeoneElse&) = delete;

private:
    int Fd_;
};

// On a file system without unnamed temporary files, the first save through
// a new file in a folder removes the temporary files that killed saves left
// there: of the program's naming and unlocked only. Later saves in the same
// folder do not read it again.
TEST_F(FileRewrite, AbandonedTemporaryFilesGoAtTheFirstSaveInTheirFolder) {
    // The two suffix forms that count as the program's: six letters and digits, or eight
    // hexadecimal digits. The second name belongs to another song, so the sweep covers the folder
    // and not just the file being saved.
    const std::vector<std::string> abandoned = {".song.mp3.varnel-Ab12Cd", ".other.mp3.varnel-0a1b2c3d"};
    // The first name fits the pattern, so only its lock protects it. The others fail on one point
    // each: a suffix too short, a g among the hexadecimal digits, no leading dot, or no suffix at
    // all.
    const std::vector<std::string> kept = {".song.mp3.varnel-Zz99Yy",  // locked: a save under way
                                           ".song.mp3.varnel-abc",     // not the program's suffix
                                           ".song.mp3.varnel-0a1b2c3g", "song.mp3.varnel-Ab12Cd", ".notes",
                                           "notes.varnel-Ab12Cd"};
    for (const auto& name : abandoned) WriteBytes(Folder / name, "copy");
    for (const auto& name : kept) WriteBytes(Folder / name, "other");
    // A directory stays even though its name fits.
    std::filesystem::create_directory(Folder / ".dir.varnel-Qw34Er");
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {".dir.varnel-Qw34Er", "song.mp3"});
    std::sort(expected.begin(), expected.end());
    {
        // The lock has to be held for the whole save, so it is declared first and released last in
        // this block.
        const TLockedBySomeoneElse live(Folder / kept[0]);
        TPosixRewriteIo io(false);
        TFileRewrite file(Path, io);
        EXPECT_EQ(file.Commit(NewTagPlan(150)), TRewriteMethod::Replaced);
    }
    EXPECT_EQ(Folder.Names(), expected);
    EXPECT_TRUE(SameBytes(ReadBytes(Path), std::string(150, 'N') + Audio));
    for (const auto& name : kept) EXPECT_EQ(ReadBytes(Folder / name), "other") << name;

    WriteBytes(Folder / abandoned[0], "copy");
    TPosixRewriteIo io(false);
    TFileRewrite(Path, io).Commit(NewTagPlan(100));
    EXPECT_TRUE(std::filesystem::exists(Folder / abandoned[0]));
}

// Stops the save of a child process in the middle of writing its new file.
class TStopsMidWriteIo : public TPosixRewriteIo {
public:
    // The argument is the write end of a pipe, not a signal number. Temporary files get a name
    // (false), since an unnamed one would vanish with the killed process.
    explicit TStopsMidWriteIo(int signal) : TPosixRewriteIo(false), Signal_(signal) {}
    void WriteAt(int fd, const void* buffer, std::size_t size, std::int64_t offset) override {
        TPosixRewriteIo::WriteAt(fd, buffer, size, offset);
        // Write 1 is the tag and write 2 the first chunk of audio. The count goes up after the
        // real write, so the new file already holds part of its content when the parent is told.
        if (++Writes_ == 2) {
            (void)!::write(Signal_, "w", 1);
            // pause returns after a handled signal, so the loop keeps the child here until it is
            // killed.
            for (;;) ::pause();
        }
    }
    // Reports that nothing was copied, which sends the audio through WriteAt, where the writes are
    // counted.
    std::size_t CopyRange(int, std::int64_t, int, std::int64_t, std::size_t) override { return 0; }

private:
    int Signal_;
    int Writes_ = 0;
};

// A save killed half-way through its new file leaves that file behind; the
// next save in the folder removes it.
TEST_F(FileRewrite, TheNewFileOfAKilledSaveGoesAtTheNextSave) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into GoogleTest or tear down its copy of the fixture, so
    // exceptions are swallowed and _exit ends it without running destructors.
    if (child == 0) {
        ::close(pipeFds[0]);
        TStopsMidWriteIo io(pipeFds[1]);
        try {
            TFileRewrite(Path, io, 4096).Commit(NewTagPlan(150));
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(pipeFds[1]);
    char signal = 0;
    // The parent has closed its own write end, so a child that ends early makes this read return 0
    // and not wait forever. The child is killed and reaped before the result is asserted, because
    // a failed ASSERT leaves the test at once. Its death also drops the lock on its new file,
    // which the next save needs to see it as abandoned.
    const bool midWrite = ::read(pipeFds[0], &signal, 1) == 1;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(midWrite) << "the child's save ended before its new file was written";
    EXPECT_TRUE(SameBytes(ReadBytes(Path), Original));
    ASSERT_EQ(Folder.Names().size(), 2u) << "no new file left behind";

    TPosixRewriteIo io(false);
    TFileRewrite(Path, io).Commit(NewTagPlan(150));
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"song.mp3"});
    EXPECT_TRUE(SameBytes(ReadBytes(Path), std::string(150, 'N') + Audio));
}

// A file written whole, as a playlist is.
class WholeFile : public ::testing::Test {
protected:
    TTempDir Folder;
    // Initialised from Folder, so it must stay declared after it.
    std::string Path = Folder / "list.m3u";
};

// Even content of the old length goes through a new file: a kill part-way
// never leaves a mix of old and new lines.
TEST_F(WholeFile, KeepsThePermissionsAndFollowsALinkEvenAtTheSameLength) {
    // Old and new content are both 3 bytes long, the case in which writing in place would be
    // tempting.
    WriteBytes(Path, "old");
    ::chmod(Path.c_str(), 0640);
    struct stat before {};
    ::stat(Path.c_str(), &before);
    const std::string link = Folder / "link.m3u";
    ASSERT_EQ(::symlink("list.m3u", link.c_str()), 0);

    EXPECT_EQ(ReplaceFileContent(link, "new"), TRewriteMethod::Replaced);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(Path), "new");
    struct stat after {};
    ::stat(Path.c_str(), &after);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not replaced";
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"link.m3u", "list.m3u"}));
}

TEST_F(WholeFile, ANewFileGetsTheModeTheUmaskLeaves) {
    // 0666 without the bits of 027 leaves 0640, the mode expected below. The mask belongs to the
    // whole process, so the old one is put back before the checks.
    const mode_t mask = ::umask(027);
    ReplaceFileContent(Path, "#EXTM3U\r\n");
    ReplaceFileContent(Folder / "empty.m3u", "");
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(Path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(Path), "#EXTM3U\r\n");
    EXPECT_EQ(std::filesystem::file_size(Folder / "empty.m3u"), 0u);
    EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"empty.m3u", "list.m3u"}));
}

// Missing folders are not created on the way. The error carries the path as the caller gave it,
// and its reason keeps both the failed action and the system's cause.
TEST_F(WholeFile, AMissingFolderIsRefusedWithItsReason) {
    const std::string path = Folder / "no/such/folder.m3u";
    try {
        ReplaceFileContent(path, "x");
        FAIL() << "no error";
    } catch (const EMp3Error& e) {
        EXPECT_EQ(e.FileName(), path);
        EXPECT_EQ(e.Reason(), TCause(TReason::CannotOpenForWriting).Because(TCause::Errno(ENOENT)));
    }
    EXPECT_TRUE(Folder.Names().empty());
}

// A write that fails part-way (here at the file-size limit, as on a full
// disk) leaves the old file whole, or no file where there was none, and no
// new file behind.
class WholeFileFailure : public WholeFile, public ::testing::WithParamInterface<bool> {};

TEST_P(WholeFileFailure, LeavesWhatWasThere) {
    const bool existed = GetParam();
    if (existed) WriteBytes(Path, "old content");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the size limit raises SIGXFSZ, which by default ends the process. Once it is
    // ignored, the write fails with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, as an unprivileged process could not raise the hard one
    // again. Of the 10000 bytes at most 4096 fit, so the failure comes part-way.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept for later because the limit also binds what the test program itself writes; the checks
    // wait until it is lifted. If nothing is thrown, the empty reason fails the comparison.
    TCause reason;
    try {
        ReplaceFileContent(Path, std::string(10000, 'x'));
    } catch (const EMp3Error& e) {
        reason = e.Reason();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(reason, TCause(TReason::CannotWrite).Because(TCause::Errno(EFBIG)));
    EXPECT_EQ(Folder.Names(), existed ? std::vector<std::string>{"list.m3u"} : std::vector<std::string>{});
    if (existed) {
        EXPECT_EQ(ReadBytes(Path), "old content");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, WholeFileFailure, ::testing::Bool(),
                         [](const auto& param) { return std::string(param.param ? "Existing" : "New"); });

}  // namespace
}  // namespace varnel::tags
