#pragma once

// Repairing text that was read wrong: legacy bytes (the ID3v1 block, frames
// of encoding 0) decoded in the code page they were written in, and mojibake
// (text that went through a wrong decoding once) given back its real
// characters. A field is repaired only where the detected source decodes
// every one of its bytes; a field that reads right is not touched.

#include <string>

#include "core/FieldChange.h"

namespace varnel::core {

struct TRepairSettings {
    // The code page the legacy bytes were written in; empty to detect it.
    std::string From;
};

TChangeRule TextRepairRule(const TRepairSettings& settings);

}  // namespace varnel::core
