#pragma once

// Runs many small independent steps (a file system lookup each) on a few
// threads, for the work that would otherwise wait on one system call after
// another.

#include <cstddef>
#include <functional>

namespace varnel::core {

// How many threads file system work is spread over: the cores this process
// may run on (its affinity, which a container or taskset narrows), at most 8.
unsigned WorkerThreads();

// Calls each(i) once for every i in [0, count), on up to `threads` threads
// (0: WorkerThreads()) and returns when all are done. `each` must
// not throw; steps write only their own results. Few steps, or no thread to
// be had, run on the calling thread.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& each, unsigned threads = 0);

}  // namespace varnel::core
