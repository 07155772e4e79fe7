#pragma once

// Helpers of the tag-writing tests: a comparison of whole files, and a file
// system that fails on demand. The files themselves come from
// tests/support.

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tags/PosixRewriteIo.h"
#include "tests/support/TestFiles.h"

namespace varnel::testing {

// Compares file contents without printing megabytes of bytes on a mismatch.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    return ::testing::AssertionFailure() << "lengths " << actual.size() << " and " << expected.size()
                                         << ", first difference at byte " << i;
}

// The real file system, except for the one step a test picks to fail.
class TFaultyIo : public tags::TPosixRewriteIo {
public:
    enum class TStep { None, Open, CreateTemporary, Write, OwnerAndMode, Sync, Rename, Reserve, Truncate, Status };

    explicit TFaultyIo(bool unnamedTemporaries = true) : TPosixRewriteIo(unnamedTemporaries) {}

    // The steps that fail, each with its errno.
    std::map<TStep, int> Failures;
    void Fail(TStep step, int error) { Failures[step] = error; }
    int FailWriteNumber = 1;       // with TStep::Write: the n-th write or copy, from 1
    bool FailLaterWrites = false;  // and every write after it too
    int Writes = 0;                // writes and copies so far
    int FailStatusNumber = 2;      // with TStep::Status: the n-th status read (the open's is the first) and later ones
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

}  // namespace varnel::testing
