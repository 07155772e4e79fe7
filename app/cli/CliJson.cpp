#include "app/cli/CliJson.h"

#include <algorithm>
#include <cstdio>

#include "tags/TextCodec.h"
#include "util/TextUtils.h"

namespace varnel::cli {

void AppendJsonString(std::string& out, std::string_view text) {
    // Texts are UTF-8 already; a file name may hold any bytes, and JSON must not.
    std::string valid;
    if (!tags::IsAscii(text)) {
        valid = tags::SanitizeUtf8(text);
        text = valid;
    }
    out += '"';
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // DEL and C1 are valid JSON as they are, but a terminal may act on them.
        const std::size_t control = c < 0x20 || c >= 0x7F ? util::ControlCharLength(text, i) : 0;
        if (control == 0 && c != '"' && c != '\\') continue;
        out.append(text, plainFrom, i - plainFrom);
        plainFrom = i + std::max<std::size_t>(control, 1);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default: {
                const unsigned code = control == 2 ? static_cast<unsigned char>(text[i + 1]) : c;
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
                out += escaped;
            }
        }
        i = plainFrom - 1;
    }
    out.append(text, plainFrom, text.size() - plainFrom);
    out += '"';
}

}  // namespace varnel::cli
