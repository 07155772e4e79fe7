/*
 * Keeps one translator for the whole process in a function-local static: the setter replaces it,
 * and while it is empty ShownWord returns words unchanged.
 */
#include "core/ShownWords.h"

#include <utility>

namespace varnel::core {
namespace {

TWordTranslator& Translator() {
    static TWordTranslator translator;
    return translator;
}

}  // namespace

void SetWordTranslator(TWordTranslator translator) { Translator() = std::move(translator); }

std::string ShownWord(const char* context, std::string_view word) {
    const TWordTranslator& translator = Translator();
    return translator ? translator(context, word) : std::string(word);
}

}  // namespace varnel::core
