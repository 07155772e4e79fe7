/*
 * Spreads independent steps over a few threads. The caller and its helpers claim chunks from one
 * shared counter until it passes the count, so uneven steps balance out.
 */
#include "core/ParallelFor.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace varnel::core {

namespace {

// Steps a thread claims at once, and the fewest worth a thread.
constexpr std::size_t kChunk = 16;
constexpr std::size_t kFewest = 4 * kChunk;

}  // namespace

unsigned WorkerThreads() {
    constexpr int kMost = 8;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int usable = ::sched_getaffinity(0, sizeof cores, &cores) == 0
                           ? CPU_COUNT(&cores)
                           : static_cast<int>(std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::clamp(usable, 1, kMost));
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& each, unsigned threads) {
    if (threads == 0) threads = WorkerThreads();
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (;;) {
            const std::size_t first = next.fetch_add(kChunk);
            if (first >= count) return;
            for (std::size_t i = first; i < std::min(first + kChunk, count); ++i) each(i);
        }
    };
    // The caller is one of the threads, hence the minus one: 100 steps and 8 threads give min(8,
    // 6) - 1 = 5 helpers. The kFewest test also keeps the subtraction from wrapping at a zero
    // quotient.
    const std::size_t helpers = count < kFewest ? 0 : std::min<std::size_t>(threads, count / kChunk) - 1;
    std::vector<std::jthread> started;
    try {
        for (std::size_t i = 0; i < helpers; ++i) started.emplace_back(work);
    } catch (const std::system_error&) {
        // The threads started, and this one, take every step.
    }
    // On return `started` is destroyed first, which joins the helpers while `next` and `work`
    // still exist.
    work();
}

}  // namespace varnel::core
