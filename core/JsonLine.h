#pragma once

// Reading back the JSON lines that Varnel writes for itself
// (util::AppendJsonString): the rename journal and the history, one flat
// object per line whose members are strings, true or false.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::core {

using TJsonMembers = std::map<std::string, std::string, std::less<>>;

// The members of the object on `line` ("true" and "false" for the two
// words), or nothing when the line is not such an object. A \udcXX escape
// gives back the byte XX that was not UTF-8, as AppendJsonString wrote it.
std::optional<TJsonMembers> ReadJsonLine(std::string_view line);

}  // namespace varnel::core
