#pragma once

// The handle of TCollapseSplitter: dragged anywhere, it moves the border; a
// click on the grip in its middle collapses the second pane, and a second
// click brings it back at its former height.

#include <QSplitterHandle>

namespace varnel::ui {

class TCollapseSplitterHandle : public QSplitterHandle {
    Q_OBJECT

public:
    TCollapseSplitterHandle(Qt::Orientation orientation, QSplitter* parent);

    // Where the grip is drawn, in the handle's coordinates.
    QRect GripRect() const;
    bool Collapsed() const;
    void ToggleCollapsed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    int RestoreSize_ = 0;
    bool GripPressed_ = false;
    bool Hovered_ = false;
};

}  // namespace varnel::ui
