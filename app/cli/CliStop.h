#pragma once

// Ctrl+C (SIGINT), SIGTERM and SIGHUP during a command that walks many files:
// the walk stops after the file in hand (core::TStopRequest), the files
// already done keep their writes, the report says which files were not
// reached, and the tool exits with InterruptedStatus(). A second signal of
// the same kind ends the process at once, as without the handler; a save cut
// short that way still leaves the old file or the new one.

#include "core/Progress.h"

namespace varnel::cli {

// The exit status after a signal stopped a command: 128 + the first signal
// caught, as shells report a process ended by it (130 for Ctrl+C, 143 for
// SIGTERM, 129 for SIGHUP); 130 when none was caught.
int InterruptedStatus();

class TStopOnInterrupt {
public:
    // Until destroyed, SIGINT, SIGTERM and SIGHUP request `stop`.
    explicit TStopOnInterrupt(core::TStopRequest& stop);
    ~TStopOnInterrupt();
    TStopOnInterrupt(const TStopOnInterrupt&) = delete;
    TStopOnInterrupt& operator=(const TStopOnInterrupt&) = delete;
};

}  // namespace varnel::cli
