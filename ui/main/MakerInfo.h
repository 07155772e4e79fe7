#pragma once

// Where the maker can be reached, and the maker's line of the About box: the
// one place to change them.

#include <QtGlobal>

namespace varnel::ui {

// The online help page: "howto.htm" at the root of the maker's web site.
inline constexpr const char* kHomePageUrl = "https://www.corvanesoft.example/howto.htm";
// Support and suggestions go to this address, through the user's mail program.
inline constexpr const char* kSupportMailUrl = "mailto:support@corvanesoft.example";
inline constexpr const char* kMakerLine = QT_TRANSLATE_NOOP("varnel::ui::TAboutForm", "CorvaneSoft 版权所有 © 2026");

}  // namespace varnel::ui
