#pragma once

// What the commands that work on files print of each file.

#include <ostream>
#include <span>
#include <string>
#include <unordered_map>

#include "core/BatchEditor.h"
#include "core/Report.h"

namespace varnel::cli {

// One line per file of `files`, in that order: "FILE: REASON" when the report
// has a reason for it, else "FILE -> NEW" when `newPaths` gives it a new path,
// else "FILE: ok"; after it "FILE: saved in place (...)" for a file the
// report lists so (its folder made the save rewrite it in place, which a kill
// at the wrong moment could damage). Names and reasons are escaped for the
// terminal. A file a stopped run did not reach gets "FILE: not handled
// (interrupted)", and the run's count follows the files. Returns
// kInterruptedStatus (CliStop.h) after a stop, else 1 when any file failed,
// else 0.
int PrintFileResults(std::span<const std::string> files, const core::TReport& report, std::ostream& out,
                     const std::unordered_map<std::string, std::string>& newPaths = {});

// Loads the files, checks them all and runs the batch editor over them, as
// the window does, then prints their results.
int RunBatchOnFiles(std::span<const std::string> files, const core::TBatchSettings& settings, std::ostream& out);

}  // namespace varnel::cli
