// The least work each benchmark workload needs, as plain system-call loops:
//
//   floor read FILE...     read the first 64 KiB and the last 128 bytes
//   floor inplace FILE...  rewrite the first 4 KiB and the last 128 bytes in place
//   floor rewrite FILE...  read each whole file and write it back once, then fsync
//   floor saferewrite FILE...  the same as rewrite, done the crash-safe way: write a
//                          new file beside the old one, fsync it, rename it over
//                          the old one, fsync the folder
//   floor rename FILE...   read the last 128 bytes and rename the file in its
//                          folder to "ARTIST - TITLE.mp3" from that ID3v1 block
//
// Files may also come one per line on standard input ("-").

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Die(const std::string& what, const std::string& file) {
    std::cerr << "floor: " << what << " " << file << ": " << std::strerror(errno) << "\n";
    std::exit(1);
}

class Fd {
public:
    Fd(const std::string& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC)) {
        if (fd_ < 0) Die("open", path);
    }
    ~Fd() { ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

off_t SizeOf(const Fd& fd, const std::string& path) {
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) Die("stat", path);
    return st.st_size;
}

void PreadAll(const Fd& fd, char* buf, size_t n, off_t at, const std::string& path) {
    if (pread(fd.get(), buf, n, at) < 0) Die("read", path);
}

void PwriteAll(const Fd& fd, const char* buf, size_t n, off_t at, const std::string& path) {
    if (pwrite(fd.get(), buf, n, at) != static_cast<ssize_t>(n)) Die("write", path);
}

std::string Field(const char* p, size_t width) {
    std::string s(p, strnlen(p, width));
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
    return s;
}

void Read(const std::string& path) {
    static char head[64 * 1024];
    char tail[128];
    Fd fd(path, O_RDONLY);
    const off_t size = SizeOf(fd, path);
    PreadAll(fd, head, sizeof head, 0, path);
    if (size >= 128) PreadAll(fd, tail, sizeof tail, size - 128, path);
}

void InPlace(const std::string& path) {
    char head[4096];
    char tail[128];
    Fd fd(path, O_RDWR);
    const off_t size = SizeOf(fd, path);
    PreadAll(fd, head, sizeof head, 0, path);
    PreadAll(fd, tail, sizeof tail, size - 128, path);
    PwriteAll(fd, head, sizeof head, 0, path);
    PwriteAll(fd, tail, sizeof tail, size - 128, path);
}

void Rewrite(const std::string& path) {
    Fd fd(path, O_RDWR);
    const off_t size = SizeOf(fd, path);
    std::vector<char> data(static_cast<size_t>(size));
    PreadAll(fd, data.data(), data.size(), 0, path);
    PwriteAll(fd, data.data(), data.size(), 0, path);
    if (fsync(fd.get()) != 0) Die("fsync", path);
}

void SafeRewrite(const std::string& path) {
    std::vector<char> data;
    {
        Fd in(path, O_RDONLY);
        data.resize(static_cast<size_t>(SizeOf(in, path)));
        PreadAll(in, data.data(), data.size(), 0, path);
    }
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string temp = folder + "/.floor-" + path.substr(slash + 1);
    {
        Fd out(temp, O_WRONLY | O_CREAT | O_TRUNC);
        PwriteAll(out, data.data(), data.size(), 0, temp);
        if (fsync(out.get()) != 0) Die("fsync", temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) Die("rename", temp);
    Fd dir(folder, O_RDONLY | O_DIRECTORY);
    if (fsync(dir.get()) != 0) Die("fsync", folder);
}

void Rename(const std::string& path) {
    char tail[128];
    {
        Fd fd(path, O_RDONLY);
        const off_t size = SizeOf(fd, path);
        PreadAll(fd, tail, sizeof tail, size - 128, path);
    }
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string target = folder + Field(tail + 33, 30) + " - " + Field(tail + 3, 30) + ".mp3";
    if (::rename(path.c_str(), target.c_str()) != 0) Die("rename", path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: floor read|inplace|rewrite|saferewrite|rename FILE...\n";
        return 2;
    }
    const std::string_view mode = argv[1];
    void (*work)(const std::string&) = mode == "read"          ? Read
                                       : mode == "inplace"     ? InPlace
                                       : mode == "rewrite"     ? Rewrite
                                       : mode == "saferewrite" ? SafeRewrite
                                       : mode == "rename"      ? Rename
                                                               : nullptr;
    if (work == nullptr) {
        std::cerr << "floor: unknown mode " << mode << "\n";
        return 2;
    }
    std::vector<std::string> files(argv + 2, argv + argc);
    if (files.size() == 1 && files[0] == "-") {
        files.clear();
        for (std::string line; std::getline(std::cin, line);) files.push_back(line);
    }
    for (const auto& f : files) work(f);
    return 0;
}
