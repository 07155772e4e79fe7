#pragma once

// Texts as JSON strings, for every JSON that Varnel writes (the command-line
// tool's lines, the rename journal), so that each names a file the same way.

#include <string>
#include <string_view>

namespace varnel::util {

// `text` as a JSON string, quotes included, appended to `out`. Control
// characters (C0, DEL, C1) are escaped, so that no escape sequence reaches a
// terminal that shows the line. A file name may hold any bytes: each byte
// that is not part of valid UTF-8 is written as \udcXX (XX the byte), the
// lone surrogate that Python's "surrogateescape" error handler reads it as,
// so that the name's bytes can be had back (os.fsencode) where U+FFFD would
// lose them.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace varnel::util
