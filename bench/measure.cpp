// Runs one command and prints, as one JSON line, what it cost: wall time, CPU
// time, peak resident memory and the bytes it read and wrote. The I/O counts
// come from this process's own /proc/self/io, which the kernel credits with
// the counts of every child it has reaped, so a tool's helper processes count.
//
//     measure [--out FILE] -- COMMAND [ARG]...

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::map<std::string, long long> ReadProcIo() {
    std::map<std::string, long long> io;
    std::ifstream in("/proc/self/io");
    std::string key;
    long long value = 0;
    while (in >> key >> value) {
        if (!key.empty() && key.back() == ':') key.pop_back();
        io[key] = value;
    }
    return io;
}

double Seconds(const timeval& tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    std::string outFile;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--out") == 0 && first + 1 < argc) {
            outFile = argv[++first];
        } else if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        } else {
            break;
        }
    }
    if (first >= argc) {
        std::cerr << "usage: measure [--out FILE] -- COMMAND [ARG]...\n";
        return 2;
    }

    const auto ioBefore = ReadProcIo();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[first], argv + first);
        std::perror(argv[first]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) {
        std::perror("wait4");
        return 2;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto ioAfter = ReadProcIo();

    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ostringstream json;
    json << "{\"wall\": " << wall << ", \"user\": " << Seconds(usage.ru_utime)
         << ", \"sys\": " << Seconds(usage.ru_stime) << ", \"maxrss_kb\": " << usage.ru_maxrss;
    for (const char* key : {"rchar", "wchar", "read_bytes", "write_bytes", "syscr", "syscw"}) {
        json << ", \"" << key << "\": " << (ioAfter[key] - ioBefore.at(key));
    }
    json << ", \"exit\": " << code << "}\n";
    if (outFile.empty()) {
        std::cout << json.str();
    } else {
        std::ofstream(outFile, std::ios::app) << json.str();
    }
    return code;
}
