#pragma once

// Paints the cells of the track list: the selected row in the palette's
// highlight, with or without the list's focus, whatever the style would
// shade it with. The text of a cell is laid out once for its width and
// kept, so that scrolling and repainting do not shape the same texts again.

#include <QCache>
#include <QFont>
#include <QPalette>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace varnel::ui {

class TMp3ListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TMp3ListDelegate(QObject* parent = nullptr);

    // The selected row's background: the palette's highlight, deepened
    // where needed so that both its text and a dimmed text on it read.
    static QColor SelectionColour(const QPalette& palette, QPalette::ColorGroup group);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The text as shown in `width` pixels (cut off with an ellipsis when it
    // does not fit), laid out.
    const QStaticText& Shown(const QString& text, int width, const QFont& font, Qt::TextElideMode elide) const;

    mutable QCache<QString, QStaticText> Shown_;
    mutable QFont ShownFont_;
};

}  // namespace varnel::ui
