#pragma once

// What the commands that change fields by a rule (fix-text, convert-chinese)
// share: the files loaded and checked as the window's list holds them, the
// rule's changes proposed, then printed (a dry run) or written.

#include <ostream>
#include <string>

#include "app/cli/CliOperands.h"
#include "core/FieldChange.h"

namespace varnel::cli {

// With `dryRun` one JSON line per proposed change ({"FileName", "field",
// "old", "new", "from"}) on out, and a file that cannot be read or a value
// left alone on err as "FILE: REASON". Otherwise the changes are written and
// each file's result line printed (PrintFileResults), a value left alone
// being that file's reason. A folder of --recursive that could not be
// listed is reported as a file that cannot be read. Returns 1 when anything
// was reported, else 0; InterruptedStatus() after a stop signal, which ends
// either after the file in hand.
int RunChanges(const TOperandFiles& operands, const core::TChangeRule& rule, const core::TFieldSelection& fields,
               bool dryRun, std::ostream& out, std::ostream& err);

}  // namespace varnel::cli
