#pragma once

// Keeps the widths of a list's columns between runs, one stored integer per
// column, named after the column.

#include <QString>
#include <QtCore/qnamespace.h>

class QTreeView;

namespace varnel::util {

// The header data role under which a list's model gives each column's name
// ("colSelected", "colTitle" ...), the name its width is stored under.
inline constexpr int kColumnNameRole = Qt::UserRole + 77;

class TConfigManager {
public:
    // Sets every column's width, in column order, to the value stored for it
    // under the layout's name (64 when none is stored).
    void LoadColumnWidths(const QString& layoutName, QTreeView& list) const;
    // Stores every column's current width under the layout's name.
    void SaveColumnWidths(const QString& layoutName, const QTreeView& list) const;

    // A choice among `count` exclusive menu entries, stored as its index
    // under the "Options" key: 0 when none is stored or it is out of range.
    int LoadChoice(const QString& name, int count) const;
    void SaveChoice(const QString& name, int index) const;
};

}  // namespace varnel::util
