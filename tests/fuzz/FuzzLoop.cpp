// A seeded mutation loop over FuzzOne, for builds without libFuzzer (the
// sanitizer build of ./test.sh runs it for a bounded time).
//
//   varnel_fuzz_loop --seconds S [--seed N] SEED_DIR...   mutate the seeds for S seconds
//   varnel_fuzz_loop --replay FILE...                     run saved inputs once
//
// Before each run the input is written to ./fuzz-last-input.bin, so the input
// of a crash can be replayed.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<std::uint8_t>;

TBytes ReadAll(const fs::path& p) {
    const std::string bytes = varnel::testing::ReadBytes(p.string());
    return TBytes(bytes.begin(), bytes.end());
}

// Long files are cut to their first 24 KiB and last 256 bytes: the tags, the
// first frames and the ID3v1 block are where the readers look.
TBytes Seed(const fs::path& p) {
    TBytes all = ReadAll(p);
    constexpr std::size_t kHead = 24 * 1024, kTail = 256;
    if (all.size() <= kHead + kTail) return all;
    TBytes s(all.begin(), all.begin() + kHead);
    s.insert(s.end(), all.end() - kTail, all.end());
    return s;
}

const std::vector<std::string> kPlaylists = {
    "#EXTM3U\r\n#EXTINF:215,Artist - Title\r\n/music/a.mp3\r\n#EXTINF:1,x\r\n/music/b.mp3\r\n",
    "#EXTM3U\n#EXTINF:10,<b>bold</b>\n  /music/带空格 的.mp3  \n\n#EXTINF:3,y\nrelative.mp3\n/never.mp3\n",
    "#EXTM3U\r#EXTINF:-1,\r/a.mp3\r#EXTINF:\r\r\r/b.mp3",
    "#EXTM3U\r\n/no/extinf.mp3\r\n#EXTINF:5,<a href=\"x\">t</a><\r\n/x.mp3\r\n",
};

// The audio files among the seed folders' files.
const std::set<std::string> kSeedExtensions = {".mp3", ".flac", ".ogg", ".opus", ".m4a", ".wv", ".ape"};

class TMutator {
public:
    explicit TMutator(std::uint64_t seed) : Rng_(seed) {}

    std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(Rng_); }

    void Mutate(TBytes& d, const std::vector<TBytes>& seeds) {
        static const std::uint8_t kInteresting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE,
                                                    0xE0, 0xFB, 0x10, 0x20, 0x49, 0x54};
        const std::size_t steps = 1 + Below(6);
        for (std::size_t s = 0; s < steps; ++s) {
            const std::size_t at = Below(d.size() + 1);
            switch (Below(9)) {
                case 0:  // flip one bit
                    if (!d.empty()) d[std::min(at, d.size() - 1)] ^= static_cast<std::uint8_t>(1u << Below(8));
                    break;
                case 1:  // an interesting byte
                    if (!d.empty()) d[std::min(at, d.size() - 1)] = kInteresting[Below(sizeof kInteresting)];
                    break;
                case 2:  // a random 32-bit field (sizes, frame headers)
                    for (std::size_t i = 0; i < 4 && at + i < d.size(); ++i)
                        d[at + i] = static_cast<std::uint8_t>(Below(256));
                    break;
                case 3:  // a size field in the first bytes, where the tag header lives
                    for (std::size_t i = 6; i < 10 && i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(Below(256));
                    break;
                case 4:  // cut the end off
                    d.resize(at);
                    break;
                case 5: {  // delete a run
                    const std::size_t n = std::min(d.size() - std::min(at, d.size()), 1 + Below(64));
                    d.erase(d.begin() + static_cast<std::ptrdiff_t>(std::min(at, d.size())),
                            d.begin() + static_cast<std::ptrdiff_t>(std::min(at + n, d.size())));
                    break;
                }
                case 6: {  // duplicate a run
                    if (d.empty()) break;
                    const std::size_t from = Below(d.size());
                    const std::size_t n = std::min(d.size() - from, 1 + Below(512));
                    TBytes run(d.begin() + static_cast<std::ptrdiff_t>(from),
                               d.begin() + static_cast<std::ptrdiff_t>(from + n));
                    d.insert(d.begin() + static_cast<std::ptrdiff_t>(std::min(at, d.size())), run.begin(), run.end());
                    break;
                }
                case 7: {  // splice in a piece of another seed
                    const TBytes& other = seeds[Below(seeds.size())];
                    if (other.empty()) break;
                    const std::size_t from = Below(other.size());
                    const std::size_t n = std::min(other.size() - from, 1 + Below(2048));
                    d.insert(d.begin() + static_cast<std::ptrdiff_t>(std::min(at, d.size())),
                             other.begin() + static_cast<std::ptrdiff_t>(from),
                             other.begin() + static_cast<std::ptrdiff_t>(from + n));
                    break;
                }
                default:  // an "ID3", "TAG" or "Xing" marker
                    static const char* kMarks[] = {"ID3", "TAG", "Xing", "Info", "VBRI", "\xFF\xFB\x90\x64", "3DI"};
                    const char* m = kMarks[Below(std::size(kMarks))];
                    for (std::size_t i = 0; m[i] != 0 && at + i < d.size(); ++i)
                        d[at + i] = static_cast<std::uint8_t>(m[i]);
                    break;
            }
        }
    }

private:
    std::mt19937_64 Rng_;
};

void Run(const TBytes& input) {
    varnel::testing::WriteBytes("fuzz-last-input.bin", std::string(input.begin(), input.end()));
    varnel::fuzz::FuzzOne(input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    bool replay = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::stod(argv[++i]);
        else if (a == "--seed" && i + 1 < argc)
            seed = std::stoull(argv[++i]);
        else if (a == "--replay")
            replay = true;
        else
            paths.push_back(a);
    }
    if (replay) {
        for (const auto& p : paths) Run(ReadAll(p));
        std::cout << "replayed " << paths.size() << " input(s)\n";
        return 0;
    }
    std::vector<TBytes> seeds;
    for (const auto& dir : paths) {
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.is_regular_file() && kSeedExtensions.count(e.path().extension().string()) != 0)
                seeds.push_back(Seed(e.path()));
        }
    }
    for (const auto& p : kPlaylists) seeds.emplace_back(p.begin(), p.end());
    if (seeds.size() == kPlaylists.size()) {
        std::cerr << "no audio seeds found in the folders given\n";
        return 2;
    }
    std::cout << "seed " << seed << ", " << seeds.size() << " seed inputs, " << seconds << " s\n" << std::flush;

    for (const auto& s : seeds) Run(s);  // the seeds themselves first
    TMutator mutator(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::uint64_t runs = seeds.size();
    while (std::chrono::steady_clock::now() < end) {
        for (int batch = 0; batch < 50; ++batch, ++runs) {
            TBytes input = seeds[mutator.Below(seeds.size())];
            mutator.Mutate(input, seeds);
            Run(input);
        }
    }
    std::cout << runs << " inputs run without a fault\n";
    return 0;
}
