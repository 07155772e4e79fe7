// The window at its start size: every caption fits its control, and each page
// can be saved as a picture (set VARNEL_SCREENSHOT_DIR) to be looked at.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/dialogs/AboutFrm.h"
#include "ui/main/MainFrm.h"
#include "util/gui/FormUtils.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include <algorithm>

using namespace varnel::ui;
using varnel::ui::test::TWindow;

// Measures the laid-out widgets of real windows against the room their text needs, using
// VerifyNothingClipped for the main pages, the progress panel and the about box. Each test brings
// a window into a state, lets pending layout events run, then measures and passes the result to
// Save. The measuring must follow the event processing, or it would see the sizes from before the
// change.
class LayoutTest : public QObject {
    Q_OBJECT

    // Every batch's plan is confirmed as shown.
    const varnel::ui::test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};

private:
    static void Save(QWidget& widget, const QString& name) {
        const QString folder = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
        // With the variable unset or empty nothing is written, and the tests only measure.
        if (folder.isEmpty()) return;
        QVERIFY(widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }

    static QString Shown(QString text) {
        // Drops each & that no other & follows, which is how Qt marks a shortcut: "A&B" is
        // measured as "AB", and "A && B" as "A & B", since only the second of the pair goes.
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        return text;
    }

    // Every caption that is shown has the room its text needs.
    static void VerifyNothingClipped(QWidget& root) {
        // A failing QVERIFY2 returns from this helper only, so the first clipped widget ends the
        // walk while the calling test goes on to its next step.
        for (QWidget* widget : root.findChildren<QWidget*>()) {
            // isVisibleTo asks whether the widget would show if root did, so widgets on hidden
            // tabs are passed over. Unnamed ones are skipped too, as the failure message has only
            // the name to point at them.
            if (!widget->isVisibleTo(&root) || widget->objectName().isEmpty()) continue;
            const QFontMetrics metrics(widget->font());
            const QString name = widget->objectName();
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                if (label->text().isEmpty() || label->pixmap().isNull() == false) continue;
                if (label->wordWrap()) {
                    // A wrapped label can't be judged by its text's width; the height it needs at
                    // its present width is compared instead.
                    QVERIFY2(label->heightForWidth(label->contentsRect().width()) <= label->contentsRect().height(),
                             qPrintable(name + QStringLiteral(" is too low for its text")));
                } else {
                    QVERIFY2(metrics.horizontalAdvance(Shown(label->text())) <= label->contentsRect().width(),
                             qPrintable(name + QStringLiteral(" is too narrow")));
                    QVERIFY2(metrics.height() <= label->contentsRect().height(),
                             qPrintable(name + QStringLiteral(" is too low")));
                }
            } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
                // The size hint counts the tick box and its spacing as well as the text, which
                // font metrics alone would miss.
                QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(name + QStringLiteral(" is too narrow")));
                QVERIFY2(box->sizeHint().height() <= box->height(), qPrintable(name + QStringLiteral(" is too low")));
            } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
                // width() takes in the button's frame, so 8 pixels are added for it: a caption 60
                // wide needs a button of at least 68.
                QVERIFY2(metrics.horizontalAdvance(Shown(button->text())) + 8 <= button->width(),
                         qPrintable(name + QStringLiteral(" is too narrow")));
                QVERIFY2(metrics.height() + 4 <= button->height(), qPrintable(name + QStringLiteral(" is too low")));
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                QVERIFY2(metrics.horizontalAdvance(group->title()) + 8 <= group->width(),
                         qPrintable(name + QStringLiteral(" is too narrow")));
            } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
                // The bar's size hint is the width that all its tabs want side by side.
                QVERIFY2(tabs->tabBar()->sizeHint().width() <= tabs->width(),
                         qPrintable(name + QStringLiteral(" cannot show all its tabs")));
            }
        }
    }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void everyPageFitsAtTheStartSize() {
        TWindow window;
        TMainForm& form = window.Form();
        // 1024 x 720 where the screen has room for it.
        const QSize desk = form.screen()->availableGeometry().size();
        // Each side is capped on its own: a desktop of 1366 x 700 expects 1024 x 700.
        QCOMPARE(form.size(), QSize(std::min(1024, desk.width()), std::min(720, desk.height())));
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("MainPages"));
        QVERIFY(pages != nullptr);
        // Indexed by page number, so it needs one entry for each tab of MainPages, in tab order.
        const char* names[] = {"renamer", "single", "batch"};
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QApplication::processEvents();
            VerifyNothingClipped(*pages->currentWidget());
            Save(form, QStringLiteral("page-%1-%2").arg(page).arg(QString::fromLatin1(names[page])));
            // Tabs inside a page hide their other sheets from the check above, so each sheet is
            // brought to the front and measured in turn.
            for (auto* notebook : pages->currentWidget()->findChildren<QTabWidget*>()) {
                for (int sub = 0; sub < notebook->count(); ++sub) {
                    notebook->setCurrentIndex(sub);
                    QApplication::processEvents();
                    VerifyNothingClipped(*notebook->currentWidget());
                    Save(form,
                         QStringLiteral("page-%1-%2-sub%3").arg(page).arg(QString::fromLatin1(names[page])).arg(sub));
                }
                notebook->setCurrentIndex(0);
            }
        }
    }

    void aFilledWindowStillFits() {
        // Declared before the window so that it is destroyed after it; the files exist as long as
        // the window does.
        QTemporaryDir folder;
        QStringList paths;
        for (int i = 0; i < 6; ++i) {
            paths << varnel::ui::test::WriteMp3(
                QDir(folder.path()), QStringLiteral("第%1首.mp3").arg(i), 200,
                varnel::ui::test::TV1{"歌名 " + std::to_string(i), "歌手", "专辑", "2024", "备注", 8},
                {{"TIT2", "Title"}, {"TRCK", std::to_string(i + 1)}});
        }
        TWindow window;
        TMainForm& form = window.Form();
        form.AddFiles(paths);
        auto* list = form.findChild<QTreeView*>(QStringLiteral("Mp3List"));
        list->setCurrentIndex(list->model()->index(1, 1));
        QApplication::processEvents();
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("MainPages"));
        VerifyNothingClipped(*pages->currentWidget());
        Save(form, QStringLiteral("filled-single"));

        // The progress panel, caught while a batch runs over checked rows.
        form.findChild<QAction*>(QStringLiteral("CheckAllAction"))->trigger();
        pages->setCurrentIndex(2);
        bool caught = false;
        QTimer watch;
        // A zero interval fires whenever the event loop runs out of events. click() below returns
        // only after the handler has finished, so the panel can be seen only from a timer that
        // fires while the batch processes events.
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto* panel = form.findChild<QWidget*>(QStringLiteral("WaitingPanel"));
            if (caught || !panel->isVisible()) return;
            // Set before the checks, because a failing one returns from the lambda and would
            // otherwise be tried again on every tick.
            caught = true;
            VerifyNothingClipped(*panel);
            // Centred over the window, with a bar that follows the run.
            const QPoint middle = panel->parentWidget()->rect().center();
            // Integer halving can put the centres one pixel apart: a panel 300 wide in a parent
            // 1023 wide starts at 361 and has its centre at 510, against 511 for the parent.
            QVERIFY(std::abs(panel->geometry().center().x() - middle.x()) <= 1);
            QVERIFY(std::abs(panel->geometry().center().y() - middle.y()) <= 1);
            // A maximum of 0 would make Qt draw a busy indicator instead of progress.
            QVERIFY(form.findChild<QProgressBar*>(QStringLiteral("pbWaiting"))->maximum() > 0);
            Save(form, QStringLiteral("waiting"));
        });
        form.findChild<QCheckBox*>(QStringLiteral("chkTitle2"))->setChecked(true);
        watch.start();
        form.findChild<QPushButton*>(QStringLiteral("btnBatch"))->click();
        watch.stop();
        // Without this, a run that never showed the panel would pass with none of the checks made.
        QVERIFY(caught);
    }

    // Scrolled to its end, the list shows its last row whole, above the
    // splitter's handle, at the start size and with the pages made smaller.
    void theLastRowStaysAboveTheSplitter() {
        QTemporaryDir folder;
        QStringList paths;
        for (int i = 0; i < 40; ++i)
            paths << varnel::ui::test::WriteMp3(QDir(folder.path()), QStringLiteral("%1.mp3").arg(i), 20,
                                                varnel::ui::test::TV1{"歌名", "歌手", "", "", "", 0});
        TWindow window;
        TMainForm& form = window.Form();
        form.AddFiles(paths);
        auto* list = form.findChild<QTreeView*>(QStringLiteral("Mp3List"));
        auto* splitter = form.findChild<QSplitter*>(QStringLiteral("MainSplitter"));
        // The sizes are read afresh each round, so the moves add up: the handle is asked to go 0,
        // then 37, then 127 pixels from its start.
        for (const int moved : {0, 37, 90}) {
            const QList<int> sizes = splitter->sizes();
            splitter->setSizes({sizes[0] + moved, sizes[1] - moved});
            QApplication::processEvents();
            // The resize has to be laid out first, since the scroll range depends on the new
            // height; the second round of events lets the scrolling settle.
            list->scrollToBottom();
            QApplication::processEvents();
            const QRect last = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 1));
            QVERIFY2(list->viewport()->rect().contains(last), qPrintable(QString::number(moved)));
            // The row's rectangle is in viewport coordinates and the handle's in the splitter's,
            // so the row is mapped before the two are compared. handle(1) is the one between the
            // two panes; Qt keeps handle(0) hidden.
            const int lastBottom = list->viewport()->mapTo(splitter, last.bottomLeft()).y();
            QVERIFY2(lastBottom < splitter->handle(1)->geometry().top(), qPrintable(QString::number(moved)));
            if (moved == 0) Save(form, QStringLiteral("list-scrolled-to-end"));
        }
    }

    void aboutBoxFits() {
        TAboutForm about;
        // The font is set before the box is shown, so the text is measured in it.
        varnel::util::SetFormFont(about);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.size(), QSize(292, 282));
        VerifyNothingClipped(about);
        Save(about, QStringLiteral("about"));
    }
};

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
