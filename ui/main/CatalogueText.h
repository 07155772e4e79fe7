#pragma once

// The catalogue's texts (core/Messages) in the window's language: its Chinese,
// or in English the words varnel-cli prints, begun with a capital. Every text
// of core that the window shows goes through here, so that a language is
// chosen in one place.

#include "core/Messages.h"
#include "core/Report.h"

#include <QString>

#include <exception>
#include <initializer_list>
#include <string_view>

namespace varnel::ui {

// The catalogue's language that the window speaks.
core::TLanguage CatalogueLanguage();

// The message with "%1" ... left for QString::arg.
QString WindowMessage(core::TMessage message);
// The message with "%1" ... replaced by `figures`.
QString WindowMessage(core::TMessage message, std::initializer_list<std::string_view> figures);
// A cause worded, and the cause of a failure caught.
QString WindowWords(const core::TCause& cause);
QString WindowFailure(const std::exception& failure);
// A report's failures, one a line, as its Text gives them.
QString WindowReportText(const core::TReport& report);

// A legacy code page's caption (core::CodePageCaption), marked in the engine's table.
QString LegacyCaption(std::string_view caption);

}  // namespace varnel::ui
