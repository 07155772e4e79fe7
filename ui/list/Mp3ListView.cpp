#include "ui/list/Mp3ListView.h"

#include "ui/list/Mp3ListDelegate.h"

#include "core/TrackList.h"
#include "ui/list/Mp3ListModel.h"
#include "util/gui/Settings.h"

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

namespace varnel::ui {
TMp3ListView::TMp3ListView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideRight);
    // The last column takes the room left; a click on a header sorts by
    // its column (the window binds it to core's sort and sets the indicator).
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    header()->setSectionsMovable(false);
    header()->setHighlightSections(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setMinimumSectionSize(0);

    // The rows take the theme's colours (base, alternate base, highlight),
    // so that a dark theme reads as well as a light one.
    setItemDelegate(new TMp3ListDelegate(this));
    // Files and folders from a file manager; the view's own item drags stay off.
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QHeaderView::customContextMenuRequested, this, &TMp3ListView::ShowHeaderMenu);
}

// ---- the cover column ----------------------------------------------------------

namespace {

constexpr int kCoverColumnWidth = 40;

}  // namespace

void TMp3ListView::setModel(QAbstractItemModel* model) {
    QTreeView::setModel(model);
    if (model == nullptr || model->columnCount() <= core::colCover) return;
    setColumnWidth(core::colCover, kCoverColumnWidth);
    setColumnHidden(core::colCover, util::ReadInteger(util::TSetting::CoverColumnShown) != 1);
}

void TMp3ListView::LoadColumnWidths() {
    if (model() == nullptr) return;
    for (int column = 0; column < header()->count(); ++column) {
        const QString name = model()->headerData(column, Qt::Horizontal, TMp3ListModel::kColumnNameRole).toString();
        if (name.isEmpty()) continue;
        const int own = model()->headerData(column, Qt::Horizontal, TMp3ListModel::kColumnDefaultWidthRole).toInt();
        setColumnWidth(column, util::ReadInteger(util::TSetting::ColumnWidth, name).value_or(own));
    }
}

void TMp3ListView::SaveColumnWidths() const {
    if (model() == nullptr) return;
    for (int column = 0; column < header()->count(); ++column) {
        const QString name = model()->headerData(column, Qt::Horizontal, TMp3ListModel::kColumnNameRole).toString();
        if (!name.isEmpty()) util::WriteInteger(util::TSetting::ColumnWidth, columnWidth(column), name);
    }
}

bool TMp3ListView::CoverColumnShown() const { return model() != nullptr && !isColumnHidden(core::colCover); }

void TMp3ListView::SetCoverColumnShown(bool shown) {
    if (model() == nullptr || model()->columnCount() <= core::colCover) return;
    setColumnHidden(core::colCover, !shown);
    if (shown && columnWidth(core::colCover) == 0) setColumnWidth(core::colCover, kCoverColumnWidth);
    util::WriteInteger(util::TSetting::CoverColumnShown, shown ? 1 : 0);
}

void TMp3ListView::ShowHeaderMenu(const QPoint& point) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ListHeaderMenu"));
    QAction* cover = menu.addAction(tr("封面"));
    cover->setObjectName(QStringLiteral("CoverColumnAction"));
    cover->setCheckable(true);
    cover->setChecked(CoverColumnShown());
    connect(cover, &QAction::toggled, this, &TMp3ListView::SetCoverColumnShown);
    menu.exec(header()->mapToGlobal(point));
}

int TMp3ListView::RowAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

bool TMp3ListView::IsCutOff(const QModelIndex& index) const {
    if (!index.isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return false;
    // The room the delegate leaves for the text: the cell less its margins.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int room = visualRect(index).width() - 2 * margin;
    return fontMetrics().horizontalAdvance(text) > room;
}

void TMp3ListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    // The tree view walks every row of a changed range to find the area to
    // repaint, so that checking all of a long list would cost a walk over all
    // its rows. Rows off screen need nothing here (uniform heights, no
    // children, no editors), so the range shrinks to the rows on screen.
    // Assistive tools are told about the whole range.
    constexpr int kWalkedRows = 64;
    if (!topLeft.isValid() || !bottomRight.isValid() || bottomRight.row() - topLeft.row() < kWalkedRows ||
        QAccessible::isActive()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid()) return;  // nothing on screen
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    const int firstShown = top.row();
    const int lastShown = bottom.isValid() ? bottom.row() : model()->rowCount(rootIndex()) - 1;
    const int first = std::max(topLeft.row(), firstShown);
    const int last = std::min(bottomRight.row(), lastShown);
    if (first > last) return;
    QTreeView::dataChanged(topLeft.siblingAtRow(first), bottomRight.siblingAtRow(last), roles);
}

bool TMp3ListView::InCheckStrip(int x) const {
    if (model() == nullptr || isColumnHidden(core::colSelected)) return false;
    const int left = columnViewportPosition(core::colSelected);
    return x >= left && x <= left + columnWidth(core::colSelected);
}

void TMp3ListView::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int row = RowAt(point);
    if (event->button() == Qt::LeftButton && row >= 0 && InCheckStrip(point.x())) emit CheckStripPressed(row);
    QTreeView::mousePressEvent(event);
}

void TMp3ListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like the first one, so a
    // quick double click on the check strip toggles twice, as two clicks do.
    mousePressEvent(event);
}

bool TMp3ListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // A cut-off text shows whole; a cell's own tooltip (where its value
        // came from) goes below it.
        QStringList lines;
        if (IsCutOff(index)) lines << index.data(Qt::DisplayRole).toString();
        const QString own = index.data(Qt::ToolTipRole).toString();
        if (!own.isEmpty()) lines << own;
        if (!lines.isEmpty()) {
            QToolTip::showText(help->globalPos(), lines.join(QLatin1Char('\n')), viewport(), visualRect(index));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QTreeView::viewportEvent(event);
}

QStringList TMp3ListView::DroppedPaths(const QMimeData* mime) {
    QStringList paths;
    if (mime == nullptr || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    return paths;
}

void TMp3ListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        emit CheckKeyPressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TMp3ListView::dragEnterEvent(QDragEnterEvent* event) {
    if (!Accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TMp3ListView::dragMoveEvent(QDragMoveEvent* event) {
    if (!Accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TMp3ListView::dropEvent(QDropEvent* event) {
    if (!Accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit PathsDropped(DroppedPaths(event->mimeData()));
}

QItemSelectionModel::SelectionFlags TMp3ListView::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    // The selected row is the focused row: a Ctrl-click must not leave the
    // focused row unselected.
    if (index.isValid()) return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTreeView::selectionCommand(index, event);
}

}  // namespace varnel::ui
