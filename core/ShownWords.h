#pragma once

// The words that core and the tag engine make for the window to show (the
// MPEG facts, the mask's preview words), marked with QT_TRANSLATE_NOOP
// (util/TranslateMark.h) under a context. The window sets how such a word is
// shown in its language; without it a word stays the Chinese it is written
// in. Never used for a value written to a file.

#include <functional>
#include <string>
#include <string_view>

#include "util/TranslateMark.h"

namespace varnel::core {

using TWordTranslator = std::function<std::string(const char* context, std::string_view word)>;

// Set once as the window starts, before any word is asked for.
void SetWordTranslator(TWordTranslator translator);
std::string ShownWord(const char* context, std::string_view word);

}  // namespace varnel::core
