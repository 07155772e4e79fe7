#pragma once

// Keeps the widths of a list's columns between runs, one stored integer per
// column, named after the column.

#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>

#include <optional>

class QTreeView;

namespace varnel::util {

// The header data role under which a list's model gives each column's name
// ("colSelected", "colTitle" ...), the name its width is stored under.
inline constexpr int kColumnNameRole = Qt::UserRole + 77;
// The header data role under which the model gives a column's width when
// none is stored (64 when the model gives none).
inline constexpr int kColumnDefaultWidthRole = Qt::UserRole + 78;

class TConfigManager {
public:
    // Sets every column's width, in column order, to the value stored for it
    // under the layout's name (when none is stored, the model's default width,
    // else 64).
    void LoadColumnWidths(const QString& layoutName, QTreeView& list) const;
    // Stores every column's current width under the layout's name.
    void SaveColumnWidths(const QString& layoutName, const QTreeView& list) const;

    // A choice among `count` exclusive menu entries, stored as its index
    // under the "Options" key: 0 when none is stored or it is out of range.
    int LoadChoice(const QString& name, int count) const;
    void SaveChoice(const QString& name, int index) const;
    // A choice among `names`, stored by its name under the "Options" key so
    // that a new entry in the menu moves no stored choice: its index, 0 when
    // none is stored or the name is unknown. An index that an older version
    // stored is taken as it was.
    int LoadNamedChoice(const QString& name, const QStringList& names) const;
    void SaveNamedChoice(const QString& name, const QString& choice) const;
    // One integer of a layout's own (a window's geometry, say), none when
    // none is stored.
    std::optional<int> ReadInteger(const QString& layoutName, const QString& name) const;
    void WriteInteger(const QString& layoutName, const QString& name, int value) const;
};

}  // namespace varnel::util
