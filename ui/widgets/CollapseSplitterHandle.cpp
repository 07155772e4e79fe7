/*
 * Draws a splitter handle with a grip and turns a click on that grip into a toggle of the second
 * pane. A left press inside GripRect sets GripPressed_ and is kept from QSplitterHandle, so no
 * drag begins; the release then decides whether ToggleCollapsed runs. Whether the pane is
 * collapsed is read from the splitter's sizes and not stored, so a pane dragged shut counts as
 * collapsed too.
 */
#include "ui/widgets/CollapseSplitterHandle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>

#include <algorithm>

namespace varnel::ui {
namespace {

constexpr int kGripLength = 80;

}  // namespace

TCollapseSplitterHandle::TCollapseSplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent) {
    // Without tracking, moves arrive only while a button is held, and neither highlight nor cursor
    // would follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, true);
}

QRect TCollapseSplitterHandle::GripRect() const {
    if (orientation() == Qt::Vertical) {
        return {(width() - kGripLength) / 2, 0, kGripLength, height()};
    }
    return {0, (height() - kGripLength) / 2, width(), kGripLength};
}

bool TCollapseSplitterHandle::Collapsed() const {
    const QList<int> sizes = splitter()->sizes();
    return sizes.size() >= 2 && sizes.at(1) == 0;
}

void TCollapseSplitterHandle::ToggleCollapsed() {
    QList<int> sizes = splitter()->sizes();
    if (sizes.size() < 2) return;
    // The sum is kept, only the share changes: 300 and 100 become 400 and 0, and the next call
    // makes them 300 and 100 again.
    const int total = sizes.at(0) + sizes.at(1);
    if (sizes.at(1) > 0) {
        RestoreSize_ = sizes.at(1);
        sizes[0] = total;
        sizes[1] = 0;
    } else {
        // Nothing is remembered if the pane was never collapsed here, so it gets half. The limit
        // below matters when the splitter has shrunk since: 100 remembered with a total of 80
        // gives 0 and 80.
        const int restored = RestoreSize_ > 0 ? RestoreSize_ : total / 2;
        sizes[1] = std::min(restored, total);
        sizes[0] = total - sizes[1];
    }
    splitter()->setSizes(sizes);
    update();
}

void TCollapseSplitterHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect grip = GripRect().adjusted(0, 1, 0, -1);
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Mid));
    painter.setBrush(Hovered_ ? colours.color(QPalette::Midlight) : colours.color(QPalette::Button));
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp
    // under antialiasing.
    painter.drawRoundedRect(QRectF(grip).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);

    // A small arrow pointing where a click moves the border.
    const bool down = !Collapsed();
    const QPointF centre = QRectF(grip).center();
    QPainterPath arrow;
    const qreal w = 4.0;
    const qreal h = 2.5;
    if (down) {
        arrow.moveTo(centre.x() - w, centre.y() - h / 2);
        arrow.lineTo(centre.x() + w, centre.y() - h / 2);
        arrow.lineTo(centre.x(), centre.y() + h / 2 + 0.5);
    } else {
        arrow.moveTo(centre.x() - w, centre.y() + h / 2);
        arrow.lineTo(centre.x() + w, centre.y() + h / 2);
        arrow.lineTo(centre.x(), centre.y() - h / 2 - 0.5);
    }
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.color(QPalette::ButtonText));
    painter.drawPath(arrow);
    // Dots on both sides of the arrow, the usual sign of a grip.
    painter.setBrush(colours.color(QPalette::Dark));
    for (int i = 1; i <= 3; ++i) {
        // Offsets of 14, 20 and 26 stay within the 40 pixels on either side of the centre.
        const qreal dx = 8.0 + 6.0 * i;
        painter.drawEllipse(QPointF(centre.x() - dx, centre.y()), 1.0, 1.0);
        painter.drawEllipse(QPointF(centre.x() + dx, centre.y()), 1.0, 1.0);
    }
}

void TCollapseSplitterHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && GripRect().contains(event->position().toPoint())) {
        GripPressed_ = true;
        event->accept();
        return;
    }
    QSplitterHandle::mousePressEvent(event);
}

void TCollapseSplitterHandle::mouseMoveEvent(QMouseEvent* event) {
    const bool over = GripRect().contains(event->position().toPoint());
    if (over != Hovered_) {
        Hovered_ = over;
        update();
    }
    setCursor(over ? Qt::PointingHandCursor : (orientation() == Qt::Vertical ? Qt::SplitVCursor : Qt::SplitHCursor));
    // The base class never saw the press, so it must not take these moves for a drag.
    if (GripPressed_) return;
    QSplitterHandle::mouseMoveEvent(event);
}

void TCollapseSplitterHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (GripPressed_) {
        GripPressed_ = false;
        // Leaving the grip before the release cancels the click.
        if (event->button() == Qt::LeftButton && GripRect().contains(event->position().toPoint())) {
            ToggleCollapsed();
        }
        return;
    }
    QSplitterHandle::mouseReleaseEvent(event);
}

bool TCollapseSplitterHandle::event(QEvent* event) {
    // No move event comes once the pointer has left, so the highlight is cleared here.
    if (event->type() == QEvent::HoverLeave && Hovered_) {
        Hovered_ = false;
        update();
    }
    return QSplitterHandle::event(event);
}

}  // namespace varnel::ui
