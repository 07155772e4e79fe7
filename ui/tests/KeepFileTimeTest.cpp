// 编辑 → 保存时保留文件修改时间: off at first, remembered, and while it is on
// Update gives the file its modification time back.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "core/TagEditor.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace varnel::ui;
using varnel::ui::test::Child;
using varnel::ui::test::TV1;
using varnel::ui::test::TWindow;

// Drives the real window through Update with the menu option off, then on, and reads the
// modification time back from disk. UpdateTitle does the same ageing, adding and saving for both
// cases, so only the option differs between them. The choice lives in two places, the stored
// settings and a flag in the core, and the test has to tell them apart.
class KeepFileTimeTest : public QObject {
    Q_OBJECT

private:
    static int StoredChoice() {
        QSettings settings = varnel::ui::test::StoredSettings();
        // The default of -1 keeps "never stored" apart from a stored 0 or 1.
        return settings.value(QStringLiteral("Software/CorvaneSoft/Tools/Varnel/Options/KeepFileTime"), -1).toInt();
    }
    // Gives the file an old modification time and saves a new title with Update.
    static struct timespec UpdateTitle(TWindow& window, const QString& path) {
        // The access time is left alone. The odd 123 ns makes a restore that keeps only whole
        // seconds fail the tv_nsec check.
        const struct timespec old[2] = {{0, UTIME_OMIT}, {1'000'000'000, 123}};
        ::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), old, 0);
        window.Add({path});
        window.FocusRow(0);
        window.Get<QLineEdit>("edtTitle")->setText(QStringLiteral("New"));
        // QLineEdit::setText clears the modified flag, so it is set by hand to look like typing.
        window.Get<QLineEdit>("edtTitle")->setModified(true);
        window.Get<QPushButton>("btnUpdate")->click();
        struct stat st {};
        ::stat(path.toLocal8Bit().constData(), &st);
        return st.st_mtim;
    }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }
    void cleanup() { varnel::core::SetKeepFileTime(false); }

    void offAtFirstThenKeptAndRemembered() {
        {
            // The inner block destroys this window before the second one is built.
            TWindow window;
            TMainForm& form = window.Form();
            auto* action = Child<QAction>(form, "KeepFileTimeAction");
            QCOMPARE(action->text(), QStringLiteral("保存时保留文件修改时间(&K)"));
            QVERIFY(Child<QMenu>(form, "EditMenu")->actions().contains(action));
            QVERIFY(action->isCheckable());
            QVERIFY(!action->isChecked());
            const QString path = window.Song(QStringLiteral("a.mp3"), 20, TV1{"Old"});
            QVERIFY(UpdateTitle(window, path).tv_sec != 1'000'000'000);
            action->trigger();
            QVERIFY(varnel::core::KeepFileTime());
            QCOMPARE(StoredChoice(), 1);
        }
        // With the core flag turned off here, the later true can only come from the stored choice
        // that the new window loads.
        varnel::core::SetKeepFileTime(false);
        TWindow window;
        TMainForm& again = window.Form();
        QVERIFY(Child<QAction>(again, "KeepFileTimeAction")->isChecked());
        QVERIFY(varnel::core::KeepFileTime());
        const QString path = window.Song(QStringLiteral("b.mp3"), 20, TV1{"Old"});
        const struct timespec kept = UpdateTitle(window, path);
        QCOMPARE(kept.tv_sec, 1'000'000'000);
        QCOMPARE(kept.tv_nsec, 123);
        // Shows that the file really was written; an untouched file would pass both time checks
        // too.
        QCOMPARE(QString::fromStdString(varnel::tags::TMp3(path.toStdString()).Title()), QStringLiteral("New"));
        Child<QAction>(again, "KeepFileTimeAction")->trigger();
        QCOMPARE(StoredChoice(), 0);
        QVERIFY(!varnel::core::KeepFileTime());
    }
};

QTEST_MAIN(KeepFileTimeTest)
#include "KeepFileTimeTest.moc"
