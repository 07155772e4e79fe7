#pragma once

#include <ostream>
#include <span>
#include <string>

#include "core/BatchEditor.h"

namespace varnel::cli {

// Loads the files into a list, checks them all and runs the batch editor's
// command over them, exactly as the window does; then prints one line per file:
// "PATH: ok" or "PATH: reason", and after it "PATH: saved in place (...)" for
// a file that its folder made the save rewrite in place (which a kill at the
// wrong moment could damage). Returns 1 when any file failed, else 0.
int RunBatchOnFiles(std::span<const std::string> files, const core::TBatchSettings& settings, std::ostream& out);

}  // namespace varnel::cli
