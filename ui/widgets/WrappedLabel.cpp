#include "ui/widgets/WrappedLabel.h"

#include <QResizeEvent>

#include <algorithm>

namespace varnel::ui {

TWrappedLabel::TWrappedLabel(QWidget* parent) : QLabel(parent) { setWordWrap(true); }

QSize TWrappedLabel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    // Before it is shown its width is no layout's yet.
    if (isVisible()) size.setHeight(std::max(size.height(), heightForWidth(width())));
    return size;
}

void TWrappedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Another width, another number of lines: the layout asks again.
    if (event->size().width() != event->oldSize().width()) updateGeometry();
}

}  // namespace varnel::ui
