#include "tests/fuzz/FuzzTarget.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "core/M3uPlaylist.h"
#include "tags/Id3v2Frame.h"
#include "tags/Id3v2Picture.h"
#include "tags/Mp3Classes.h"
#include "tags/formats/FormatFile.h"
#include "tests/support/TestFiles.h"

namespace varnel::fuzz {
namespace {

namespace fs = std::filesystem;

// A folder of this process's own for the file under test and the writer's
// temporary files; on tmpfs when there is one, where fsync costs nothing.
class TScratch {
public:
    TScratch() {
        const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        RemoveStale(base);
        std::string pattern = std::string(base) + "/varnel-fuzz-" + std::to_string(getpid()) + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        Dir_ = pattern;
        File_ = (Dir_ / "input.mp3").string();
    }
    ~TScratch() {
        std::error_code ec;
        fs::remove_all(Dir_, ec);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;
    const std::string& File() const { return File_; }

private:
    // libFuzzer ends its workers without running destructors; their folders
    // are removed by the next run once their process is gone.
    static void RemoveStale(const fs::path& base) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(base, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("varnel-fuzz-", 0) != 0) continue;
            const auto pid = std::strtol(name.c_str() + 12, nullptr, 10);
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
        }
    }

    fs::path Dir_;
    std::string File_;
};

std::string_view AsBytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::cerr << "fuzz: " << what << ": " << detail << "\n";
    std::abort();
}

constexpr std::string_view kTitle2 = "模糊测试 fuzz";
constexpr std::size_t kV1 = tags::kId3v1Size;
const std::string kCover = testing::PngImage(2, 3);

bool HasOurCover(const std::string& file) {
    for (const tags::TPicture& p : tags::ReadPictures(file))
        if (p.Type == tags::kFrontCover && p.Data == kCover) return true;
    return false;
}

// What each write must leave, in terms of the input's own bytes: the audio
// (everything after the ID3v2 tag's real end, before an ID3v1 block) is
// never touched, and a removal takes away exactly its tag.
// A tag end past the end of the file (a header of an unknown version whose
// size reaches past it) says nothing of where the writer cuts; then at least
// the audio from the first frame header behind the tag header must survive.
void CheckBytes(int op, std::string_view old, const std::string& now, std::uint64_t v2End, std::uint64_t firstFrame) {
    const bool hadV1 = old.size() >= kV1 && old.substr(old.size() - kV1, 3) == "TAG";
    if (v2End > old.size() && op <= 1) {
        // A "frame header" inside the ten header bytes is no audio.
        const std::string_view audio =
            old.substr(std::min<std::size_t>(std::max<std::uint64_t>(firstFrame, tags::kId3v2HeaderSize), old.size()));
        if (now.size() < audio.size() || std::string_view(now).substr(now.size() - audio.size()) != audio)
            Fail("a write behind a tag that reaches past the file lost audio", std::to_string(firstFrame));
        return;
    }
    const std::string_view afterTag = old.substr(std::min<std::size_t>(v2End, old.size()));
    const std::string_view beforeV1 = old.substr(0, old.size() - (hadV1 ? kV1 : 0));
    switch (op) {
        case 0:
            if (now.compare(0, 4, "ID3\x03") != 0) Fail("SaveID3v2 wrote no 2.3 tag", "");
            if (now.size() < afterTag.size() || std::string_view(now).substr(now.size() - afterTag.size()) != afterTag)
                Fail("SaveID3v2 changed the bytes after the tag", std::to_string(v2End));
            break;
        case 1:
            if (now != afterTag) Fail("RemoveID3v2 left other bytes than those after the tag", std::to_string(v2End));
            break;
        case 2:
            if (now.size() != beforeV1.size() + kV1 || std::string_view(now).substr(0, beforeV1.size()) != beforeV1 ||
                now.compare(now.size() - kV1, 3, "TAG") != 0)
                Fail("SaveID3v1 changed more than the last 128 bytes", "");
            break;
        default:
            if (now != beforeV1) Fail("RemoveID3v1 took away more or less than the ID3v1 block", "");
            break;
    }
}

