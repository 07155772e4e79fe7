// The progress panel's cancel button: a long run that writes stops after
// the file in hand, the files before are written, the files after are
// untouched byte for byte, and the notice counts both and names the files
// left.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

using namespace varnel::ui;
using varnel::tags::TMp3;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::TWindow;
using varnel::ui::test::WriteMp3;

// Starts long runs on many files and presses the cancel button from a timer while the run is still
// going. The run happens inside the click that starts it, and the timer gets its turn when the run
// lets events through. Each test then takes the number of finished files, from the notice or from
// its data row, and splits the files there: those before it must carry the change, those from it
// on must be as they were. The timer and the answerer for the notice must therefore be set up
// before the starting click.
class CancelRunTest : public QObject {
    Q_OBJECT

    // Every batch's plan is confirmed as shown.
    const varnel::ui::test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};

private:
    template <class T>
    static T* Child(const QObject& form, const char* name) {
        return varnel::ui::test::Child<T>(form, name);
    }

    // More files than the commit queue holds in flight, so that rows are
    // done (and the panel lets events through) while others wait.
    static constexpr int kFiles = 60;
    // The files f00.mp3 ... in `folder`, with the ID3v2 frames `v2`; returns their bytes.
    static std::vector<std::string> WriteFiles(const QDir& folder, QStringList& paths,
                                               const varnel::testing::TTextFrames& v2 = {}) {
        std::vector<std::string> bytes;
        for (int i = 0; i < kFiles; ++i) {
            // Zero-padded to two digits, f00 to f59, so that name order and index order agree. No
            // ID3v1 tag is asked for.
            paths << WriteMp3(folder, QStringLiteral("f%1.mp3").arg(i, 2, 10, QLatin1Char('0')), 30, std::nullopt, v2);
            bytes.push_back(varnel::ui::test::ReadBytes(paths.back()));
        }
        return bytes;
    }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void cancelStopsTheBatchAfterTheFileInHand() {
        TWindow window;
        TMainForm& form = window.Form();
        const QDir folder = window.Folder();
        QStringList paths;
        const std::vector<std::string> before = WriteFiles(folder, paths);
        window.Add(paths);
        Child<QAction>(form, "CheckAllAction")->trigger();
        Child<QTabWidget>(form, "MainPages")->setCurrentIndex(2);
        Child<QCheckBox>(form, "chkTitle2")->setChecked(true);
        const QString title = QString(300, QLatin1Char('t'));  // a longer tag: every file is rewritten
        Child<QLineEdit>(form, "edtBTitle2")->setText(title);

        auto* panel = Child<QWidget>(form, "WaitingPanel");
        auto* cancel = Child<QPushButton>(form, "btnCancelRun");
        bool pressed = false;
        // Starts as true, so the check after the run passes only if a later tick really saw the
        // button disabled.
        bool enabledAfterPress = true;
        QTimer presser;
        // An interval of 0 fires each time events are processed, which gives the press a chance at
        // every pause of the run.
        presser.setInterval(0);
        connect(&presser, &QTimer::timeout, this, [&] {
            if (!panel->isVisible()) return;
            if (pressed) {
                // Later ticks do not press again; they only watch that the button stays disabled
                // until the panel goes.
                enabledAfterPress = enabledAfterPress && cancel->isEnabled();
                return;
            }
            // In the middle: once some files are done.
            if (Child<QLabel>(form, "lblWaitingInfo")->text().startsWith(QStringLiteral("正在更新 0/"))) return;
            varnel::ui::test::SaveShot(form, QStringLiteral("progress-panel-cancel"));
            // A failure here returns from the lambda only. It is still recorded, and pressed stays
            // false.
            QVERIFY(cancel->isEnabled());
            QTest::mouseClick(cancel, Qt::LeftButton);
            pressed = true;
        });
        TBoxAnswerer answerer;
        answerer.ShootNext(QStringLiteral("cancel-notice"));
        presser.start();
        Child<QPushButton>(form, "btnBatch")->click();
        presser.stop();
        QVERIFY(pressed);
        QVERIFY(!enabledAfterPress);
        QVERIFY(!panel->isVisible());

        // One notice: the count, then the files left with the list's cut.
        QCOMPARE(answerer.Seen().size(), 1u);
        QCOMPARE(answerer.Seen()[0].Icon, QMessageBox::Information);
        const QStringList lines = answerer.Seen()[0].Text.split(QLatin1Char('\n'));
        const QStringList words = lines[0].split(QLatin1Char(' '));
        QVERIFY2(words.size() == 5, qPrintable(lines[0]));
        // The header splits at its spaces into five words, with the finished count at index 1 and
        // the remaining count at index 3. The whole line is then rebuilt from both numbers to
        // check its wording.
        const int done = words[1].toInt();
        const int left = words[3].toInt();
        QCOMPARE(lines[0], QStringLiteral("已取消：已完成 %1 个文件，以下 %2 个文件未处理：").arg(done).arg(left));
        // Where the press lands depends on timing, so the exact count is not fixed; it only has to
        // fall inside the run.
        QVERIFY2(done > 0 && done < kFiles, qPrintable(lines[0]));
        QCOMPARE(done + left, kFiles);
        // With 20 done and 40 left, the notice names paths[20] to paths[31] and closes with a line
        // for the other 28, 14 lines in all. With 5 left it has 6 lines and no closing one.
        const int listed = std::min(left, 12);
        for (int i = 0; i < listed; ++i) QCOMPARE(lines[1 + i], paths[done + i]);
        if (left > 12) {
            QCOMPARE(lines.size(), 14);
            QCOMPARE(lines.back(), QStringLiteral("……以及另外 %1 个文件").arg(left - 12));
        } else {
            QCOMPARE(lines.size(), 1 + left);
        }
        for (int i = 0; i < kFiles; ++i) {
            if (i < done) {
                QCOMPARE(QString::fromStdString(TMp3(paths[i].toStdString()).Title2()), title);
            } else {
                QVERIFY2(varnel::ui::test::ReadBytes(paths[i]) == before[std::size_t(i)], qPrintable(paths[i]));
            }
        }
        // Nothing half-written beside the files.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), kFiles);

        // The next run is not stopped by the old press.
        Child<QPushButton>(form, "btnBatch")->click();
        // Still the one notice from the first run: the second ends without another, and every
        // file, including those finished earlier, has the title.
        QCOMPARE(answerer.Seen().size(), 1u);
        for (const QString& path : paths) QCOMPARE(QString::fromStdString(TMp3(path.toStdString()).Title2()), title);
    }

    // Tags from names and the field changes (here simplified to traditional
    // Chinese, after its choice and its preview) stop as the batch does.
    void cancelStopsTheWritingCommandsAfterTheFileInHand_data() {
        QTest::addColumn<bool>("fromNames");
        QTest::newRow("tags from names") << true;
        QTest::newRow("convert chinese") << false;
    }
    void cancelStopsTheWritingCommandsAfterTheFileInHand() {
        QFETCH(bool, fromNames);
        TWindow window;
        TMainForm& form = window.Form();
        const QDir folder = window.Folder();
        QStringList paths;
        // The artist is in simplified characters so that the conversion has something to change;
        // the run from names writes the title instead.
        const std::vector<std::string> before = WriteFiles(folder, paths, {{"TPE1", "简体歌手"}});
        window.Add(paths);
        Child<QAction>(form, "CheckAllAction")->trigger();
        const varnel::ui::test::TDialogAnswerer choices("ChineseConvertDialog");
        const varnel::ui::test::TDialogAnswerer previews("ChangePreviewDialog");
        bool pressed = false;
        QTimer presser;
        presser.setInterval(0);
        // Presses once, and only after the panel's count has left 0, so at least one file is
        // finished.
        connect(&presser, &QTimer::timeout, this, [&] {
            if (pressed || !Child<QWidget>(form, "WaitingPanel")->isVisible() ||
                Child<QLabel>(form, "lblWaitingInfo")->text().startsWith(QStringLiteral("正在更新 0/")))
                return;
            Child<QPushButton>(form, "btnCancelRun")->click();
            pressed = true;
        });
        TBoxAnswerer answerer;
        presser.start();
        if (fromNames) {
            Child<QTabWidget>(form, "MainPages")->setCurrentIndex(0);
            Child<QRadioButton>(form, "rbNameToTags")->setChecked(true);
            // This mask puts the whole base name into the title, so f07.mp3 gets the title f07.
            Child<QComboBox>(form, "cbbFileNameMask")->setEditText(QStringLiteral("%2"));
            Child<QPushButton>(form, "btnWriteTags")->click();
        } else {
            Child<QAction>(form, "ConvertChineseAction")->trigger();
        }
        presser.stop();
        QVERIFY(pressed);
        QCOMPARE(answerer.Seen().size(), 1u);
        const QString header = answerer.Seen()[0].Text.section(QLatin1Char('\n'), 0, 0);
        // value(1) gives an empty string when the header has no second word. That turns into 0,
        // and the next check fails and prints the header.
        const int done = header.split(QLatin1Char(' ')).value(1).toInt();
        QVERIFY2(done > 0 && done < kFiles, qPrintable(header));
        QCOMPARE(header,
                 QStringLiteral("已取消：已完成 %1 个文件，以下 %2 个文件未处理：").arg(done).arg(kFiles - done));
        for (int i = 0; i < kFiles; ++i) {
            const TMp3 now(paths[i].toStdString());
            if (i >= done) {
                QVERIFY2(varnel::ui::test::ReadBytes(paths[i]) == before[std::size_t(i)], qPrintable(paths[i]));
            } else if (fromNames) {
                QCOMPARE(QString::fromStdString(now.Title2()), QFileInfo(paths[i]).completeBaseName());
            } else {
                QCOMPARE(QString::fromStdString(now.Artist2()), QStringLiteral("簡體歌手"));
            }
        }
    }

    // The rename first makes its plan, behind the panel, then runs the plan
    // the user accepted. A press at 3/10 while the plan is made renames
    // nothing and shows no plan; a press at 3/10 of the run stops it before
    // the fourth file.
    void cancelStopsTheRenameAfterTheFileInHand_data() {
        QTest::addColumn<bool>("inRun");
        QTest::addColumn<int>("renamed");
        QTest::newRow("while the plan is made") << false << 0;
        QTest::newRow("while the plan runs") << true << 3;
    }
    void cancelStopsTheRenameAfterTheFileInHand() {
        QFETCH(bool, inRun);
        QFETCH(int, renamed);
        TWindow window;
        TMainForm& form = window.Form();
        const QDir folder = window.Folder();
        QStringList paths;
        for (int i = 0; i < 10; ++i) {
            const std::string n = std::to_string(i);
            // The title supplies the new name: with the mask below, f0.mp3 becomes "Song 0 x.mp3".
            paths << WriteMp3(folder, QStringLiteral("f%1.mp3").arg(i), 30,
                              varnel::ui::test::TV1{"Song " + n, "Singer", "", "", "", 0});
        }
        window.Add(paths);
        Child<QAction>(form, "CheckAllAction")->trigger();
        Child<QComboBox>(form, "cbbFileNameMask")->setEditText(QStringLiteral("%2 x"));
        bool planShown = false;
        // The callback marks the point between the two phases: the flag is false while the plan is
        // made and true once its dialog has opened.
        const varnel::ui::test::TDialogAnswerer plans("RenamePlanDialog", true, [&](QDialog&) { planShown = true; });
        bool pressed = false;
        QTimer presser;
        presser.setInterval(0);
        connect(&presser, &QTimer::timeout, this, [&] {
            // Both phases show the same 3/10 text, so the flag is what tells them apart. The text
            // is compared whole, which fixes the moment of the press and lets the test expect an
            // exact count.
            if (pressed || planShown != inRun ||
                Child<QLabel>(form, "lblWaitingInfo")->text() != QStringLiteral("正在更新 3/10, 请稍候...") ||
                !Child<QWidget>(form, "WaitingPanel")->isVisible())
                return;
            Child<QPushButton>(form, "btnCancelRun")->click();
            pressed = true;
        });
        TBoxAnswerer answerer;
        presser.start();
        Child<QPushButton>(form, "btnRename")->click();
        presser.stop();
        QVERIFY(pressed);
        QCOMPARE(planShown, inRun);
        QCOMPARE(answerer.Seen().size(), 1u);
        // A press during planning gives 0 done and 10 left, followed by all ten paths; one during
        // the run gives 3 and 7, followed by paths[3] to paths[9]. Ten names stay within the limit
        // of twelve, so no closing line is expected.
        QStringList expected{
            QStringLiteral("已取消：已完成 %1 个文件，以下 %2 个文件未处理：").arg(renamed).arg(10 - renamed)};
        for (int i = renamed; i < 10; ++i) expected << paths[i];
        QCOMPARE(answerer.Seen()[0].Text, expected.join(QLatin1Char('\n')));
        // Looks for both names of each file, so a copy left under the old name or a file missing
        // under both would fail.
        for (int i = 0; i < 10; ++i) {
            const QString renamedPath = folder.filePath(QStringLiteral("Song %1 x.mp3").arg(i));
            QCOMPARE(QFile::exists(renamedPath), i < renamed);
            QCOMPARE(QFile::exists(paths[i]), i >= renamed);
        }
    }
};

// Supplies main(), which runs the private slots. The .moc include after it is needed because a
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(CancelRunTest)
#include "CancelRunTest.moc"
