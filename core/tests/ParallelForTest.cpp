#include "core/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace varnel::core {
namespace {

// Every step runs exactly once, whether the count is below the threshold
// for helper threads, at it, or many chunks beyond, and for any thread count.
TEST(ParallelForTest, EveryStepRunsOnce) {
    for (const std::size_t count : std::vector<std::size_t>{0, 1, 63, 64, 1000, 4099}) {
        for (const unsigned threads : {0u, 1u, 3u, 8u}) {
            SCOPED_TRACE(std::to_string(count) + " steps, " + std::to_string(threads) + " threads");
            std::vector<std::atomic<int>> runs(count);
            ParallelFor(
                count, [&](std::size_t i) { runs[i].fetch_add(1); }, threads);
            for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << "step " << i;
        }
    }
}

TEST(ParallelForTest, FewStepsStayOnTheCallingThread) {
    std::set<std::thread::id> seen;
    std::mutex mutex;
    ParallelFor(10, [&](std::size_t) {
        const std::lock_guard lock(mutex);
        seen.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(seen, std::set{std::this_thread::get_id()});
}

}  // namespace
}  // namespace varnel::core
