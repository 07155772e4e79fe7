/*
 * Walks a text once and appends it to the caller's string as a quoted JSON string. Bytes that need
 * no escape gather in a run starting at plainFrom, which is copied in one piece when an escape or
 * the end comes. ValidUtf8Length and ControlCharLength decide how a byte from 0x80 up is treated.
 */
#include "util/JsonText.h"

#include <cstdio>

#include "util/TextUtils.h"

namespace varnel::util {

namespace {

void AppendUnicodeEscape(std::string& out, unsigned code) {
    char escaped[8];
    // Backslash, u, four digits and the closing zero take seven bytes; the largest code passed is
    // 0xDCFF, so four digits suffice.
    std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
    out += escaped;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t plainFrom = 0;
    const auto flushPlain = [&](std::size_t upTo) { out.append(text, plainFrom, upTo - plainFrom); };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        std::size_t length = 1;
        if (c >= 0x80) {
            length = ValidUtf8Length(text, i);
            // Valid UTF-8 is kept as it is, but for C1 controls.
            if (length > 0 && ControlCharLength(text, i) == 0) {
                i += length;
                continue;
            }
        }
        flushPlain(i);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x80) {
                    AppendUnicodeEscape(out, c);
                } else if (length == 2) {
                    AppendUnicodeEscape(out, static_cast<unsigned char>(text[i + 1]));  // C1: C2 80 to C2 9F
                } else {
                    AppendUnicodeEscape(out, 0xDC00 | c);
                    // ValidUtf8Length gave 0 here; without a step of one byte the loop would never
                    // leave this byte.
                    length = 1;
                }
        }
        i += length;
        plainFrom = i;
    }
    flushPlain(text.size());
    out += '"';
}

}  // namespace varnel::util
