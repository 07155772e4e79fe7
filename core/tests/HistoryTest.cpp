/*
 * Tests the undo history on real files: a command's old and new tags are recorded in a store's
 * folder, and undo and redo write them back. HistoryTest gives the file tests their steps: Song
 * builds an MP3, Command changes files under a THistoryCommandScope with one THistoryFileScope for
 * each file, and Run undoes or redoes from the same store. A file's scope is opened before its
 * record is read and saved, and Finish returns the id that later checks use. Further tests cover
 * hashing, block storage, damaged entries, the size limit, and processes that share one store
 * folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/History.h"
#include "core/HistoryRecording.h"
#include "core/HistoryUndo.h"
#include "core/HistoryWords.h"
#include "core/Messages.h"
#include "tags/CommitQueue.h"
#include "tags/Mp3Classes.h"
#include "tags/Mp3Writer.h"
#include "tags/PosixRewriteIo.h"
#include "tests/support/TestFiles.h"

namespace varnel::core {
namespace {

using testing::Bytes;
using TWrite = std::function<void(tags::TMp3&)>;

TCause Reason(TMessage message) { return Cause(message); }

// Uses the error code forms of the iterator, so a folder that does not exist counts as 0 instead
// of throwing. The cases that expect no objects need this, as the store may not have created the
// folder.
std::size_t CountFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator item(folder, error);
         !error && item != std::filesystem::directory_iterator(); item.increment(error))
        ++count;
    return count;
}

// A picture frame's worth of bytes that no other file holds.
Bytes Image(std::size_t size, char fill) { return testing::PngImage(16, 16, size) + std::string(64, fill); }

// Returns a shared, constant frame, so that one cover can be set on many records without a copy
// for each. The image has to be one that MakePictureFrame accepts, because its result is
// dereferenced at once.
std::shared_ptr<const tags::TId3v2Frame> Cover(const Bytes& image) {
    return std::make_shared<const tags::TId3v2Frame>(*tags::MakePictureFrame(tags::kFrontCover, "", image));
}

class HistoryTest : public ::testing::Test {
protected:
    // The title goes into the ID3v2 tag and, when v1 is true, into the ID3v1 block too. The path
    // returned is what the other helpers take.
    std::string Song(const std::string& name, const std::string& title = "Old", bool v1 = true) {
        testing::TMp3Recipe recipe;
        recipe.V2 = {{"TIT2", title}, {"TPE1", "Band"}};
        recipe.HasV1 = v1;
        recipe.V1.Title = title;
        const std::string path = Dir / name;
        testing::WriteMp3(path, recipe);
        return path;
    }
    // One command over the files, recorded as the application records it.
    std::string Command(const std::vector<std::string>& paths, const TWrite& write, THistoryStore* store = nullptr) {
        // A null store means the fixture's own here, unlike in THistoryCommandScope, where null
        // means that nothing is recorded.
        THistoryStore& into = store != nullptr ? *store : Store;
        THistoryCommandScope command(&into, {"set", "set", "设置"});
        for (const std::string& path : paths) {
            // Opened before the record is loaded and closed at the end of each round, so the save
            // made by write falls inside it and is recorded for this path.
            const THistoryFileScope recorded(path);
            tags::TMp3 record(path);
            write(record);
        }
        TReport problems;
        // The id is empty when no file was changed. Finish is called while the command's scope is
        // still open, after the last file's scope has closed.
        const std::string id = command.Finish(problems);
        EXPECT_TRUE(problems.Empty()) << problems.Text();
        return id;
    }
    // Without an id the run takes the next command in line for the direction; with one it takes
    // that command.
    THistoryRunResult Run(THistoryDirection direction, std::optional<std::string> id = std::nullopt) {
        return RunHistory(Store, direction, id);
    }

    // Songs and history live in separate folders, so counting the files under State never meets a
    // song. State must stay declared before Store, which is built from its path.
    testing::TTempDir Dir;
    testing::TTempDir State;
    THistoryStore Store{State.Path()};
};

// --- the format --------------------------------------------------------------

struct THashCase {
    const char* Name;
    std::string Input;
    const char* Hex;
};

class Sha256Test : public ::testing::TestWithParam<THashCase> {};

TEST_P(Sha256Test, GivesTheStandardDigest) { EXPECT_EQ(Sha256Hex(GetParam().Input), GetParam().Hex); }

// The lengths sit around the padding of SHA-256, which adds one byte and an 8 byte length and
// fills up to blocks of 64. 55 bytes make 55 + 1 + 8 = 64 and fit one block; the 56 byte text no
// longer fits and needs a second; 64 bytes fill a block and leave the second to padding alone.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Sha256Test,
    ::testing::Values(THashCase{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                      THashCase{"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                      THashCase{"TwoBlocksOfPadding", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                                "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
                      THashCase{"LengthFitsTheFirstBlock", std::string(55, 'a'),
                                "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
                      THashCase{"OneWholeBlock", std::string(64, 'a'),
                                "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
                      THashCase{"ManyBlocks", std::string(1000, 'a'),
                                "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"}),
    [](const auto& test) { return std::string(test.param.Name); });

struct TBlockCase {
    const char* Name;
    Bytes Block;
    std::size_t Objects;  // how many objects the block puts into the store
};

class HistoryBlockTest : public HistoryTest, public ::testing::WithParamInterface<TBlockCase> {};

TEST_P(HistoryBlockTest, ComesBackByteForByte) {
    // StoreBlock returns the text that goes into an entry, and that text alone must be enough for
    // LoadBlock to rebuild the block. Large frames go to the objects folder and are only referred
    // to.
    const std::string stored = Store.StoreBlock(GetParam().Block);
    // Compared inside EXPECT_TRUE, so a failure does not print thousands of raw bytes.
    EXPECT_TRUE(Store.LoadBlock(stored) == GetParam().Block);
    EXPECT_EQ(CountFiles(State / "objects"), GetParam().Objects);
}

const Bytes kText = testing::Frame23("TIT2", testing::Text(0, "Title"));

// Short tags and padding need no object, while the frames of 2000 bytes and more are moved out.
// The damaged and odd blocks must come back unchanged too: one has a frame claiming 9999 bytes in
// a tag of 40, another has bytes after its padding. The store has to give back what was there, not
// what a parser makes of it.
INSTANTIATE_TEST_SUITE_P(
    Blocks, HistoryBlockTest,
    ::testing::Values(
        TBlockCase{"NoTag", "", 0}, TBlockCase{"Id3v1", testing::Id3v1("Title", "Artist"), 0},
        TBlockCase{"PaddedTag", testing::Id3v2(3, kText, 4000), 0},
        TBlockCase{"PictureAsAnObject",
                   testing::Id3v2(3,
                                  kText + testing::Frame23("APIC", testing::ApicContent(0, "image/png", 3, "",
                                                                                        Image(5000, 'x'))),
                                  100),
                   1},
        TBlockCase{"Version24",
                   testing::Id3v2(4, testing::Frame24("TIT2", testing::Text(3, "T")) +
                                         testing::Frame24("APIC", std::string(3000, 'p'))),
                   1},
        TBlockCase{"FrameReachingPastTheTag", testing::Id3v2Header(3, 0, 40) + "TIT2" + testing::BigEndian(9999, 4), 0},
        TBlockCase{"UnsynchronisedBody",
                   // Cut where the raw bytes' sizes say, which is not where the frames end.
                   testing::Id3v2(3, testing::Frame23("TIT2", std::string(2000, '\xff')), {.Unsynchronised = true}), 2},
        TBlockCase{"TrailingBytesAfterPadding", testing::Id3v2(3, kText, 50) + "junk", 0}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(HistoryTest, Base64RoundTripsEveryLengthAndRefusesDamage) {
    // Lengths 0 to 3 cover each kind of padding. The last value states its length of 8 because it
    // begins with a zero byte, where a plain literal would end.
    for (const Bytes& bytes : {Bytes(), Bytes("f"), Bytes("fo"), Bytes("foo"), Bytes("\0\xff\x80 tail", 8)})
        EXPECT_EQ(FromBase64(Base64(bytes)), bytes);
    // Four bytes split into 3 + 1: "foo" gives "Zm9v", and the lone "b" gives "Yg" with two
    // padding signs.
    EXPECT_EQ(Base64("foob"), "Zm9vYg==");
    // In turn: a length that is no multiple of four, a character outside the alphabet, three
    // padding signs, and padding at the front.
    for (const char* damaged : {"Zm9", "Zm9v!A==", "Z===", "=m9v"}) EXPECT_FALSE(FromBase64(damaged)) << damaged;
}

// --- undo and redo -----------------------------------------------------------

struct TCommandCase {
    const char* Name;
    TWrite Write;
    bool V1 = true;  // the file starts with an ID3v1 block
};

class HistoryUndoTest : public HistoryTest, public ::testing::WithParamInterface<TCommandCase> {};

// Takes each kind of write through undo, redo and a second undo, comparing whole files each time,
// so a change to the audio or the padding would show as well as one to the tags.
TEST_P(HistoryUndoTest, UndoAndRedoGiveBackEveryByte) {
    const std::vector<std::string> paths = {Song("a.mp3", "One", GetParam().V1), Song("b.mp3", "Two", GetParam().V1)};
    std::vector<Bytes> before, after;
    for (const std::string& path : paths) before.push_back(testing::ReadBytes(path));
    const std::string id = Command(paths, GetParam().Write);
    ASSERT_FALSE(id.empty());
    for (const std::string& path : paths) after.push_back(testing::ReadBytes(path));
    // Guards the rest of the test: if the write changed nothing, every later comparison would pass
    // without an undo having done anything.
    ASSERT_NE(after, before);

    const THistoryRunResult undone = Run(THistoryDirection::Undo);
    EXPECT_TRUE(undone.Report.Empty()) << undone.Report.Text();
    EXPECT_EQ(undone.Id, id);
    // Undo goes through the files of a command from last to first, so b comes before a.
    EXPECT_EQ(undone.Files, (std::vector<std::string>{paths[1], paths[0]}));
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_TRUE(testing::ReadBytes(paths[i]) == before[i]) << paths[i];
    // Having nothing left to undo is told through the report's Info, not as a problem with a file.
    EXPECT_EQ(Run(THistoryDirection::Undo).Report.Info, Reason(TMessage::NothingToUndoInHistory));

    const THistoryRunResult redone = Run(THistoryDirection::Redo);
    EXPECT_TRUE(redone.Report.Empty()) << redone.Report.Text();
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_TRUE(testing::ReadBytes(paths[i]) == after[i]) << paths[i];
    EXPECT_EQ(Run(THistoryDirection::Redo).Report.Info, Reason(TMessage::NothingToRedo));
    // And again, from what the redo left: its stamps were kept.
    EXPECT_TRUE(Run(THistoryDirection::Undo).Report.Empty());
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_TRUE(testing::ReadBytes(paths[i]) == before[i]) << paths[i];
}

INSTANTIATE_TEST_SUITE_P(Writes, HistoryUndoTest,
                         ::testing::Values(TCommandCase{"Id3v2InItsPadding",
                                                        [](tags::TMp3& r) {
                                                            r.SetTitle2("New");
                                                            r.SaveID3v2();
                                                        }},
                                           TCommandCase{"Id3v2Growing",
                                                        [](tags::TMp3& r) {
                                                            r.SetComment2(std::string(3000, 'c'));
                                                            r.SaveID3v2();
                                                        }},
                                           TCommandCase{"Id3v1",
                                                        [](tags::TMp3& r) {
                                                            r.SetTitle("New");
                                                            r.SaveID3v1();
                                                        }},
                                           TCommandCase{"Id3v1Added",
                                                        [](tags::TMp3& r) {
                                                            // This case begins without an ID3v1 block (the false
                                                            // below), so the save adds 128 bytes at the end of
                                                            // the file and the undo has to take them off again.
                                                            r.SetTitle("New");
                                                            r.SaveID3v1();
                                                        },
                                                        false},
                                           TCommandCase{"BothTags",
                                                        [](tags::TMp3& r) {
                                                            r.SetTitle("New");
                                                            r.SetTitle2("New");
                                                            r.SaveID3v1();
                                                            r.SaveID3v2();
                                                        }},
                                           TCommandCase{"Id3v2Removed", [](tags::TMp3& r) { r.RemoveID3v2(); }},
                                           TCommandCase{"Id3v1Removed", [](tags::TMp3& r) { r.RemoveID3v1(); }},
                                           TCommandCase{"CoverSet",
                                                        [](tags::TMp3& r) {
                                                            r.SetPicture(Cover(Image(40000, 'c')));
                                                            r.SaveID3v2();
                                                        }}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(HistoryTest, ACommandThatChangesNothingLeavesNoEntry) {
    const std::string path = Song("a.mp3");
    // The file is opened under a scope but never saved, so there is nothing to record and Finish
    // returns an empty id.
    EXPECT_EQ(Command({path}, [](tags::TMp3&) {}), "");
    TReport problems;
    EXPECT_TRUE(Store.Entries(problems).empty());
    EXPECT_TRUE(problems.Empty()) << problems.Text();
}

TEST_F(HistoryTest, AFileChangedSinceIsSkippedAndUndoneLater) {
    const std::string a = Song("a.mp3"), b = Song("b.mp3");
    const Bytes oldA = testing::ReadBytes(a), oldB = testing::ReadBytes(b);
    Command({a, b}, [](tags::TMp3& r) {
        r.SetTitle2("New");
        r.SaveID3v2();
    });
    const Bytes newB = testing::ReadBytes(b);
    struct stat st {};
    // Read after the command and before the foreign write, so st holds the times that the command
    // left on b.
    ASSERT_EQ(::stat(b.c_str(), &st), 0);
    // Another program writes b.
    testing::WriteBytes(b, "not the command's");
    const THistoryRunResult first = Run(THistoryDirection::Undo);
    EXPECT_EQ(first.Files, std::vector<std::string>{a});
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(first.Report.ReasonFor(b), nullptr);
    EXPECT_EQ(*first.Report.ReasonFor(b), Reason(TMessage::ChangedSinceCommand));
    EXPECT_TRUE(testing::ReadBytes(a) == oldA);
    // The skipped file keeps the other program's bytes; undo must not write over a change it does
    // not know.
    EXPECT_TRUE(testing::ReadBytes(b) == "not the command's");

    // The other program's change taken back, stamp and all: b is the
    // command's again, and the entry still has it to undo.
    testing::WriteBytes(b, newB);
    // utimensat takes the access time first and the modification time second. Writing the right
    // bytes back gave b a new modification time, so the old one is set again. The change time
    // cannot be set this way, so the history's check cannot depend on it.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, b.c_str(), times, 0), 0);
    const THistoryRunResult second = Run(THistoryDirection::Undo);
    EXPECT_TRUE(second.Report.Empty()) << second.Report.Text();
    // The same entry is taken up again, but only for b; a was undone by the first run and is not
    // listed a second time.
    EXPECT_EQ(second.Files, std::vector<std::string>{b});
    EXPECT_TRUE(testing::ReadBytes(b) == oldB);
}

TEST_F(HistoryTest, AFileThatIsGoneIsReportedAndTheOthersUndone) {
    const std::string a = Song("a.mp3"), b = Song("b.mp3");
    const Bytes oldA = testing::ReadBytes(a);
    Command({a, b}, [](tags::TMp3& r) {
        r.SetTitle2("New");
        r.SaveID3v2();
    });
    std::filesystem::remove(b);
    const THistoryRunResult result = Run(THistoryDirection::Undo);
    EXPECT_NE(result.Report.ReasonFor(b), nullptr);
    EXPECT_TRUE(testing::ReadBytes(a) == oldA);
    // The undo must not create the missing file anew from the tags it has stored.
    EXPECT_FALSE(std::filesystem::exists(b));
}

TEST_F(HistoryTest, UndoGoesBackOneCommandAtATimeAndRedoForward) {
    const std::string path = Song("a.mp3", "v0");
    // states[0] is the file before any command and states[i] the file after command i, which has
    // the id ids[i - 1].
    std::vector<Bytes> states = {testing::ReadBytes(path)};
    std::vector<std::string> ids;
    for (const char* title : {"v1", "v2", "v3"}) {
        ids.push_back(Command({path}, [title](tags::TMp3& r) {
            r.SetTitle2(title);
            r.SaveID3v2();
        }));
        states.push_back(testing::ReadBytes(path));
    }
    for (std::size_t undone = 1; undone <= 3; ++undone) {
        const THistoryRunResult result = Run(THistoryDirection::Undo);
        // The newest command goes first: the first round undoes ids[2] and gives states[2], which
        // is "v2", and the third undoes ids[0] and gives states[0].
        EXPECT_EQ(result.Id, ids[3 - undone]) << result.Report.Text();
        EXPECT_TRUE(testing::ReadBytes(path) == states[3 - undone]);
    }
    // Redo starts with the oldest command undone, the reverse of the order in which they were
    // taken back. Two redos end at "v2".
    EXPECT_EQ(Run(THistoryDirection::Redo).Id, ids[0]);
    EXPECT_EQ(Run(THistoryDirection::Redo).Id, ids[1]);
    EXPECT_TRUE(testing::ReadBytes(path) == states[2]);
    // By id, a unique start of it will do.
    const THistoryRunResult byId = Run(THistoryDirection::Undo, ids[1].substr(0, ids[1].size() - 2));
    // Two characters are cut off the id, and the rest still has to fit just one entry. ids[1] is
    // the latest command applied at this point, so undoing it gives "v1".
    EXPECT_EQ(byId.Id, ids[1]) << byId.Report.Text();
    EXPECT_TRUE(testing::ReadBytes(path) == states[1]);
    // An id that fits no entry is reported under the id itself, in the place where a path usually
    // stands.
    EXPECT_EQ(*Run(THistoryDirection::Undo, "no-such").Report.ReasonFor("no-such"),
              Reason(TMessage::NoSuchHistoryEntry));
}

TEST_F(HistoryTest, ASharedCoverIsKeptOnce) {
    std::vector<std::string> paths;
    for (int i = 0; i < 20; ++i) paths.push_back(Song("s" + std::to_string(i) + ".mp3", "T" + std::to_string(i)));
    const Bytes image = Image(300 * 1024, 'c');
    // One frame is made and set on all 20 records, so the picture's bytes are the same in each
    // file.
    const auto cover = Cover(image);
    Command(paths, [&](tags::TMp3& r) {
        r.SetPicture(cover);
        r.SaveID3v2();
    });
    EXPECT_EQ(CountFiles(State / "objects"), 1u);
    // Allows one image plus 2048 bytes for each song, 40960 in all. A second copy of the image
    // would add over 300000 and break the limit.
    EXPECT_LT(Store.Size(), image.size() + 20 * 2048);
}

// --- damage, limits, processes -------------------------------------------------

struct TDamageCase {
    const char* Name;
    // Gets the path of the entry's own file in the store and changes it after the command has
    // finished.
    std::function<void(const std::filesystem::path& entry)> Damage;
    TCause Reason;  // what the listing says of the entry
    bool Undoable;  // the damaged entry's file can still be undone
};

class HistoryDamageTest : public HistoryTest, public ::testing::WithParamInterface<TDamageCase> {};

// Two commands are recorded and the older one's entry is damaged. The first undo must reach the
// newer entry without a word about the damage, and the second then shows what can still be done
// with the damaged one.
TEST_P(HistoryDamageTest, IsReportedByNameAndStopsNoOtherEntry) {
    const std::string a = Song("a.mp3"), b = Song("b.mp3");
    const Bytes oldA = testing::ReadBytes(a), oldB = testing::ReadBytes(b);
    const TWrite write = [](tags::TMp3& r) {
        r.SetTitle2("New");
        r.SaveID3v2();
    };
    const std::string damagedId = Command({a}, write);
    Command({b}, write);
    // An entry is a file of JSON lines named after its id, directly in the store's folder.
    const std::filesystem::path damaged = State / (damagedId + ".jsonl");
    GetParam().Damage(damaged);

    TReport problems;
    const std::vector<THistoryEntry> entries = Store.Entries(problems);
    // An empty reason in the case means that the damage does not show when entries are listed.
    if (GetParam().Reason.Empty()) {
        EXPECT_TRUE(problems.Empty()) << problems.Text();
    } else {
        ASSERT_EQ(problems.Items().size(), 1u) << problems.Text();
        // The item names the entry's file in the store, not the song the entry is about.
        EXPECT_EQ(problems.Items()[0], (TReportItem{damaged.string(), GetParam().Reason}));
    }
    EXPECT_TRUE(Run(THistoryDirection::Undo).Report.Empty());
    EXPECT_TRUE(testing::ReadBytes(b) == oldB);
    const THistoryRunResult second = Run(THistoryDirection::Undo);
    // Compares two truth values, so a case that is not undoable also checks that the song was left
    // without its old bytes instead of being restored by chance.
    EXPECT_EQ(testing::ReadBytes(a) == oldA, GetParam().Undoable) << second.Report.Text();
}

INSTANTIATE_TEST_SUITE_P(Damage, HistoryDamageTest,
                         ::testing::Values(TDamageCase{"CutByAKill",
                                                       [](const std::filesystem::path& entry) {
                                                           Bytes text = testing::ReadBytes(entry);
                                                           // Cuts in front of the closing record, leaving whole
                                                           // lines for the files already done, as a process
                                                           // killed before its end would.
                                                           text.resize(text.rfind("{\"end\""));
                                                           testing::WriteBytes(entry, text);
                                                       },
                                                       Reason(TMessage::HistoryEntryCut), true},
                                           TDamageCase{"LastLineHalfWritten",
                                                       [](const std::filesystem::path& entry) {
                                                           Bytes text = testing::ReadBytes(entry);
                                                           // Keeps five characters of the closing record,
                                                           // {"end, so the last line is broken off and not just
                                                           // absent. It must be reported in the same way as a
                                                           // missing one.
                                                           text.resize(text.rfind("{\"end\"") + 5);
                                                           testing::WriteBytes(entry, text);
                                                       },
                                                       Reason(TMessage::HistoryEntryCut), true},
                                           TDamageCase{"LineEditedByHand",
                                                       [](const std::filesystem::path& entry) {
                                                           Bytes text = testing::ReadBytes(entry);
                                                           text.insert(text.find('\n') + 1, "{\"n\": oops}\n");
                                                           testing::WriteBytes(entry, text);
                                                       },
                                                       Cause(TMessage::HistoryLineDamaged, "2"), true},
                                           TDamageCase{"NotAnEntry",
                                                       [](const std::filesystem::path& entry) {
                                                           testing::WriteBytes(entry, "ID3\x03 an mp3");
                                                       },
                                                       Reason(TMessage::NotAHistoryEntry), false},
                                           TDamageCase{"ObjectMissing",
                                                       [](const std::filesystem::path& entry) {
                                                           // The old tag is named by an object that is gone.
                                                           Bytes text = testing::ReadBytes(entry);
                                                           // The search text has nine characters, so old2 is
                                                           // the place of the first character of the value. The
                                                           // text put in there leaves the line well formed,
                                                           // which is why listing the entries reports nothing
                                                           // and the loss shows only when the undo needs the
                                                           // object.
                                                           const std::size_t old2 = text.find("\"old2\": \"") + 9;
                                                           text.insert(old2, "h:" + std::string(64, '0') + " ");
                                                           testing::WriteBytes(entry, text);
                                                       },
                                                       {},
                                                       false}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(HistoryTest, TheLimitDropsTheOldestWholeCommandsButKeepsTheLast100) {
    const std::string path = Song("a.mp3");
    THistoryStore small(State.Path(), 1);  // every command is over this limit
    std::vector<std::string> ids;
    // 103 commands against 100 kept, so the first three are dropped and ids[3] is the oldest left.
    for (int i = 0; i < 103; ++i)
        ids.push_back(Command(
            {path},
            [i](tags::TMp3& r) {
                // The fill letter repeats after 26 commands, so the number added at the end is
                // what keeps the pictures of i = 0 and i = 26 apart. Equal pictures would share an
                // object and spoil the count below.
                r.SetPicture(Cover(Image(2000, static_cast<char>('a' + i % 26)) + std::to_string(i)));
                r.SaveID3v2();
            },
            &small));
    TReport problems;
    const std::vector<THistoryEntry> entries = small.Entries(problems);
    ASSERT_EQ(entries.size(), kHistoryKeptCommands);
    // Entries are listed from the oldest to the newest.
    EXPECT_EQ(entries.front().Id, ids[3]);
    EXPECT_EQ(entries.back().Id, ids.back());
    // Each command's cover, and the one before it as its old tag: none of
    // the dropped commands' own objects is left.
    EXPECT_EQ(CountFiles(State / "objects"), kHistoryKeptCommands + 1);
    THistoryStore large(State.Path());
    Command(
        {path}, [](tags::TMp3& r) { r.RemoveID3v1(); }, &large);
    // A store of the same folder without the tiny limit drops nothing, so the 100 entries grow to
    // 101: the number kept is a lower bound for the size limit, not a cap on the history.
    EXPECT_EQ(large.Entries(problems).size(), kHistoryKeptCommands + 1);
}

TEST_F(HistoryTest, TheLimitSetIsTheLimitOfEveryStoreOfTheFolder) {
    EXPECT_EQ(Store.Limit(), kDefaultHistoryLimit);
    Store.SetLimit(5u << 20);
    // A store object made anew finds the 5 MiB, so the limit is kept in the folder and not only in
    // the object that set it.
    EXPECT_EQ(THistoryStore(State.Path()).Limit(), 5u << 20);
    EXPECT_TRUE(Store.Clear().Empty());
    // Clearing removes the history but not the setting.
    EXPECT_EQ(THistoryStore(State.Path()).Limit(), 5u << 20);
    // A limit that cannot be read falls back to the default instead of failing.
    testing::WriteBytes(State / "limit", "damaged");
    EXPECT_EQ(THistoryStore(State.Path()).Limit(), kDefaultHistoryLimit);
}

TEST_F(HistoryTest, ClearRemovesEveryEntryAndObject) {
    const std::string path = Song("a.mp3");
    Command({path}, [](tags::TMp3& r) {
        r.SetPicture(Cover(Image(5000, 'c')));
        r.SaveID3v2();
    });
    // A rename's journal in the history's folder goes with its entry.
    const std::filesystem::path journal = std::filesystem::path(State / "renames") / "20270101T000000.000000000Z.jsonl";
    std::filesystem::create_directories(journal.parent_path());
    // A journal with just its heading line and no renames is enough for this test.
    testing::WriteBytes(journal.string(), "{\"journal\": \"varnel renames\", \"time\": \"\", \"undone\": false}\n");
    {
        THistoryRecorder recorder(Store, {"rename", "rename", "重命名"});
        recorder.AddJournal(journal.string());
        // No tags were recorded here, so the journal alone has to be enough to make an entry.
        EXPECT_FALSE(recorder.Finish().empty());
    }
    EXPECT_TRUE(Store.Clear().Empty());
    TReport problems;
    EXPECT_TRUE(Store.Entries(problems).empty());
    EXPECT_EQ(CountFiles(State / "objects"), 0u);
    EXPECT_FALSE(std::filesystem::exists(journal));
    // The size is 0 again only if the entries, the objects and the journal are all gone.
    EXPECT_EQ(Store.Size(), 0u);
}

TEST_F(HistoryTest, AFolderThatCannotBeWrittenRefusesTheCommandBeforeAnyChange) {
    testing::WriteBytes(State / "file", "a file, not a folder");
    // The parent of this folder is a regular file, so creating it fails for any user; taking
    // permissions away would not hold back root.
    THistoryStore blocked(std::filesystem::path(State / "file") / "history");
    // The constructor itself throws, so a command is refused before it has opened its first file.
    EXPECT_THROW(THistoryRecorder(blocked, {"set", "", ""}), EHistoryUnwritable);
    // An empty path stands for a store that has no folder at all, and it is refused in the same
    // way.
    THistoryStore homeless{std::filesystem::path()};
    EXPECT_THROW(THistoryRecorder(homeless, {"set", "", ""}), EHistoryUnwritable);
}

TEST_F(HistoryTest, AFileTheHistoryCannotTakeIsNotSaved) {
    const std::string path = Song("a.mp3");
    const Bytes before = testing::ReadBytes(path);
    testing::WriteBytes(State / "file", "a file, not a folder");
    THistoryStore blocked(std::filesystem::path(State / "file") / "history");
    // The same steps are run under two command scopes below, once with a store that cannot be
    // written and once with none.
    const auto save = [&] {
        const THistoryFileScope recorded(path);
        tags::TMp3 record(path);
        record.SetTitle2("New");
        record.SaveID3v2();
    };
    {
        // Making the scope over the blocked store does not throw. The error comes from the save
        // inside it, and the check after that shows the file is untouched.
        const THistoryCommandScope command(&blocked, {"set", "", ""});
        EXPECT_THROW(save(), EHistoryUnwritable);
        EXPECT_TRUE(testing::ReadBytes(path) == before);
    }
    {
        // Without a store (the command line's --no-history) the save goes on.
        const THistoryCommandScope command(nullptr, {"set", "", ""});
        save();
    }
    EXPECT_FALSE(testing::ReadBytes(path) == before);
    TReport problems;
    // The fixture's store was in neither scope and so must have no entry.
    EXPECT_TRUE(Store.Entries(problems).empty());
}

// Follows a save that is only queued: the file's scope is already closed when the file gets
// written, and the recording has to be completed from the queue.
TEST_F(HistoryTest, ASaveCompletedLaterIsRecordedThen) {
    const std::string path = Song("a.mp3");
    const Bytes before = testing::ReadBytes(path);
    THistoryCommandScope command(&Store, {"batch", "batch", "批处理"});
    tags::TPosixRewriteIo io;
    tags::TCommitQueue commits(io);
    // Declared outside the inner block, so the record still exists when the queue completes the
    // save.
    tags::TMp3 record(path);
    {
        const THistoryFileScope recorded(path);
        record.SetTitle("New");
        record.SetTitle2("New");
        tags::TMp3Writer(record, commits).Save({tags::TTagAction::Save, tags::TTagAction::Save});
    }
    ASSERT_EQ(commits.Pending(), 1u);
    // The old tags are on disk before the file changes; the new ones are
    // known once the queue says the file is written.
    TReport running;
    ASSERT_EQ(Store.Entries(running).size(), 1u);
    EXPECT_EQ(Store.Entries(running)[0].Files.size(), 1u);
    // The file is already listed in the entry but not yet marked as recorded, because its new tags
    // are not on disk.
    EXPECT_FALSE(Store.Entries(running)[0].Files[0].Recorded);
    commits.CompleteOldest();
    TReport problems;
    // Finish comes after the queue has completed the save. The undo below then has both the old
    // tags and the new ones to work with.
    EXPECT_FALSE(command.Finish(problems).empty());
    EXPECT_TRUE(problems.Empty()) << problems.Text();
    EXPECT_TRUE(Run(THistoryDirection::Undo).Report.Empty());
    EXPECT_TRUE(testing::ReadBytes(path) == before);
}

// What the history holds when a file of a queue's batch is renamed into place.
class TEntryAtRenameIo : public tags::TPosixRewriteIo {
public:
    // Keeps only a reference, so the store has to live longer than this object.
    explicit TEntryAtRenameIo(const THistoryStore& store) : Store_(store) {}
    // Runs at the last moment when the target still has its old bytes: it looks for the target's
    // path in the entries on disk, notes whether it was there, and only then lets the base class
    // do the replacing.
    void ReplaceWith(int fd, const std::filesystem::path& created, const std::filesystem::path& target) override {
        TReport problems;
        bool recorded = false;
        for (const THistoryEntry& entry : Store_.Entries(problems))
            for (const THistoryFile& file : entry.Files) recorded = recorded || file.Path == target.string();
        // Guards the list so that calls may come from several threads. The slow reading of the
        // entries is done before the lock is taken.
        const std::lock_guard lock(Mutex_);
        Recorded_.push_back(recorded);
        tags::TPosixRewriteIo::ReplaceWith(fd, created, target);
    }
    // Returns a copy made under the lock, so the caller can compare it while nothing changes it.
    std::vector<bool> Recorded() const {
        const std::lock_guard lock(Mutex_);
        return Recorded_;
    }

private:
    const THistoryStore& Store_;
    mutable std::mutex Mutex_;
    std::vector<bool> Recorded_;
};

TEST_F(HistoryTest, EachFilesOldTagsAreInTheEntryBeforeItIsReplaced) {
    std::vector<std::string> paths;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) paths.push_back(Song(name));
    TEntryAtRenameIo io(Store);
    {
        THistoryCommandScope command(&Store, {"batch", "batch", "批处理"});
        tags::TCommitQueue commits(io);
        // The records are kept until the queue is empty, and the pointers keep each one at its
        // address while the vector grows.
        std::vector<std::unique_ptr<tags::TMp3>> records;
        for (const std::string& path : paths) {
            const THistoryFileScope recorded(path);
            records.push_back(std::make_unique<tags::TMp3>(path));
            records.back()->SetTitle("New");
            records.back()->SetTitle2("New");
            tags::TMp3Writer(*records.back(), commits).Save({tags::TTagAction::Save, tags::TTagAction::Save});
        }
        while (commits.Pending() > 0) commits.CompleteOldest();
        TReport problems;
        EXPECT_FALSE(command.Finish(problems).empty());
        EXPECT_TRUE(problems.Empty()) << problems.Text();
    }
    // Expects exactly one true for each path. A file replaced twice, or not through this class,
    // would change the length and fail as well.
    EXPECT_EQ(io.Recorded(), std::vector<bool>(paths.size(), true));
}

// The words of the change commands, the window's names of the fields in the
// Chinese ones: which fields (once each, one name for a field of both tags)
// and how many files.
TEST(HistoryWordsTest, TheChangeCommandsNameTheirFieldsAndFiles) {
    THistoryFieldNames names;
    names.V1[static_cast<std::size_t>(tags::TId3v1Field::Title)] = "标题";
    names.V2[1] = "标题";  // kEditorId3v2Fields: the track, then the title
    // The helper fills only the parts of a change that it is given here: the file, the field and
    // the source of the text.
    const auto change = [](const char* file, TFieldRef field, const char* from) {
        TFieldChange made;
        made.FileName = file;
        made.Field = field;
        made.From = from;
        return made;
    };
    const TFieldRef title1 = TFieldRef::Of(tags::TId3v1Field::Title);
    const TFieldRef title2 = TFieldRef::Of(kEditorId3v2Fields[1]);
    const TFieldRef artist2 = TFieldRef::Of(tags::TId3v2Field::Artist2);
    // One file with the title in both tags. The English text names both fields, while the Chinese
    // one uses the window's names, which are equal, and gives the name once.
    const std::vector<TFieldChange> repairs = {change("/a.mp3", title1, "gbk"), change("/a.mp3", title2, "gbk")};
    const THistoryCommand fixed = ChangesWords(repairs, &names);
    EXPECT_EQ(fixed.Kind, "fix-text");
    EXPECT_EQ(fixed.Text, "fix text (Title, Title2 in one file)");
    EXPECT_EQ(fixed.TextChinese, "修复乱码：标题，1 个文件");
    // Here From is "s2t" instead of "gbk", and the words turn from a repair of text into a
    // conversion between Chinese scripts.
    const std::vector<TFieldChange> conversions = {change("/a.mp3", artist2, "s2t"), change("/b.mp3", artist2, "s2t")};
    // Without names from a window the Chinese text falls back to the field's own name, Artist2.
    const THistoryCommand converted = ChangesWords(conversions);
    EXPECT_EQ(converted.Kind, "convert-chinese");
    EXPECT_EQ(converted.Text, "convert Chinese to traditional (Artist2 in 2 files)");
    EXPECT_EQ(converted.TextChinese, "简繁转换（简体 → 繁體）：Artist2，2 个文件");
}

struct TFolderCase {
    const char* Name;
    const char* State;  // nullptr: unset
    const char* Home;
    std::string Expected;  // "" for the password database's home
};

class HistoryFolderTest : public ::testing::TestWithParam<TFolderCase> {};

TEST_P(HistoryFolderTest, ComesFromTheStateHomeElseTheHome) {
    // Copies the value into a string, because the pointer from getenv may no longer be good once
    // setenv has changed the variable.
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto state = keep("XDG_STATE_HOME"), home = keep("HOME");
    const auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    set("XDG_STATE_HOME", GetParam().State);
    set("HOME", GetParam().Home);
    // The folder is worked out while the changed environment is in place. Both variables are put
    // back before any check, with an unset one made unset again.
    const std::filesystem::path folder = HistoryFolder();
    set("XDG_STATE_HOME", state ? state->c_str() : nullptr);
    set("HOME", home ? home->c_str() : nullptr);
    if (GetParam().Expected.empty()) {
        // The home in the password database depends on the user who runs the tests, so only the
        // end of the path can be compared.
        EXPECT_TRUE(folder.is_absolute()) << folder;
        EXPECT_TRUE(folder.string().ends_with("/.local/state/varnel/history")) << folder;
    } else {
        EXPECT_EQ(folder, GetParam().Expected);
    }
}

// A relative path counts as not set: "s" as the state home gives way to HOME, and "h" as HOME
// gives way to the password database.
INSTANTIATE_TEST_SUITE_P(
    Environment, HistoryFolderTest,
    ::testing::Values(TFolderCase{"StateHome", "/s", "/h", "/s/varnel/history"},
                      TFolderCase{"RelativeStateHome", "s", "/h", "/h/.local/state/varnel/history"},
                      TFolderCase{"Home", nullptr, "/h", "/h/.local/state/varnel/history"},
                      TFolderCase{"NeitherSet", nullptr, nullptr, ""}, TFolderCase{"RelativeHome", nullptr, "h", ""}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(HistoryTest, TwoProcessesWritingAtOnceLoseNoEntry) {
    constexpr int kCommands = 15;
    std::vector<pid_t> children;
    for (const char* name : {"a.mp3", "b.mp3"}) {
        // The song is written before the fork. Each child changes a file of its own, so the two
        // compete only for the store.
        const std::string path = Song(name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child opens the folder itself, as a separate program would, and does not use the
            // store object it inherited.
            THistoryStore own(State.Path());
            for (int i = 0; i < kCommands; ++i)
                Command(
                    {path},
                    [i](tags::TMp3& r) {
                        r.SetTitle2("T" + std::to_string(i));
                        r.SaveID3v2();
                    },
                    &own);
            // Leaves without running destructors. The child has copies of the fixture's temporary
            // folders, and cleaning those up would delete files that the parent and the other
            // child still use.
            std::_Exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TReport problems;
    // Two children with 15 commands each must leave 30 entries, below the number at which old ones
    // may be dropped.
    EXPECT_EQ(Store.Entries(problems).size(), 2u * kCommands);
    EXPECT_TRUE(problems.Empty()) << problems.Text();
}

TEST_F(HistoryTest, AKillAtAnyMomentOfAnUndoLeavesEachFileOldOrNew) {
    std::vector<std::string> paths;
    std::vector<Bytes> before, after;
    // 40 files make the undo long enough for a kill to land between files or in the middle of one.
    for (int i = 0; i < 40; ++i) paths.push_back(Song("s" + std::to_string(i) + ".mp3"));
    for (const std::string& path : paths) before.push_back(testing::ReadBytes(path));
    Command(paths, [](tags::TMp3& r) {
        r.SetTitle("New");
        r.SetComment2(std::string(3000, 'c'));  // both tags, the ID3v2 one growing
        r.SaveID3v1();
        r.SaveID3v2();
    });
    for (const std::string& path : paths) after.push_back(testing::ReadBytes(path));
    // Delays in microseconds, from a kill at once up to 8 ms, so that the rounds stop the undo at
    // different points. The test holds wherever the kill lands, even after the child is done.
    for (const int delay : {0, 200, 500, 1000, 2000, 4000, 8000}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            THistoryStore own(State.Path());
            RunHistory(own, THistoryDirection::Undo, std::nullopt);
            std::_Exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const Bytes now = testing::ReadBytes(paths[i]);
            // Compares whole files, so a mix of old and new tags or a file cut short fails.
            // Different files may be in different states.
            EXPECT_TRUE(now == before[i] || now == after[i]) << paths[i] << " after " << delay << " us";
        }
        // Brings the files undone so far forward again, so the next round has work to take back.
        // The result is not checked, since a kill that came before the first file leaves nothing
        // to redo. It runs right after the kill, so nothing the dead child held may block the
        // store.
        RunHistory(Store, THistoryDirection::Redo, std::nullopt);
    }
    // Whatever a killed undo left, an undo after it finishes the job.
    const THistoryRunResult last = Run(THistoryDirection::Undo);
    // The last undo must finish without any report, even though earlier ones were broken off in
    // the same entry.
    EXPECT_TRUE(last.Report.Empty()) << last.Report.Text();
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_TRUE(testing::ReadBytes(paths[i]) == before[i]);
}

}  // namespace
}  // namespace varnel::core
