#pragma once

// What each kind of command is called in the history, in English and
// Chinese, from what it was asked to do. The window may give its own words
// (TApplication::NameNextCommand), with its names of the fields.

#include <span>
#include <string>

#include "core/BatchEditor.h"
#include "core/FieldChange.h"
#include "core/History.h"
#include "core/TagFromName.h"

namespace varnel::core {

THistoryCommand UpdateWords(const std::string& path);
// Kind "cover", "number" or "remove" when that is all the batch does, else "batch".
THistoryCommand BatchWords(const TBatchSettings& settings);
THistoryCommand TagsFromNamesWords(const TTagFromNameSettings& settings);
THistoryCommand ChangesWords(std::span<const TFieldChange> changes);

}  // namespace varnel::core
