#pragma once

// Paints the cells of the track list: the selected row in exactly its light
// lavender blue, whatever the style would shade it with, and with or without
// the list's focus.

#include <QColor>
#include <QStyledItemDelegate>

namespace varnel::ui {

class TMp3ListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TMp3ListDelegate(QColor selectedRowColour, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QColor SelectedRowColour_;
};

}  // namespace varnel::ui
