#pragma once

// What varnel-cli prints of file names and tag texts, and its help's lists.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::cli {

// `text` as the terminal may show it: control characters (C0, DEL, C1) and
// bytes that are not UTF-8 written as \xNN, so that no escape sequence held
// by a tag or a file name reaches the terminal.
std::string TerminalText(std::string_view text);

// The words separated by `separator`, on lines that start with `indent` and
// stay within 79 columns where a word allows.
void PrintWrapped(std::ostream& out, const std::vector<std::string>& words, std::string_view separator,
                  std::string_view indent);

}  // namespace varnel::cli
