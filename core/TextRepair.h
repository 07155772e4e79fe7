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

// The batch's repair (TBatchSettings::FixText): the rule's changes, code page
// detected, set in the record for the fields of the tags named; the caller
// saves. An ID3v1 value the tag cannot hold stays as it is.
void RepairRecord(tags::TMp3& record, bool id3v1, bool id3v2);

}  // namespace varnel::core
