#pragma once

// Ctrl+C during a command that walks many files: the walk stops after the
// file in hand (core::TStopRequest), the files already done keep their
// writes, and the tool exits with kInterruptedStatus. A second Ctrl+C ends
// the process at once, as without the handler; a save cut short that way
// still leaves the old file or the new one.

#include "core/Progress.h"

namespace varnel::cli {

// The exit status after Ctrl+C stopped a command (128 + SIGINT, as shells
// report a process ended by it).
inline constexpr int kInterruptedStatus = 130;

class TStopOnInterrupt {
public:
    // Until destroyed, SIGINT requests `stop`.
    explicit TStopOnInterrupt(core::TStopRequest& stop);
    ~TStopOnInterrupt();
    TStopOnInterrupt(const TStopOnInterrupt&) = delete;
    TStopOnInterrupt& operator=(const TStopOnInterrupt&) = delete;
};

}  // namespace varnel::cli
