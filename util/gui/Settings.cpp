#include "util/gui/Settings.h"

#include <QSettings>
#include <QVariant>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace varnel::util {
namespace {

// Every group lives under this key path, the one the first versions kept in
// a registry-like store.
const char* const kRootGroup = "Software/CorvaneSoft/Tools/Varnel/";

using K = TSettingKind;
constexpr std::array kTable = {
    TSettingEntry{TSetting::LegacyEncoding, "Options", "LegacyEncoding", K::Choice, std::nullopt},
    // Off unless chosen: a save then gives the file the time of the save.
    TSettingEntry{TSetting::KeepFileTime, "Options", "KeepFileTime", K::Integer, 0},
    // Off unless chosen: a start-up that reads a large folder is the user's call.
    TSettingEntry{TSetting::ReopenAtStart, "Options", "ReopenAtStart", K::Integer, 0},
    TSettingEntry{TSetting::RecentPlaces, "Options", "RecentPlaces", K::TextList, std::nullopt},
    // Those of the recent places added with their subfolders.
    TSettingEntry{TSetting::RecentTrees, "Options", "RecentTreePlaces", K::TextList, std::nullopt},
    // Empty: the user's music folder.
    TSettingEntry{TSetting::DialogFolder, "Options", "DialogFolder", K::Text, std::nullopt},
    TSettingEntry{TSetting::Language, "Options", "Language", K::Choice, std::nullopt},
    TSettingEntry{TSetting::WindowX, "MainWindow", "X", K::Integer, std::nullopt},
    TSettingEntry{TSetting::WindowY, "MainWindow", "Y", K::Integer, std::nullopt},
    TSettingEntry{TSetting::WindowWidth, "MainWindow", "Width", K::Integer, std::nullopt},
    TSettingEntry{TSetting::WindowHeight, "MainWindow", "Height", K::Integer, std::nullopt},
    TSettingEntry{TSetting::WindowMaximized, "MainWindow", "Maximized", K::Integer, 0},
    TSettingEntry{TSetting::PagesHeight, "MainWindow", "PagesHeight", K::Integer, std::nullopt},
    // The column and 1 ascending, 2 descending; none: the order of adding.
    TSettingEntry{TSetting::SortColumn, "MainWindow", "SortColumn", K::Integer, std::nullopt},
    TSettingEntry{TSetting::SortOrder, "MainWindow", "SortOrder", K::Integer, std::nullopt},
    TSettingEntry{TSetting::CoverColumnShown, "Mp3List", "colCoverShown", K::Integer, 0},
    // None: the column's own width, which the list's model gives.
    TSettingEntry{TSetting::ColumnWidth, "Mp3List", "", K::Integer, std::nullopt},
};

constexpr bool InSettingOrder() {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (static_cast<std::size_t>(kTable[i].Setting) != i) return false;
    }
    return true;
}
static_assert(InSettingOrder(), "the table lists the settings in the order of TSetting");

// The entry's key, checked against the kind the caller reads or writes.
QString KeyOf(TSetting setting, TSettingKind kind, const QString& name = {}) {
    const TSettingEntry& entry = SettingEntry(setting);
    const bool family = *entry.Name == '\0';
    if (entry.Kind != kind || family == name.isEmpty()) {
        throw std::logic_error(std::string("setting ") + entry.Group + "/" + (family ? "*" : entry.Name) +
                               " used as another kind or without its name");
    }
    return QString::fromLatin1(kRootGroup) + QString::fromLatin1(entry.Group) + QLatin1Char('/') +
           (family ? name : QString::fromLatin1(entry.Name));
}

// One file per user: $XDG_CONFIG_HOME/CorvaneSoft/Varnel.ini (tests move it
// with QSettings::setPath).
QSettings Store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvaneSoft"),
                     QStringLiteral("Varnel"));
}

QVariant Read(const QString& key) {
    const QSettings store = Store();
    if (store.status() != QSettings::NoError) return {};
    return store.value(key);
}

// A store that cannot be written keeps what it holds: the window goes on
// with the value in use.
void Write(const QString& key, const QVariant& value) {
    QSettings store = Store();
    if (!store.isWritable()) return;
    store.setValue(key, value);
    store.sync();
}

std::optional<int> ToInteger(const QVariant& value) {
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

}  // namespace

std::span<const TSettingEntry> SettingsTable() { return kTable; }

const TSettingEntry& SettingEntry(TSetting setting) { return kTable.at(static_cast<std::size_t>(setting)); }

std::optional<int> ReadInteger(TSetting setting, const QString& name) {
    const std::optional<int> stored = ToInteger(Read(KeyOf(setting, TSettingKind::Integer, name)));
    return stored ? stored : SettingEntry(setting).Default;
}

void WriteInteger(TSetting setting, int value, const QString& name) {
    Write(KeyOf(setting, TSettingKind::Integer, name), value);
}

QString ReadText(TSetting setting) { return Read(KeyOf(setting, TSettingKind::Text)).toString(); }

void WriteText(TSetting setting, const QString& value) { Write(KeyOf(setting, TSettingKind::Text), value); }

QStringList ReadTextList(TSetting setting) {
    // A list of one comes back from the file as a plain text, which
    // toStringList() makes a list of one again.
    const QVariant value = Read(KeyOf(setting, TSettingKind::TextList));
    return value.isValid() ? value.toStringList() : QStringList();
}

void WriteTextList(TSetting setting, const QStringList& values) {
    Write(KeyOf(setting, TSettingKind::TextList), values);
}

int ReadChoice(TSetting setting, const QStringList& names) {
    const QString stored = Read(KeyOf(setting, TSettingKind::Choice)).toString();
    if (const qsizetype index = names.indexOf(stored); index >= 0) return static_cast<int>(index);
    bool isIndex = false;
    const int index = stored.toInt(&isIndex);
    return isIndex && index >= 0 && index < names.size() ? index : 0;
}

void WriteChoice(TSetting setting, const QString& name) { Write(KeyOf(setting, TSettingKind::Choice), name); }

}  // namespace varnel::util
