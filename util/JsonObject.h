#pragma once

// Reading back the JSON lines that Varnel writes for itself (AppendJsonString):
// one flat object per line whose members are strings, true or false.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::util {

// The members of the object on `line` ("true" and "false" for the two
// words), or nothing when the line is not such an object. A \udcXX escape
// gives back the byte XX that was not UTF-8, as AppendJsonString wrote it.
std::optional<std::map<std::string, std::string, std::less<>>> ReadFlatJsonObject(std::string_view line);

}  // namespace varnel::util
