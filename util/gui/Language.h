#pragma once

// The window's language. Its texts are written in Simplified Chinese, the
// language the window speaks unless told otherwise; English comes from the
// translation built into the program. The choice is made once at start-up:
// `--lang NAME` first, then the VARNEL_LANG variable, then the language
// chosen in 帮助 → 语言 (kept in the settings file). The language never
// touches what is written into files.

#include <QString>
#include <QStringList>

#include <optional>

namespace varnel::util {

enum class TLanguage { Chinese, English };

// "zh", "zh_CN", "zh-CN", "chinese" ... and "en", "en_US", "english" ...
// (case does not matter); none for anything else.
std::optional<TLanguage> ParseLanguage(const QString& name);
// The name the settings file, --lang and VARNEL_LANG take: "zh" or "en".
QString LanguageName(TLanguage language);

// What `arguments` (the program's name first) say with "--lang NAME" or
// "--lang=NAME" before a "--"; an empty name when --lang has no value, none
// when it is not given.
std::optional<QString> LanguageArgument(const QStringList& arguments);

// The language chosen in the window before, Chinese when none is kept.
TLanguage SavedLanguage();
void SaveLanguage(TLanguage language);

// --lang's name, else VARNEL_LANG's (an unknown one is passed over), else
// the saved choice. Nullopt only when --lang names no language.
std::optional<TLanguage> StartupLanguage(const QStringList& arguments);

// Makes `language` the window's: installs the program's translation and
// Qt's own for its dialogs, and removes those of the language before. Needs
// the application object. English without its translation (a broken build)
// warns and keeps Chinese.
void UseLanguage(TLanguage language);
TLanguage WindowLanguage();
inline bool WindowInEnglish() { return WindowLanguage() == TLanguage::English; }

// A text of the catalogue as a sentence of the window's language: English
// phrases are written for the command line, in lower case, and begin with a
// capital in the window.
QString AsSentence(QString text);

}  // namespace varnel::util
