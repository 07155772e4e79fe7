// Adding a folder to the track list against `varnel-cli info` on the same
// files: both load every record; the list also keeps rows, the cache and the
// duplicate index. Prints one line per folder and the ratio of the two.
//
//     bench-add-folder --cli VARNEL_CLI [--repeat R] FOLDER...

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/ListCommands.h"
#include "core/Mp3Cache.h"
#include "core/TrackList.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the same environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: 1, 2, 3, 4 gives 3. The vector must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each call starts with a new list and cache, so no run profits from records loaded by the one
// before. Their construction and destruction fall outside the measured time. rows and failures are
// overwritten, so the caller sees those of the last run.
double TimeAddFolder(const std::string& folder, std::size_t& rows, std::size_t& failures) {
    varnel::core::TTrackList list;
    varnel::core::TMp3Cache cache;
    const auto start = Clock::now();
    const auto report = varnel::core::AddFolder(list, cache, folder);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rows = list.RowCount();
    failures = report.Items().size();
    return seconds;
}

std::vector<std::string> Mp3Files(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        // Looks at the folder's direct entries only, and the comparison is case-sensitive: "a.MP3"
        // is left out.
        if (e.path().extension() == ".mp3") files.push_back(e.path().string());
    }
    // directory_iterator promises no order; sorting gives the child the same argument list in
    // every run.
    std::sort(files.begin(), files.end());
    return files;
}

// Measures from the spawn to the child's end, so process start-up counts as part of the info time.
double TimeInfo(const std::string& cli, const std::vector<std::string>& files) {
    std::vector<char*> argv;
    std::string info = "info";
    // posix_spawn takes char* const[] although it leaves the strings unchanged. The pointers lead
    // into cli, info and files, which must all outlive the call.
    argv.push_back(const_cast<char*>(cli.c_str()));
    argv.push_back(info.data());
    for (const auto& f : files) argv.push_back(const_cast<char*>(f.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 of the child goes to /dev/null, which keeps the cost of a terminal or pipe out
    // of the figure.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    std::string cli;
    int repeat = 5;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--cli" && i + 1 < argc) {
            cli = argv[++i];
        } else if (a == "--repeat" && i + 1 < argc) {
            // At least one run is needed, because Median reads an element of its vector.
            repeat = std::max(1, std::stoi(argv[++i]));
        } else {
            folders.push_back(a);
        }
    }
    if (cli.empty() || folders.empty()) {
        std::cerr << "usage: bench-add-folder --cli VARNEL_CLI [--repeat R] FOLDER...\n";
        return 2;
    }
    std::printf("%8s %14s %14s %10s %12s %12s\n", "files", "AddFolder ms", "info ms", "ratio", "us/file add",
                "us/file info");
    for (const auto& folder : folders) {
        const auto files = Mp3Files(folder);
        std::vector<double> add, info;
        std::size_t rows = 0, failures = 0;
        // The two measurements take turns, so a slow drift in the machine's load falls on both
        // rather than on one.
        for (int r = 0; r < repeat; ++r) {
            add.push_back(TimeAddFolder(folder, rows, failures));
            info.push_back(TimeInfo(cli, files));
        }
        const double a = Median(add), b = Median(info);
        const double n = static_cast<double>(files.size());
        // The medians are in seconds: 0.5 s for 1000 files prints as 500.0 ms and 500.0 us per
        // file. The note at the end of the line appears when the list's row count differs from the
        // count of .mp3 files or the report has entries.
        std::printf("%8zu %14.1f %14.1f %10.2f %12.1f %12.1f%s\n", files.size(), a * 1e3, b * 1e3, a / b, a / n * 1e6,
                    b / n * 1e6, rows == files.size() && failures == 0 ? "" : "  (rows or failures wrong)");
    }
    std::printf("target: ratio <= 1.5, and us/file about the same for every folder size (linear growth)\n");
    return 0;
}
