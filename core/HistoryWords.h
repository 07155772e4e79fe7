#pragma once

// What each kind of command is called in the history, in English and
// Chinese, from what it was asked to do. The window may give its own words
// (TApplication::NameNextCommand), with its names of the fields.

#include <array>
#include <span>
#include <string>

#include "core/BatchEditor.h"
#include "core/FieldChange.h"
#include "core/History.h"
#include "core/TagFromName.h"

namespace varnel::core {

// The fields by the window's names, for the Chinese words of a batch.
struct THistoryFieldNames {
    std::array<std::string, tags::kId3v1FieldCount> V1;
    std::array<std::string, kEditorId3v2Count> V2;  // in the order of kEditorId3v2Fields
};

THistoryCommand UpdateWords(const std::string& path);
// Kind "cover", "number" or "remove" when that is all the batch does, else
// "batch". Without `chinese`, the Chinese words name the fields as the
// English ones do.
THistoryCommand BatchWords(const TBatchSettings& settings, const THistoryFieldNames* chinese = nullptr);
THistoryCommand TagsFromNamesWords(const TTagFromNameSettings& settings);
// Kind "convert-chinese" when every change is one conversion's, else
// "fix-text"; the words name the fields and how many files.
THistoryCommand ChangesWords(std::span<const TFieldChange> changes, const THistoryFieldNames* chinese = nullptr);

}  // namespace varnel::core
