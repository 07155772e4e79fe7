#include "util/gui/ConfigManagerClasses.h"

#include "util/gui/RegistryUtils.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTreeView>

namespace varnel::util {
namespace {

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
        list.setColumnWidth(column, ReadSettingInteger(layoutName, name));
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
    return index >= 0 && index < count ? index : 0;
}

void TConfigManager::SaveChoice(const QString& name, int index) const {
    WriteSettingInteger(QStringLiteral("Options"), name, index);
}

}  // namespace varnel::util
