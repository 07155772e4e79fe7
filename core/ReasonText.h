#pragma once

// The tag engine and the system give their reasons in English, for the log
// and the command-line tool; the window shows them to its users in Chinese.

#include <string>
#include <string_view>

#include "core/Report.h"

namespace varnel::core {

// `reason` with each part the program knows put into Chinese: the parts are
// separated by ": " and "; ", and are the tag engine's own phrases and the
// system's messages for the usual file errors. A part it does not know is
// kept as it is, so nothing of a reason is ever lost.
std::string ReasonInChinese(std::string_view reason);
// The report with every reason put into Chinese that way.
TReport ReportInChinese(const TReport& report);

}  // namespace varnel::core
