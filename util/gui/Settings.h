#pragma once

// The window's settings: one table of every value it keeps between runs (its
// group, name, kind and default), read and written through QSettings in one
// file per user, $XDG_CONFIG_HOME/CorvaneSoft/Varnel.ini. The key path, the
// names and the formats of the values are those earlier versions wrote, so
// that a file saved by any of them loads to the same values.

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace varnel::util {

enum class TSetting {
    // Options
    LegacyEncoding,
    KeepFileTime,
    ReopenAtStart,
    RecentPlaces,
    RecentTrees,
    DialogFolder,
    Language,  // the window's, by its name ("zh", "en")
    // MainWindow: the window's size, place, splitter and sort order
    WindowX,
    WindowY,
    WindowWidth,
    WindowHeight,
    WindowMaximized,
    PagesHeight,
    SortColumn,
    SortOrder,
    // Mp3List: the track list's columns
    CoverColumnShown,
    ColumnWidth,
};

enum class TSettingKind {
    Integer,   // a 32-bit integer
    Text,      // a text; empty when none is stored
    TextList,  // texts in order; empty when none is stored (a list of one is stored as a plain text)
    Choice,    // one of a menu's entries, stored by its name so that a new entry moves no stored
               // choice; an older version stored the entry's index, which loads as it was
};

struct TSettingEntry {
    TSetting Setting;
    const char* Group;
    // Empty for a family of values named by the caller (a column's width
    // under the column's name).
    const char* Name;
    TSettingKind Kind;
    // An integer's value when none is stored or the stored one is damaged;
    // none where the reader decides (a window without a stored place is
    // centred). Texts and lists default to empty, choices to the first entry.
    std::optional<int> Default;
};

// Every entry, in the order of TSetting.
std::span<const TSettingEntry> SettingsTable();
const TSettingEntry& SettingEntry(TSetting setting);

// `name` names the value of a family (TSetting::ColumnWidth) and is empty for
// every other setting. Reading or writing a setting as another kind than its
// table's is a fault of the program and throws std::logic_error.

// The stored value, else the table's default (none when it has none).
std::optional<int> ReadInteger(TSetting setting, const QString& name = {});
void WriteInteger(TSetting setting, int value, const QString& name = {});
QString ReadText(TSetting setting);
void WriteText(TSetting setting, const QString& value);
QStringList ReadTextList(TSetting setting);
void WriteTextList(TSetting setting, const QStringList& values);
// The stored choice's index in `names`: 0 when none is stored or it names no entry.
int ReadChoice(TSetting setting, const QStringList& names);
void WriteChoice(TSetting setting, const QString& name);

}  // namespace varnel::util
