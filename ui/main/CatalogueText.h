#pragma once

// The catalogue's texts (core/Messages) in the window's language: its Chinese,
// or in English the words varnel-cli prints, begun with a capital. Every text
// of core that the window shows goes through here, so that a language is
// chosen in one place.

#include "core/Messages.h"
#include "core/Report.h"

#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>

namespace varnel::ui {

// The message with "%1" ... left for QString::arg.
QString WindowMessage(core::TMessage message);
// The message with "%1" ... replaced by `figures`.
QString WindowMessage(core::TMessage message, std::initializer_list<std::string_view> figures);
// A failure's reason (core's or the engine's English, joined by ": " and "; ").
QString WindowReason(std::string_view reason);
// The report with each reason and its Info in the window's language.
core::TReport WindowReport(const core::TReport& report);

// A legacy code page's caption (core::CodePageCaption), marked in the engine's table.
QString LegacyCaption(std::string_view caption);

}  // namespace varnel::ui
