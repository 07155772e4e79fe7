/*
 * Fills a selected cell's background itself, then hands the cell to the stock painting as if it
 * were not selected.
 */
#include "ui/Mp3ListDelegate.h"

#include <QPainter>

namespace varnel::ui {

TMp3ListDelegate::TMp3ListDelegate(QColor selectedRowColour, QObject* parent)
    : QStyledItemDelegate(parent), SelectedRowColour_(selectedRowColour) {}

void TMp3ListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (!(option.state & QStyle::State_Selected)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->fillRect(option.rect, SelectedRowColour_);
    QStyleOptionViewItem plain(option);
    // With the flag left on, the style could paint its own highlight over the fill.
    plain.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, plain, index);
}

}  // namespace varnel::ui
