#pragma once

// 帮助 → 语言 / Language: Simplified Chinese and English, each named in its
// own words so that a user who reads only one of them finds it. The choice is
// kept in the settings and takes effect at the next start.

class QMenu;

namespace varnel::ui {

void AddLanguageMenu(QMenu& help);

}  // namespace varnel::ui
