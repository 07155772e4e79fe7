// The list's look and feel: alternating row colours, the selected row with
// and without the focus, the tooltip of a cut-off cell, the repaint after a
// change over many rows, the texts kept laid out by the delegate, and the
// splitter grip that folds the pages away and back.

#include "UiTestSupport.h"
#include "ui/CollapseSplitter.h"
#include "ui/CollapseSplitterHandle.h"
#include "ui/MainFrm.h"
#include "ui/Mp3ListModel.h"
#include "ui/Mp3ListView.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

using namespace varnel::ui;
using varnel::ui::test::TV1;
using varnel::ui::test::WriteMp3;

// The area of a widget painted since the last Take().
class TPaintedArea : public QObject {
public:
    explicit TPaintedArea(QWidget& widget) { widget.installEventFilter(this); }
    QRegion Take() { return std::exchange(Painted_, QRegion()); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) Painted_ += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QRegion Painted_;
};

class ListViewTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir Folder_;

    QStringList MakeFiles(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << WriteMp3(
                QDir(Folder_.path()), QStringLiteral("row%1.mp3").arg(i), 20,
                TV1{"A title far too long for its narrow column " + std::to_string(i), "x", "", "", "", 0});
        }
        return paths;
    }

    static QColor RowColour(TMp3ListView& list, int row) {
        const QImage image = list.viewport()->grab().toImage();
        // The comment column is empty: its background is the row's colour.
        const QRect cell = list.visualRect(list.model()->index(row, 8));
        return image.pixelColor(cell.center());
    }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void rowsAlternateAndTheSelectionStaysVisible() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.AddFiles(MakeFiles(5));
        auto* list = form.findChild<TMp3ListView*>(QStringLiteral("Mp3List"));
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(RowColour(*list, row), row % 2 == 0 ? QColor(255, 255, 255) : QColor(242, 242, 242));
        }
        list->setFocus();
        list->setCurrentIndex(list->model()->index(2, 1));
        // With the focus, the style's faint focus frame lies over the row.
        const QColor focused = RowColour(*list, 2);
        QVERIFY2(std::abs(focused.red() - 215) <= 8 && std::abs(focused.blue() - 255) <= 8,
                 qPrintable(focused.name()));
        form.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->setFocus();
        QApplication::processEvents();
        QVERIFY(!list->hasFocus());
        QCOMPARE(RowColour(*list, 2), QColor(215, 215, 255));
        QCOMPARE(RowColour(*list, 3), QColor(242, 242, 242));
    }

    void aCutOffCellShowsItsWholeTextAsTooltip() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.AddFiles(MakeFiles(1));
        auto* list = form.findChild<TMp3ListView*>(QStringLiteral("Mp3List"));
        const QModelIndex title = list->model()->index(0, 1);
        const QModelIndex artist = list->model()->index(0, 2);
        QVERIFY(list->IsCutOff(title));
        QVERIFY(!list->IsCutOff(artist));
        QHelpEvent help(QEvent::ToolTip, list->visualRect(title).center(),
                        list->viewport()->mapToGlobal(list->visualRect(title).center()));
        QApplication::sendEvent(list->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), title.data().toString());
        QHelpEvent none(QEvent::ToolTip, list->visualRect(artist).center(),
                        list->viewport()->mapToGlobal(list->visualRect(artist).center()));
        QApplication::sendEvent(list->viewport(), &none);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void aChangeOverManyRowsRepaintsEveryRowOnScreen_data() {
        QTest::addColumn<int>("viewHeight");
        QTest::addColumn<int>("firstShown");
        QTest::newRow("a few rows in the middle") << 120 << 250;
        QTest::newRow("a few rows at the end") << 120 << 499;
        QTest::newRow("the whole list and room below") << 2000 << 0;
    }

    // The view narrows a long changed range down to the rows on screen; no
    // row on screen may be left showing its old check mark.
    void aChangeOverManyRowsRepaintsEveryRowOnScreen() {
        QFETCH(int, viewHeight);
        QFETCH(int, firstShown);
        const int rows = viewHeight > 1000 ? 80 : 500;
        varnel::core::TTrackList tracks;
        for (int i = 0; i < rows; ++i) {
            varnel::tags::TMp3 record;
            record.SetFileName("/music/" + std::to_string(i) + ".mp3");
            record.SetTitle("Title " + std::to_string(i));
            tracks.AddMp3(record);
        }
        TMp3ListModel model(tracks);
        TMp3ListView list;
        list.setModel(&model);
        list.resize(400, viewHeight);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.scrollTo(model.index(firstShown, 0), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        const int top = list.indexAt(QPoint(0, 0)).row();
        const QModelIndex bottomIndex = list.indexAt(QPoint(0, list.viewport()->height() - 1));
        const int bottom = bottomIndex.isValid() ? bottomIndex.row() : rows - 1;
        QVERIFY(top >= 0 && bottom > top);
        if (viewHeight > 1000) QVERIFY(!bottomIndex.isValid());

        TPaintedArea painted(*list.viewport());
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        tracks.CheckAll();
        QApplication::processEvents();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.front().at(0).toModelIndex().row(), 0);
        QCOMPARE(changes.front().at(1).toModelIndex().row(), rows - 1);
        const QRegion area = painted.Take();
        for (int row = top; row <= bottom; ++row) {
            const QRect cell = list.visualRect(model.index(row, 0)) & list.viewport()->rect();
            QVERIFY2((QRegion(cell) - area).isEmpty(), qPrintable(QStringLiteral("row %1").arg(row)));
        }
    }

    // The delegate keeps each text laid out for its width: a wider column or
    // a new text must look as a fresh view paints them, not as what was kept
    // for the old ones.
    void aCellShowsItsCurrentTextAtItsCurrentWidth() {
        varnel::core::TTrackList tracks;
        varnel::tags::TMp3 record;
        record.SetFileName("/music/1.mp3");
        const std::string longTitle = "A title far too long for its narrow column";
        record.SetTitle(longTitle);
        tracks.AddMp3(record);
        TMp3ListModel model(tracks);
        TMp3ListView list;
        // Without the focus no row is current: both views paint the cell alike.
        list.setFocusPolicy(Qt::NoFocus);
        list.setModel(&model);
        list.resize(1400, 120);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        auto cellImage = [&model](TMp3ListView& view, int width) {
            view.setColumnWidth(1, width);
            QApplication::processEvents();
            return view.viewport()->grab(view.visualRect(model.index(0, 1))).toImage();
        };
        // What a view that paints the cell for the first time at that width shows.
        auto freshImage = [&](int width) {
            TMp3ListView fresh;
            fresh.setFocusPolicy(Qt::NoFocus);
            fresh.setModel(&model);
            fresh.setColumnWidth(1, width);
            fresh.resize(list.size());
            fresh.show();
            if (!QTest::qWaitForWindowExposed(&fresh)) return QImage();
            return cellImage(fresh, width);
        };
        QCOMPARE(cellImage(list, 60), freshImage(60));
        QVERIFY(list.IsCutOff(model.index(0, 1)));
        QCOMPARE(cellImage(list, 600), freshImage(600));
        QVERIFY(!list.IsCutOff(model.index(0, 1)));
        tracks.SetCellText(0, varnel::core::colTitle, "Other");
        QCOMPARE(cellImage(list, 600), freshImage(600));
        tracks.SetCellText(0, varnel::core::colTitle, longTitle);
        QCOMPARE(cellImage(list, 60), freshImage(60));
    }

    void gripFoldsThePagesAwayAndBack() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* splitter = form.findChild<TCollapseSplitter*>(QStringLiteral("MainSplitter"));
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("MainPages"));
        TCollapseSplitterHandle* grip = splitter->Grip();
        QVERIFY(grip != nullptr);
        QCOMPARE(grip->height(), 8);
        const int before = pages->height();
        QTest::mouseClick(grip, Qt::LeftButton, {}, grip->GripRect().center());
        QCOMPARE(splitter->sizes().at(1), 0);
        QTest::mouseClick(grip, Qt::LeftButton, {}, grip->GripRect().center());
        QCOMPARE(splitter->sizes().at(1), before);
        // A click beside the grip is no click on it.
        QTest::mouseClick(grip, Qt::LeftButton, {}, QPoint(2, 4));
        QCOMPARE(splitter->sizes().at(1), before);
    }
};

QTEST_MAIN(ListViewTest)
#include "ListViewTest.moc"
