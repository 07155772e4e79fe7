#pragma once

// Repairing text that was read wrong: legacy bytes (the ID3v1 block, frames
// of encoding 0) decoded in the code page detection finds for them
// (tags/TextDetect.h), and mojibake (Unicode text that went through a wrong
// decoding once) given back its real characters. A field is repaired only
// where the detected source decodes every one of its bytes; bytes that no
// candidate reads whole stay as they are. A field that reads right and is
// stored as Unicode (or ASCII) is not touched; an encoding-0 frame that reads
// right is written anew as Unicode, so that every program reads it right. An
// ID3v1 repair that the tag's code page cannot hold is reported and its bytes
// are kept; the repaired text goes to the ID3v2 field of the same value when
// that is empty.

#include <optional>
#include <string>
#include <string_view>

#include "core/FieldChange.h"
#include "core/RenamePlan.h"
#include "tags/CodePage.h"

namespace varnel::core {

struct TRepairSettings {
    // The code page the legacy bytes were written in; nullopt detects it per
    // field (as the automatic setting does).
    std::optional<tags::TLegacyEncoding> From;
};

TChangeRule TextRepairRule(const TRepairSettings& settings);

// The batch's repair (TBatchSettings::FixText): the rule's changes, code page
// detected, set in the record (SetChange) for the fields of the tags named;
// the caller saves. An ID3v1 value the tag cannot hold stays as it is.
void RepairRecord(tags::TMp3& record, bool id3v1, bool id3v2);

// A file name (without its folder) whose bytes are not UTF-8, GBK names from
// Windows archives for one, as UTF-8: the detection's reading under the
// automatic setting, when it decodes every byte into plausible text. nullopt
// for a name that is UTF-8 already, and for one no reading makes sense of.
std::optional<std::string> RepairedFileName(std::string_view name);

// How a path whose bytes are not UTF-8 is shown: each part of it (the
// folders and the file name) that is not UTF-8 as RepairedFileName reads it,
// or, when no reading makes sense of it, as the setting decodes it. nullopt
// for a path that is UTF-8.
struct TLegacyPath {
    std::string Shown;
    // The file name itself is not UTF-8, and the code page it reads in when
    // it has a reading (PlanNameRepair then gives it that name).
    bool NameNotUtf8 = false;
    std::optional<tags::TCodePage> NameSource;
};
std::optional<TLegacyPath> ReadLegacyPath(std::string_view path);

// The rename plan that gives each checked row's file whose name is not UTF-8
// its repaired name, by the rename's own rule (PlanSteps: a taken name is
// numbered); a name that is UTF-8 already has no step, one that cannot be
// repaired is refused. Run it with TApplication::RunRenamePlan, which leaves
// the journal that undoes it.
TRenamePlan PlanNameRepair(const TTrackList& list);

}  // namespace varnel::core
