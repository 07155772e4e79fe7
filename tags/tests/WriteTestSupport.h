#pragma once

// Helpers of the tag-writing tests: a scratch folder, whole-file reads and
// writes, small but valid MP3 files, and a file system that fails on demand.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tags/PosixRewriteIo.h"

namespace varnel::tags::testing {

class TScratchFolder {
public:
    TScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnel-write-XXXXXX").native();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
        Path_ = pattern;
    }
    ~TScratchFolder() {
        std::error_code ec;
        std::filesystem::permissions(Path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(Path_, ec);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return Path_; }
    std::string File(const std::string& name) const { return (Path_ / name).string(); }
    // Names of everything in the folder, to catch a temporary file left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path Path_;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares file contents without printing megabytes of bytes on a mismatch.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    return ::testing::AssertionFailure() << "lengths " << actual.size() << " and " << expected.size()
                                         << ", first difference at byte " << i;
}

// `count` MPEG-1 Layer III frames of 128 kbit/s at 44100 Hz (417 bytes each),
// with random payload that never holds a frame sync.
inline std::string MakeAudio(int count, unsigned seed = 1) {
    std::mt19937 random(seed);
    std::string audio;
    for (int i = 0; i < count; ++i) {
        audio += std::string("\xFF\xFB\x90\x64", 4);
        for (int k = 0; k < 413; ++k) audio += static_cast<char>(random() % 0xF0);
    }
    return audio;
}

inline std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
inline std::string Synchsafe(std::uint32_t v) {
    return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F), static_cast<char>((v >> 7) & 0x7F),
            static_cast<char>(v & 0x7F)};
}
// A version 2.3 frame.
inline std::string Frame23(const std::string& id, const std::string& content, std::uint16_t flags = 0) {
    return id + Be32(static_cast<std::uint32_t>(content.size())) + static_cast<char>(flags >> 8) +
           static_cast<char>(flags & 0xFF) + content;
}
inline std::string Frame24(const std::string& id, const std::string& content, std::uint16_t flags = 0) {
    return id + Synchsafe(static_cast<std::uint32_t>(content.size())) + static_cast<char>(flags >> 8) +
           static_cast<char>(flags & 0xFF) + content;
}
inline std::string Frame22(const std::string& id, const std::string& content) {
    const auto n = static_cast<std::uint32_t>(content.size());
    return id + std::string{static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)} + content;
}
// A tag of `version` around `frames`, followed by `padding` zero bytes.
inline std::string Tag(std::uint8_t version, const std::string& frames, std::uint32_t padding = 0) {
    return std::string("ID3") + static_cast<char>(version) + std::string(2, '\0') +
           Synchsafe(static_cast<std::uint32_t>(frames.size() + padding)) + frames + std::string(padding, '\0');
}

// The real file system, except for the one step a test picks to fail.
class TFaultyIo : public TPosixRewriteIo {
public:
    enum class TStep { None, Open, CreateTemporary, Write, OwnerAndMode, Sync, Rename, Reserve, Truncate, Status };

    explicit TFaultyIo(bool unnamedTemporaries = true) : TPosixRewriteIo(unnamedTemporaries) {}

    // The steps that fail, each with its errno.
    std::map<TStep, int> Failures;
    void Fail(TStep step, int error) { Failures[step] = error; }
    int FailWriteNumber = 1;  // with TStep::Write: the n-th write or copy, from 1
    bool FailLaterWrites = false;  // and every write after it too
    int Writes = 0;           // writes and copies so far
    int FailStatusNumber = 2;  // with TStep::Status: the n-th status read (the open's is the first) and later ones
    int Statuses = 0;
    std::vector<std::size_t> WriteSizes;

    // Runs once, right after the file to be rewritten has been opened: what
    // another program does in that moment.
    std::function<void()> AfterOpen;

    int OpenForUpdate(const std::filesystem::path& path) override {
        Maybe(TStep::Open);
        const int fd = TPosixRewriteIo::OpenForUpdate(path);
        if (AfterOpen) std::exchange(AfterOpen, nullptr)();
        return fd;
    }
    int CreateTemporary(const std::filesystem::path& folder, const std::string& stem,
                        std::filesystem::path& created) override {
        Maybe(TStep::CreateTemporary);
        return TPosixRewriteIo::CreateTemporary(folder, stem, created);
    }
    void WriteAt(int fd, const void* buffer, std::size_t size, std::int64_t offset) override {
        CountWrite(size);
        TPosixRewriteIo::WriteAt(fd, buffer, size, offset);
    }
    std::size_t CopyRange(int from, std::int64_t fromOffset, int to, std::int64_t toOffset, std::size_t size) override {
        CountWrite(size);
        return TPosixRewriteIo::CopyRange(from, fromOffset, to, toOffset, size);
    }
    void CopyOwnerAndMode(int fd, const struct stat& like) override {
        Maybe(TStep::OwnerAndMode);
        TPosixRewriteIo::CopyOwnerAndMode(fd, like);
    }
    void Sync(int fd) override {
        Maybe(TStep::Sync);
        TPosixRewriteIo::Sync(fd);
    }
    void ReplaceWith(int fd, const std::filesystem::path& created, const std::filesystem::path& target) override {
        Maybe(TStep::Rename);
        TPosixRewriteIo::ReplaceWith(fd, created, target);
    }
    void Reserve(int fd, std::int64_t length) override {
        Maybe(TStep::Reserve);
        TPosixRewriteIo::Reserve(fd, length);
    }
    void Truncate(int fd, std::int64_t length) override {
        Maybe(TStep::Truncate);
        TPosixRewriteIo::Truncate(fd, length);
    }
    struct stat Status(int fd) override {
        if (++Statuses >= FailStatusNumber) Maybe(TStep::Status);
        return TPosixRewriteIo::Status(fd);
    }

private:
    void Maybe(TStep step) {
        auto it = Failures.find(step);
        if (it != Failures.end()) throw std::system_error(it->second, std::generic_category(), "injected failure");
    }
    // Writes of deferred files run on the commit queue's workers.
    void CountWrite(std::size_t size) {
        const std::lock_guard lock(CountMutex_);
        ++Writes;
        WriteSizes.push_back(size);
        if (Writes == FailWriteNumber || (FailLaterWrites && Writes > FailWriteNumber)) Maybe(TStep::Write);
    }
    std::mutex CountMutex_;
};

}  // namespace varnel::tags::testing
