// The list's look and feel: alternating row colours, the selected row with
// and without the focus, the tooltip of a cut-off cell, and the splitter
// grip that folds the pages away and back.

#include "UiTestSupport.h"
#include "ui/CollapseSplitter.h"
#include "ui/CollapseSplitterHandle.h"
#include "ui/MainFrm.h"
#include "ui/Mp3ListView.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

using namespace varnel::ui;
using varnel::ui::test::TV1;
using varnel::ui::test::WriteMp3;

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
