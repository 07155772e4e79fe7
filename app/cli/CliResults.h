#pragma once

// What the commands that work on files print of each file.

#include <ostream>
#include <span>
#include <string>
#include <unordered_map>

#include "core/BatchEditor.h"
#include "core/Report.h"

namespace varnel::cli {

// How the user typed the paths that core was given absolute and normal
// (util::AbsoluteNormalPath): output names a file the way it was typed.
class TTypedPaths {
public:
    // `typed` as given, of a file or of a folder whose tree was walked; the
    // first spelling of a path is the one kept.
    void Add(const std::string& typed, const std::string& absolute);
    // `path` as typed; a path inside a folder that was typed is that folder
    // as typed followed by the rest; any other path as it is.
    std::string Of(const std::string& path) const;
    // `newPath`, a new name in the folder of `oldPath`, spelt as `oldPath`
    // was typed.
    std::string OfRenamed(const std::string& oldPath, const std::string& newPath) const;

private:
    std::unordered_map<std::string, std::string> Typed_;
};

// -q, --quiet: PrintFileResults prints no line for a file done. Set once by
// main, for the whole run.
void SetQuiet(bool quiet);
bool Quiet();

// The lines of a file done go to the command's out, as data a script reads:
// "FILE -> NEW" when `newPaths` gives it a new path, else "FILE: ok" (none
// of them when quiet). The rest goes to standard error, so that it is seen
// however out is redirected: "FILE: REASON" for a file the report has a
// reason for, "FILE: not handled (interrupted)" for one a stopped run did not
// reach and then the run's count, and the warnings "FILE: saved in place
// (...)" (its folder made the save rewrite it in place, which a kill at the
// wrong moment could damage) and that ID3v1 lost characters. Names and
// reasons are escaped for the terminal and spelt as `typed` gives them, in
// `files`' order. Returns InterruptedStatus() (CliStop.h) after a stop, else
// 1 when any file failed, else 0.
int PrintFileResults(std::span<const std::string> files, const core::TReport& report, std::ostream& out,
                     const TTypedPaths& typed, const std::unordered_map<std::string, std::string>& newPaths = {});

// The end of a run stopped before `notDone`, after `done` files: on `err`
// "FILE: not handled (interrupted)" for each, then the run's count, as
// PrintFileResults prints them. Returns InterruptedStatus().
int PrintInterrupted(std::span<const std::string> notDone, int done, const TTypedPaths& typed, std::ostream& err);

// Loads the files, checks them all and runs the batch editor over them, as
// the window does, then prints their results.
int RunBatchOnFiles(std::span<const std::string> files, const core::TBatchSettings& settings, std::ostream& out,
                    const TTypedPaths& typed);

}  // namespace varnel::cli
