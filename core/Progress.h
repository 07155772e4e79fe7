#pragma once

// Progress of the long commands (batch editor, batch rename) for the window's
// progress panel.

#include <atomic>
#include <functional>
#include <string>

namespace varnel::core {

struct TProgress {
    int Done = 0;      // checked rows handled so far
    int Total = 0;     // CheckedCount at the moment of the report
    std::string Text;  // the panel's text, TMessage::Updating in Chinese
};

// Called with 0/N before the first file and after every checked row; the
// window shows the panel at the first call, paints the text and lets pending
// events run (the user may change check marks meanwhile). The panel is hidden
// when the command returns.
using TProgressFn = std::function<void(const TProgress&)>;

// A request to stop a long command, asked between files: the window's
// cancel button and the command-line tool's SIGINT handler set it (a lock-free
// store, safe in a signal handler), the walk over the rows reads it before
// each file, so the file in hand is always finished.
class TStopRequest {
public:
    void Request() noexcept { Requested_.store(true, std::memory_order_relaxed); }
    void Clear() noexcept { Requested_.store(false, std::memory_order_relaxed); }
    bool Requested() const noexcept { return Requested_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> Requested_{false};
};
static_assert(std::atomic<bool>::is_always_lock_free);

std::string ProgressText(int done, int total);
TProgress MakeProgress(int done, int total);

}  // namespace varnel::core
