// 编辑 → 保存时保留文件修改时间: off at first, remembered, and while it is on
// Update gives the file its modification time back.

#include "UiTestSupport.h"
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

class KeepFileTimeTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir Folder_;

    static int StoredChoice() {
        QSettings settings = varnel::ui::test::StoredSettings();
        return settings.value(QStringLiteral("Software/CorvaneSoft/Tools/Varnel/Options/KeepFileTime"), -1).toInt();
    }
    // Gives the file an old modification time and saves a new title with Update.
    static struct timespec UpdateTitle(TMainForm& form, const QString& path) {
        const struct timespec old[2] = {{0, UTIME_OMIT}, {1'000'000'000, 123}};
        ::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), old, 0);
        form.AddFiles({path});
        auto* list = Child<QTreeView>(form, "Mp3List");
        list->setCurrentIndex(list->model()->index(0, 1));
        QApplication::processEvents();
        Child<QLineEdit>(form, "edtTitle")->setText(QStringLiteral("New"));
        Child<QLineEdit>(form, "edtTitle")->setModified(true);
        Child<QPushButton>(form, "btnUpdate")->click();
        struct stat st {};
        ::stat(path.toLocal8Bit().constData(), &st);
        return st.st_mtim;
    }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }
    void cleanup() { varnel::core::SetKeepFileTime(false); }

    void offAtFirstThenKeptAndRemembered() {
        const QDir folder(Folder_.path());
        {
            TMainForm form;
            auto* action = Child<QAction>(form, "KeepFileTimeAction");
            QCOMPARE(action->text(), QStringLiteral("保存时保留文件修改时间(&K)"));
            QVERIFY(Child<QMenu>(form, "EditMenu")->actions().contains(action));
            QVERIFY(action->isCheckable());
            QVERIFY(!action->isChecked());
            const QString path = varnel::ui::test::WriteMp3(folder, QStringLiteral("a.mp3"), 20, TV1{"Old"});
            QVERIFY(UpdateTitle(form, path).tv_sec != 1'000'000'000);
            action->trigger();
            QVERIFY(varnel::core::KeepFileTime());
            QCOMPARE(StoredChoice(), 1);
        }
        varnel::core::SetKeepFileTime(false);
        TMainForm again;
        QVERIFY(Child<QAction>(again, "KeepFileTimeAction")->isChecked());
        QVERIFY(varnel::core::KeepFileTime());
        const QString path = varnel::ui::test::WriteMp3(folder, QStringLiteral("b.mp3"), 20, TV1{"Old"});
        const struct timespec kept = UpdateTitle(again, path);
        QCOMPARE(kept.tv_sec, 1'000'000'000);
        QCOMPARE(kept.tv_nsec, 123);
        QCOMPARE(QString::fromStdString(varnel::tags::TMp3(path.toStdString()).Title()), QStringLiteral("New"));
        Child<QAction>(again, "KeepFileTimeAction")->trigger();
        QCOMPARE(StoredChoice(), 0);
        QVERIFY(!varnel::core::KeepFileTime());
    }
};

QTEST_MAIN(KeepFileTimeTest)
#include "KeepFileTimeTest.moc"