void WriteOperation(const TScratch& scratch, const std::uint8_t* data, std::size_t size, int op) {
    testing::WriteBytes(scratch.File(), std::string(AsBytes(data, size)));
    std::uint64_t v2End = 0;
    std::uint64_t firstFrame = 0;
    try {
        tags::TMp3 mp3(scratch.File());
        v2End = mp3.HasID3v2() ? mp3.ID3v2End() : 0;
        firstFrame = static_cast<std::uint64_t>(mp3.FirstFrameOffset());
        switch (op) {
            case 0:
                mp3.SetTitle2(std::string(kTitle2));
                mp3.SetComment2("注释");
                mp3.SetPicture(std::make_shared<const tags::TId3v2Frame>(*tags::MakePictureFrame(3, "", kCover)));
                mp3.SaveID3v2();
                break;
            case 1: mp3.RemoveID3v2(); break;
            case 2:
                mp3.SetTitle("标题 that is longer than thirty bytes");
                mp3.SetGenre("Rock");
                mp3.SaveID3v1();
                break;
            default: mp3.RemoveID3v1(); break;
        }
        if (static_cast<std::uintmax_t>(mp3.FileSize()) != fs::file_size(scratch.File())) {
            Fail("FileSize after a write differs from the file", std::to_string(op));
        }
    } catch (const tags::EMp3Error&) {
        if (testing::ReadBytes(scratch.File()) != AsBytes(data, size))
            Fail("a failed write changed the file", std::to_string(op));
        return;
    }
    CheckBytes(op, AsBytes(data, size), testing::ReadBytes(scratch.File()), v2End, firstFrame);
    if (op != 0) return;
    try {
        const tags::TMp3 again(scratch.File());
        if (again.Title2() != kTitle2) Fail("saved Title2 does not read back", again.Title2());
        if (!HasOurCover(scratch.File())) Fail("the saved cover does not read back", "");
    } catch (const tags::EMp3Error&) {
        // The fuzzed "audio" may have been a frame header only in its old
        // surroundings; a reload that fails is not a fault by itself.
    }
}

// A file of the other formats goes through TagLib: read, a value and a
// picture saved, read back. A save that failed must leave the file as it was.
void OtherFormat(const TScratch& scratch, const std::uint8_t* data, std::size_t size) {
    using tags::formats::TFormatFile;
    testing::WriteBytes(scratch.File(), std::string(AsBytes(data, size)));
    try {
        TFormatFile file(scratch.File());
        for (const tags::TPicture& p : file.Pictures()) (void)tags::ImageSizeOf(p.Data);
        file.SetText(tags::TId3v2Field::Title2, std::string(kTitle2));
        tags::TPicture cover;
        cover.Data = kCover;
        file.SetPictures({cover});
        file.Save();
    } catch (const tags::EMp3Error&) {
        if (testing::ReadBytes(scratch.File()) != AsBytes(data, size)) Fail("a failed save changed the file", "");
        return;
    }
    try {
        const TFormatFile again(scratch.File());
        if (again.Text(tags::TId3v2Field::Title2) != kTitle2)
            Fail("a saved title does not read back", again.Text(tags::TId3v2Field::Title2));
    } catch (const tags::EMp3Error& e) {
        Fail("a saved file cannot be read again", e.what());
    }
}

}  // namespace

void FuzzOne(const std::uint8_t* data, std::size_t size) {
    static TScratch scratch;
    if (size > 0 && data[0] == '#') {
        const auto paths = core::ParsePlaylist(AsBytes(data, size), "/");
        for (const auto& p : paths) {
            if (p.empty() || p.front() != '/') Fail("playlist path not absolute", p);
        }
        return;
    }
    const auto format = tags::formats::DetectFormat(AsBytes(data, std::min(size, tags::formats::kDetectBytes)));
    if (format != tags::formats::TAudioFormat::Mp3 && format != tags::formats::TAudioFormat::Unknown) {
        OtherFormat(scratch, data, size);
        return;
    }
    testing::WriteBytes(scratch.File(), std::string(AsBytes(data, size)));
    try {
        const tags::TMp3 mp3(scratch.File());
        (void)mp3.Duration();
        for (const tags::TPicture& p : tags::ReadPictures(scratch.File())) (void)tags::ImageSizeOf(p.Data);
    } catch (const tags::EMp3Error&) {
        return;
    }
    for (int op = 0; op < 4; ++op) WriteOperation(scratch, data, size, op);
}

}  // namespace varnel::fuzz
