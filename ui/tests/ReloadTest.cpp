// 文件 → 刷新 (F5) and the stamp check of the focused row: files another
// program rewrote or deleted while they were listed.

#include "UiTestSupport.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace varnel::ui;
using varnel::ui::test::Child;
using varnel::ui::test::TV1;

class ReloadTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir Folder_;

    static QString Cell(TMainForm& form, int row, int column) {
        const QAbstractItemModel* model = Child<QTreeView>(form, "Mp3List")->model();
        return model->index(row, column).data().toString();
    }
    static bool StruckOut(TMainForm& form, int row) {
        const QAbstractItemModel* model = Child<QTreeView>(form, "Mp3List")->model();
        return model->index(row, varnel::core::colTitle).data(Qt::FontRole).value<QFont>().strikeOut();
    }
    static void Focus(TMainForm& form, int row) {
        auto* list = Child<QTreeView>(form, "Mp3List");
        list->setCurrentIndex(list->model()->index(row, varnel::core::colTitle));
        QApplication::processEvents();
    }
    static void Activate(TMainForm& form) {
        QEvent activated(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activated);
        QApplication::processEvents();
    }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    // F5 reads every row again: the rewritten file shows its new title, the
    // deleted one is struck out and reported, checks and focus stay.
    void f5ReadsEveryRowAndMarksTheGoneOne() {
        const QDir folder(Folder_.path());
        const QString a = varnel::ui::test::WriteMp3(folder, QStringLiteral("f5a.mp3"), 20, TV1{"Old A"});
        const QString b = varnel::ui::test::WriteMp3(folder, QStringLiteral("f5b.mp3"), 20, TV1{"Old B"});
        const QString c = varnel::ui::test::WriteMp3(folder, QStringLiteral("f5c.mp3"), 20, TV1{"Old C"});
        TMainForm form;
        form.show();
        auto* reload = Child<QAction>(form, "ReloadAction");
        QCOMPARE(reload->shortcut(), QKeySequence(Qt::Key_F5));
        QVERIFY(Child<QMenu>(form, "FileMenu")->actions().contains(reload));
        form.AddFiles({a, b, c});
        Child<QAction>(form, "CheckAllAction")->trigger();
        Focus(form, 1);

        varnel::ui::test::WriteMp3(folder, QStringLiteral("f5a.mp3"), 20, TV1{"New A"});
        QVERIFY(QFile::remove(c));
        varnel::ui::test::TBoxAnswerer boxes;
        QTest::keyClick(Child<QTreeView>(form, "Mp3List"), Qt::Key_F5);
        QTRY_COMPARE(Cell(form, 0, varnel::core::colTitle), QStringLiteral("New A"));
        QTRY_COMPARE(boxes.Seen().size(), std::size_t{1});
        QVERIFY(boxes.Seen()[0].Text.contains(QStringLiteral("f5c.mp3")));
        QVERIFY(StruckOut(form, 2));
        QVERIFY(!StruckOut(form, 0));
        QCOMPARE(Cell(form, 1, varnel::core::colTitle), QStringLiteral("Old B"));
        QCOMPARE(Child<QTreeView>(form, "Mp3List")->currentIndex().row(), 1);
        QCOMPARE(Child<QLineEdit>(form, "edtTitle")->text(), QStringLiteral("Old B"));
        QCOMPARE(Child<QAction>(form, "CheckAllAction")->isEnabled(), true);
        // Read again, not saved: the status bar says so.
        QCOMPARE(Child<QLabel>(form, "lblOutcome")->text(), QStringLiteral("已重新读取 2 个文件，1 个失败"));
        varnel::ui::test::SaveShot(form, QStringLiteral("reload-gone-row"));
    }

    // 取消 in the progress panel stops the reload before the next row: the
    // rows reached show their files, the rows after keep what they showed,
    // the status bar counts the rows read, and the editors show the focused
    // file afresh.
    void cancelStopsTheReloadBeforeTheNextRow() {
        const QDir folder(Folder_.path());
        QStringList paths;
        constexpr int kRows = 6;
        for (int i = 0; i < kRows; ++i)
            paths << varnel::ui::test::WriteMp3(folder, QStringLiteral("c%1.mp3").arg(i), 20, TV1{"Old"});
        TMainForm form;
        form.show();
        form.AddFiles(paths);
        Focus(form, 0);
        for (int i = 0; i < kRows; ++i)
            varnel::ui::test::WriteMp3(folder, QStringLiteral("c%1.mp3").arg(i), 20, TV1{"New " + std::to_string(i)});

        auto* panel = Child<QWidget>(form, "WaitingPanel");
        auto* bar = Child<QProgressBar>(form, "pbWaiting");
        bool slowed = false;
        bool pressed = false;
        QTimer presser;
        presser.setInterval(0);
        connect(&presser, &QTimer::timeout, this, [&] {
            if (!panel->isVisible() || pressed) return;
            if (bar->value() == 0) {
                // A slow paint at the start: the next row lets events through.
                if (!slowed) QThread::msleep(30);
                slowed = true;
                return;
            }
            Child<QPushButton>(form, "btnCancelRun")->click();
            pressed = true;
        });
        varnel::ui::test::TBoxAnswerer boxes;
        presser.start();
        Child<QAction>(form, "ReloadAction")->trigger();
        presser.stop();
        QVERIFY(pressed);
        QVERIFY(!panel->isVisible());
        QVERIFY(boxes.Seen().empty());

        const QString outcome = Child<QLabel>(form, "lblOutcome")->text();
        const QRegularExpressionMatch counted =
            QRegularExpression(QStringLiteral("^已重新读取 (\\d+) 个文件$")).match(outcome);
        QVERIFY2(counted.hasMatch(), qPrintable(outcome));
        const int read = counted.captured(1).toInt();
        QVERIFY2(read >= 1 && read < kRows, qPrintable(outcome));
        for (int i = 0; i < kRows; ++i)
            QCOMPARE(Cell(form, i, varnel::core::colTitle),
                     i < read ? QStringLiteral("New %1").arg(i) : QStringLiteral("Old"));
        QCOMPARE(Child<QLineEdit>(form, "edtTitle")->text(), QStringLiteral("New 0"));
        QVERIFY(Child<QAction>(form, "CheckAllAction")->isEnabled());

        // The next reload is not stopped by the old press.
        Child<QAction>(form, "ReloadAction")->trigger();
        QCOMPARE(Cell(form, kRows - 1, varnel::core::colTitle), QStringLiteral("New %1").arg(kRows - 1));
        QCOMPARE(Child<QLabel>(form, "lblOutcome")->text(), QStringLiteral("已重新读取 %1 个文件").arg(kRows));
    }

    // The window coming back finds the focused file changed: the row and
    // the editors follow it; unsaved edits stay and the user is told; a file
    // deleted meanwhile refuses the save with the usual error.
    void activationChecksTheFocusedFile() {
        const QDir folder(Folder_.path());
        const QString a = varnel::ui::test::WriteMp3(folder, QStringLiteral("wa.mp3"), 20, TV1{"Old A"});
        const QString b = varnel::ui::test::WriteMp3(folder, QStringLiteral("wb.mp3"), 20, TV1{"Old B"});
        TMainForm form;
        form.AddFiles({a, b});
        Focus(form, 0);
        varnel::ui::test::TBoxAnswerer boxes;

        varnel::ui::test::WriteMp3(folder, QStringLiteral("wa.mp3"), 20, TV1{"Outside A"});
        Activate(form);
        QCOMPARE(Cell(form, 0, varnel::core::colTitle), QStringLiteral("Outside A"));
        QCOMPARE(Child<QLineEdit>(form, "edtTitle")->text(), QStringLiteral("Outside A"));
        QVERIFY(boxes.Seen().empty());

        auto* title = Child<QLineEdit>(form, "edtTitle");
        title->setText(QStringLiteral("Typed"));
        title->setModified(true);
        QApplication::processEvents();
        varnel::ui::test::WriteMp3(folder, QStringLiteral("wa.mp3"), 20, TV1{"Again A"});
        Activate(form);
        QTRY_COMPARE(boxes.Seen().size(), std::size_t{1});
        QVERIFY(boxes.Seen()[0].Text.contains(QStringLiteral("wa.mp3")));
        QCOMPARE(title->text(), QStringLiteral("Typed"));
        QCOMPARE(Cell(form, 0, varnel::core::colTitle), QStringLiteral("Again A"));

        boxes.AnswerInTurn({QMessageBox::Discard});  // the edits of wa.mp3, asked about on leaving it
        Focus(form, 1);
        QCOMPARE(QString::fromStdString(varnel::tags::TMp3(a.toStdString()).Title()), QStringLiteral("Again A"));
        QVERIFY(QFile::remove(b));
        title->setText(QStringLiteral("Never"));
        title->setModified(true);
        const std::size_t before = boxes.Seen().size();
        Activate(form);
        QVERIFY(StruckOut(form, 1));
        Child<QPushButton>(form, "btnUpdate")->click();
        QTRY_VERIFY(boxes.Seen().size() >= before + 2);
        QVERIFY(boxes.Seen().back().Text.contains(QStringLiteral("wb.mp3")));
        QVERIFY(!QFile::exists(b));
    }
};

QTEST_MAIN(ReloadTest)
#include "ReloadTest.moc"
