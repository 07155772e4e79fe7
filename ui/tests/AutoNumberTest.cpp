// The batch page's 自动编号: the checked rows get 1, 2, 3 ... in list order
// as their ID3v2 track, with the total or per folder when asked.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

#include "core/Application.h"

using namespace varnel::ui;
using namespace varnel::ui::test;

// Works the batch page through its named widgets, the way a user would, then reads the ID3v2 track
// back from the files on disk. The member answerer confirms the plan dialog that the batch button
// opens, so the click can run through to the writing. The checks on the files rely on the order in
// which the paths were added.
class AutoNumberTest : public QObject {
    Q_OBJECT

    // Every batch's plan is confirmed as shown.
    const varnel::ui::test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};

private slots:
    void initTestCase() { IsolateSettings(); }

    void theTickNumbersTheCheckedRows() {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        QVERIFY(dir.mkdir(QStringLiteral("a")) && dir.mkdir(QStringLiteral("b")));
        // The folders interleave and the names run against the order, so numbering by name or
        // restarting at each change of folder would fail the checks below.
        const QStringList paths = {WriteMp3(dir, QStringLiteral("a/2.mp3"), 10, TV1{}),
                                   WriteMp3(dir, QStringLiteral("b/1.mp3"), 10, TV1{}),
                                   WriteMp3(dir, QStringLiteral("a/1.mp3"), 10, TV1{})};
        TWindow window;
        TMainForm& form = window.Form();
        const TBoxAnswerer boxes;
        form.AddFiles(paths);
        Child<QAction>(form, "CheckAllAction")->trigger();
        Child<QTabWidget>(form, "MainPages")->setCurrentIndex(2);
        auto* total = Child<QCheckBox>(form, "chkNumberTotal");
        QVERIFY(!total->isEnabled());
        Child<QCheckBox>(form, "chkAutoNumber")->setChecked(true);
        QVERIFY(total->isEnabled());
        total->setChecked(true);
        Child<QCheckBox>(form, "chkNumberPerFolder")->setChecked(true);
        Child<QPushButton>(form, "btnBatch")->click();
        QVERIFY(boxes.Seen().empty());
        const auto track = [](const QString& path) { return varnel::tags::TMp3(path.toStdString()).Track2(); };
        // Folder a holds two of the files: a/2.mp3 comes first in the list and gets 1/2, a/1.mp3
        // gets 2/2. Folder b counts its one file separately.
        QCOMPARE(track(paths[0]), std::string("1/2"));
        QCOMPARE(track(paths[1]), std::string("1/1"));
        QCOMPARE(track(paths[2]), std::string("2/2"));
    }
};

QTEST_MAIN(AutoNumberTest)
#include "AutoNumberTest.moc"
