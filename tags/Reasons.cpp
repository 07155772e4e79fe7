/*
 * Puts run-time details into the fixed failure phrases.
 */
#include "tags/Reasons.h"

namespace varnel::tags {

std::string ReasonWith(TReason reason, std::string_view detail) {
    std::string text(ReasonPhrase(reason));
    // A phrase without the marker drops the detail silently.
    if (const std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, detail);
    return text;
}

}  // namespace varnel::tags
