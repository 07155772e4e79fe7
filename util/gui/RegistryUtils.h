#pragma once

// The per-user store of the program's only lasting setting (the widths of the
// list's columns). On Windows it is the registry key under HKEY_CURRENT_USER;
// elsewhere a settings file in the user's configuration folder holding the
// same key path, value names and integers.

#include <QString>
#include <QStringList>

#include <optional>

namespace varnel::util {

// The key under which every layout's values live; a layout's own key is this
// followed by its name ("Mp3List").
inline constexpr const char* kSettingsRootKey = "\\Software\\CorvaneSoft\\Tools\\Varnel\\";
inline constexpr int kDefaultSettingInteger = 64;

// The value stored under the layout's key, or 64 when there is none, when it
// is not a 32-bit integer, or when the store cannot be read.
int ReadSettingInteger(const QString& subKey, const QString& valueName);
// The same, none where ReadSettingInteger gives 64 for want of a value.
std::optional<int> ReadStoredInteger(const QString& subKey, const QString& valueName);

// Stores the value as a 32-bit integer; a store that cannot be written is
// left alone without a message.
void WriteSettingInteger(const QString& subKey, const QString& valueName, int value);
// A text value; empty when none is stored (a number stored reads as its digits).
QString ReadSettingText(const QString& subKey, const QString& valueName);
void WriteSettingText(const QString& subKey, const QString& valueName, const QString& value);
// A list of texts, in order; empty when none is stored.
QStringList ReadSettingTextList(const QString& subKey, const QString& valueName);
void WriteSettingTextList(const QString& subKey, const QString& valueName, const QStringList& values);

}  // namespace varnel::util
