#pragma once

// What varnel-cli prints of file names and tag texts, and its help's lists.

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Messages.h"
#include "core/TagTypes.h"

namespace varnel::cli {

// `text` as the terminal may show it: control characters (C0, DEL, C1) and
// bytes that are not UTF-8 written as \xNN, so that no escape sequence held
// by a tag or a file name reaches the terminal.
std::string TerminalText(std::string_view text);
// A cause in English, so escaped.
inline std::string TerminalText(const core::TCause& cause) { return TerminalText(core::English(cause)); }

// The words separated by `separator`, `lastSeparator` before the last one.
std::string Join(std::span<const std::string_view> words, std::string_view separator, std::string_view lastSeparator);

// The words separated by `separator`, on lines that start with `indent` and
// stay within 79 columns where a word allows.
void PrintWrapped(std::ostream& out, const std::vector<std::string>& words, std::string_view separator,
                  std::string_view indent);

// The names of the six ID3v1 members, in the engine's order.
std::vector<std::string> Id3v1MemberNames();
// "Title2 (TIT2)": the names of ID3v2 members with their frames.
std::vector<std::string> Id3v2MemberNames(std::span<const core::TId3v2Field> fields);
// Every ID3v2 member the engine reads, in the order of its frame table.
std::vector<core::TId3v2Field> AllId3v2Fields();

}  // namespace varnel::cli
