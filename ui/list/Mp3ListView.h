#pragma once

// The track list's view: a flat list of whole rows, one selected at a time,
// white and light grey rows, the selected row light lavender blue whether or
// not the list has the focus, and the whole text of a cut-off cell as a
// tooltip. A left press in the check strip is reported before the view
// focuses the row, so that the check mark changes first.

#include <QStringList>
#include <QTreeView>

class QMimeData;

namespace varnel::ui {

class TMp3ListView : public QTreeView {
    Q_OBJECT

public:
    explicit TMp3ListView(QWidget* parent = nullptr);

    // The row at a point of the viewport, or -1 below the last row.
    int RowAt(const QPoint& point) const;
    // Whether x (viewport coordinates) falls on the check column, its right
    // edge included: where a left press toggles the row's check mark.
    bool InCheckStrip(int x) const;
    // Whether a cell's text does not fit its column.
    bool IsCutOff(const QModelIndex& index) const;

    // The local paths a drop carries (files, folders, playlists), in order;
    // empty when it carries none.
    static QStringList DroppedPaths(const QMimeData* mime);
    // Off while the list may not change (a batch, a rename, a tree add).
    void SetDropsEnabled(bool enabled) { DropsEnabled_ = enabled; }
    bool DropsEnabled() const { return DropsEnabled_; }
    void setModel(QAbstractItemModel* model) override;
    // The optional cover column: hidden at first, shown or hidden from the
    // header's context menu, and the choice kept in the settings under the
    // view's name.
    bool CoverColumnShown() const;
    void SetCoverColumnShown(bool shown);

signals:
    // The left button went down in the check strip (InCheckStrip) of `row`.
    void CheckStripPressed(int row);
    // Local files or folders were dropped on the list (while it accepts drops).
    void PathsDropped(const QStringList& paths);
    // Space was pressed without a modifier: the focused row's check mark.
    void CheckKeyPressed();

private:
    void ShowHeaderMenu(const QPoint& point);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    bool Accepts(const QMimeData* mime) const { return DropsEnabled_ && !DroppedPaths(mime).isEmpty(); }
    bool DropsEnabled_ = true;
};

}  // namespace varnel::ui
