/*
 * Moves column widths and menu choices between the window and the stored settings. Both column
 * loops ask the list's model for a column's name and use it as the key, so the model must be set
 * on the list beforehand. The class keeps no state of its own, so each call reads or writes the
 * settings directly.
 */
#include "util/gui/ConfigManagerClasses.h"

#include "util/gui/RegistryUtils.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTreeView>

namespace varnel::util {
namespace {

// Empty without a model or when the model gives no name; both loops then pass the column over.
QString ColumnName(const QTreeView& list, int column) {
    const QAbstractItemModel* model = list.model();
    if (model == nullptr) return {};
    return model->headerData(column, Qt::Horizontal, kColumnNameRole).toString();
}

}  // namespace

void TConfigManager::LoadColumnWidths(const QString& layoutName, QTreeView& list) const {
    const int count = list.header()->count();
    for (int column = 0; column < count; ++column) {
        const QString name = ColumnName(list, column);
        if (name.isEmpty()) continue;
        // The model cannot be null here, since an empty name has already skipped the column.
        const QVariant fallback = list.model()->headerData(column, Qt::Horizontal, kColumnDefaultWidthRole);
        const int width = fallback.isValid() ? fallback.toInt() : kDefaultSettingInteger;
        list.setColumnWidth(column, ReadStoredInteger(layoutName, name).value_or(width));
    }
}

void TConfigManager::SaveColumnWidths(const QString& layoutName, const QTreeView& list) const {
    const int count = list.header()->count();
    for (int column = 0; column < count; ++column) {
        const QString name = ColumnName(list, column);
        if (name.isEmpty()) continue;
        WriteSettingInteger(layoutName, name, list.columnWidth(column));
    }
}

int TConfigManager::LoadChoice(const QString& name, int count) const {
    const int index = ReadSettingInteger(QStringLiteral("Options"), name);
    // With count 3, a stored 2 is returned, while a stored 3 or -1 becomes 0.
    return index >= 0 && index < count ? index : 0;
}

void TConfigManager::SaveChoice(const QString& name, int index) const {
    WriteSettingInteger(QStringLiteral("Options"), name, index);
}

int TConfigManager::LoadNamedChoice(const QString& name, const QStringList& names) const {
    const QString stored = ReadSettingText(QStringLiteral("Options"), name);
    // Names are tried first, so an entry whose name is itself a number is found by name.
    if (const auto index = names.indexOf(stored); index >= 0) return static_cast<int>(index);
    bool isIndex = false;
    const int index = stored.toInt(&isIndex);
    // A stored "2" that names no entry means the third one if there are that many; toInt leaves
    // isIndex false for a text that is no number.
    return isIndex && index >= 0 && index < names.size() ? index : 0;
}

void TConfigManager::SaveNamedChoice(const QString& name, const QString& choice) const {
    WriteSettingText(QStringLiteral("Options"), name, choice);
}

std::optional<int> TConfigManager::ReadInteger(const QString& layoutName, const QString& name) const {
    return ReadStoredInteger(layoutName, name);
}

void TConfigManager::WriteInteger(const QString& layoutName, const QString& name, int value) const {
    WriteSettingInteger(layoutName, name, value);
}

}  // namespace varnel::util
