// Opening paths: the tree add on its worker thread (a link loop, an
// unreadable folder, cancel), drops of a folder and a playlist, the window's
// command line, the list's keys and its rows' menu.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/list/Mp3ListView.h"
#include "ui/main/CommandLine.h"
#include "ui/main/MainFrm.h"

#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

#include <filesystem>
#include <memory>

using namespace varnel::ui;
using varnel::ui::test::Child;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::TWindow;
using varnel::ui::test::WriteMp3;

namespace {

namespace fs = std::filesystem;

// Closes every modal dialog that opens while it lives (the file dialogs of
// the add commands) and counts them.
class TDialogCloser {
public:
    // Polls every 5 ms instead of waiting for a signal. A modal dialog that runs its own event
    // loop keeps timers firing, so the tick can close it while the call that opened it is still
    // blocked. The timer is a member, so polling ends with the object.
    TDialogCloser() {
        Timer_.setInterval(5);
        QObject::connect(&Timer_, &QTimer::timeout, [this] {
            // Null both when no modal widget is up and when the modal widget is not a QDialog; the
            // tick then does nothing.
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++Closed;
                dialog->reject();
            }
        });
        Timer_.start();
    }
    int Closed = 0;

private:
    QTimer Timer_;
};

// A folder of the test with MP3 files at relative paths.
QStringList MakeTree(const QDir& root, const QStringList& files) {
    // The result keeps the order of the given names, so a case can index the paths by the position
    // it wrote them in.
    QStringList paths;
    for (const QString& file : files) {
        // path() drops the file name, so "drop/sub/b.mp3" creates root/drop/sub. mkpath also
        // succeeds on a folder that exists, so several files can share one.
        root.mkpath(QFileInfo(root.filePath(file)).path());
        paths << WriteMp3(root, file, 2);
    }
    return paths;
}

// Reads the paths back through the list view's own model, from column 4, top to bottom, so a
// comparison covers row order as well as content.
QStringList Rows(const TMainForm& form) {
    auto* model = form.findChild<TMp3ListView*>(QStringLiteral("Mp3List"))->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) rows << model->index(row, 4).data().toString();
    return rows;
}

// Keeps the event loop turning while it waits. Returns true at once when no tree add runs, and
// false if one is still running after 20 seconds.
bool WaitForTreeAdd(TMainForm& form) {
    return QTest::qWaitFor([&] { return !form.TreeAddRunning(); }, 20000);
}

// Sends the events to the viewport, because that is the widget of a scroll area that receives
// drags. sendEvent handles each event before it returns, so the mime data on the stack lives long
// enough.
void Drop(TMp3ListView& list, const QList<QUrl>& urls, bool* accepted) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(20, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    *accepted = enter.isAccepted();
    // Qt delivers a drop only after an accepted enter, so a refused enter ends here with false in
    // accepted.
    if (!*accepted) return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    *accepted = drop.isAccepted();
}

}  // namespace

// Catches what the window asks the desktop to open.
class TFolderCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> Opened;

public slots:
    // Has to be a slot taking one QUrl: QDesktopServices finds it by its name at run time, not by
    // a pointer.
    void Open(const QUrl& url) { Opened << url; }
};

// Qt Test runs the private slots as cases in the order they are declared, with init and cleanup
// around each of them. The _data slot is not a case; it supplies rows to the case of the same
// name.
class OpenPathsTest : public QObject {
    Q_OBJECT

private:
    // A fresh folder for each case.
    std::unique_ptr<QTemporaryDir> Dir_;

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }
    void init() { Dir_ = std::make_unique<QTemporaryDir>(); }
    // Destroying the QTemporaryDir deletes the folder from disk. The case's local window is
    // already gone by then.
    void cleanup() { Dir_.reset(); }

    void treeAddPassesLoopsAndReportsUnreadableFolders() {
        const QDir root(Dir_->path());
        // Written in a different order from the rows expected below, so the order of creation
        // can't pass for the walk's own. The 9 and 10 pair tells number order from text order,
        // which would put "10" first.
        MakeTree(root, {"b/2.mp3", "a/10.mp3", "a/9.mp3", "top.mp3", "locked/x.mp3"});
        // The link in a points back to the root. A walk that followed it would meet the same files
        // again under a/loop, and the exact row comparison below would fail.
        fs::create_directory_symlink(root.path().toStdString(), (root.path() + "/a/loop").toStdString());
        fs::permissions((root.path() + "/locked").toStdString(), fs::perms::none);
        // Root reads a folder whatever its permission bits say, so the locked folder is an error
        // only for other users. The expectations split on this.
        const bool unprivileged = ::geteuid() != 0;

        TWindow window;
        TMainForm& form = window.Form();
        TBoxAnswerer boxes;
        // Created before the add starts, so that the signal can't be missed.
        QSignalSpy finished(&form, &TMainForm::TreeAddFinished);
        form.AddTree({root.path()});
        // While it runs: the progress in the status bar, the list commands off.
        QVERIFY(form.TreeAddRunning());
        // isVisible is true only when the parents are shown too, so this needs a window on screen.
        QVERIFY(Child<QWidget>(form, "TreeAddProgress")->isVisible());
        QCOMPARE(Child<QPushButton>(form, "btnTreeAddCancel")->text(), QStringLiteral("取消"));
        for (const char* name : {"AddFileAction", "AddDirAction", "AddTreeAction", "ClearListAction"})
            QVERIFY2(!Child<QAction>(form, name)->isEnabled(), name);
        QVERIFY(!Child<TMp3ListView>(form, "Mp3List")->DropsEnabled());
        varnel::ui::test::SaveShot(form, QStringLiteral("tree-add-progress"));

        QVERIFY(WaitForTreeAdd(form));
        // Put back before the comparisons, because a failing one leaves the function at once and
        // the temporary folder could then not be emptied.
        fs::permissions((root.path() + "/locked").toStdString(), fs::perms::owner_all);
        QCOMPARE(finished.count(), 1);
        // A folder's own files come before those of its subfolders, and subfolders follow in name
        // order: top.mp3, then a, then b.
        QStringList expected = {root.filePath("top.mp3"), root.filePath("a/9.mp3"), root.filePath("a/10.mp3"),
                                root.filePath("b/2.mp3")};
        // "locked" sorts after "b", so its file is last when it can be read.
        if (!unprivileged) expected << root.filePath("locked/x.mp3");
        QCOMPARE(Rows(form), expected);
        QVERIFY(!Child<QWidget>(form, "TreeAddProgress")->isVisible());
        for (const char* name : {"AddFileAction", "AddTreeAction", "ClearListAction"})
            QVERIFY2(Child<QAction>(form, name)->isEnabled(), name);
        QVERIFY(Child<TMp3ListView>(form, "Mp3List")->DropsEnabled());
        if (unprivileged) {
            // Retries because the message box may come up after the tree add has ended.
            QTRY_COMPARE(boxes.Seen().size(), std::size_t{1});
            QVERIFY2(boxes.Seen()[0].Text.contains(root.filePath("locked") + QStringLiteral(": 权限不够")),
                     qPrintable(boxes.Seen()[0].Text));
        } else {
            // A box that should not come can't be waited for, so the event loop gets 50 ms in
            // which one could appear.
            QTest::qWait(50);
            QVERIFY(boxes.Seen().empty());
        }
    }

    void cancelStopsTheWalkAndKeepsTheRowsAdded() {
        const QDir root(Dir_->path());
        QStringList files;
        // 40 folders of 25 files make 1000, enough work for the cancel to arrive before the end.
        // The loops build the names in the order the walk takes them, f2 before f10, so row i can
        // be checked against files[i].
        for (int folder = 0; folder < 40; ++folder)
            for (int file = 0; file < 25; ++file) files << QStringLiteral("f%1/%2.mp3").arg(folder).arg(file);
        MakeTree(root, files);
        TWindow window;
        TMainForm& form = window.Form();
        TBoxAnswerer boxes;
        QSignalSpy finished(&form, &TMainForm::TreeAddFinished);
        form.AddTree({root.path()});
        QTest::mouseClick(Child<QPushButton>(form, "btnTreeAddCancel"), Qt::LeftButton);
        QVERIFY(WaitForTreeAdd(form));
        // A cancelled run also reports its end, and does so once.
        QCOMPARE(finished.count(), 1);
        const QStringList rows = Rows(form);
        // How many rows got in depends on timing, so only the upper bound is fixed; no rows at all
        // would pass as well.
        QVERIFY2(rows.size() < files.size(), qPrintable(QString::number(rows.size())));
        // The rows that came in are the walk's first files, in order.
        for (qsizetype i = 0; i < rows.size(); ++i) QCOMPARE(rows[i], root.filePath(files[i]));
        QVERIFY(Child<QAction>(form, "AddTreeAction")->isEnabled());
        QVERIFY(boxes.Seen().empty());
        // A second run after the cancel takes the whole tree.
        form.AddTree({root.path()});
        QVERIFY(WaitForTreeAdd(form));
        // The total is 1000, not 1000 plus the rows kept from the cancelled run.
        QCOMPARE(Rows(form).size(), files.size());
        // A window closed while its walk runs stops the walk and waits for it.
        {
            TMainForm closing;
            closing.AddTree({root.path()});
            // Nothing runs between this check and the end of the block, so the destructor meets
            // the walk still under way.
            QVERIFY(closing.TreeAddRunning());
        }
    }

    void dropsOpenFoldersWithSubfoldersAndPlaylists() {
        const QDir root(Dir_->path());
        const QStringList tree = MakeTree(root, {"drop/a.mp3", "drop/sub/b.mp3"});
        const QStringList listed = MakeTree(root, {"other/c.mp3", "other/d.mp3"});
        QFile playlist(root.filePath("list.m3u8"));
        QVERIFY(playlist.open(QIODevice::WriteOnly));
        // d comes before c, so the rows show that playlist order is kept, not sorted. The entries
        // are relative to the playlist's folder, and the #EXTM3U header gives no row.
        playlist.write("#EXTM3U\nother/d.mp3\nother/c.mp3\n");
        playlist.close();

        TWindow window;
        TMainForm& form = window.Form();
        TBoxAnswerer boxes;
        auto& list = *Child<TMp3ListView>(form, "Mp3List");
        bool accepted = false;
        Drop(list, {QUrl::fromLocalFile(root.filePath("list.m3u8"))}, &accepted);
        QVERIFY(accepted);
        // No wait is needed: a playlist's rows are in the list when the drop returns, while the
        // folder below goes through the tree add.
        QCOMPARE(Rows(form), (QStringList{listed[1], listed[0]}));
        Drop(list, {QUrl::fromLocalFile(root.filePath("drop"))}, &accepted);
        QVERIFY(accepted);
        QVERIFY(WaitForTreeAdd(form));
        QCOMPARE(Rows(form), (QStringList{listed[1], listed[0], tree[0], tree[1]}));
        // Nothing local, or a drop while the list may not change, is refused.
        Drop(list, {QUrl(QStringLiteral("https://example.org/a.mp3"))}, &accepted);
        QVERIFY(!accepted);
        list.SetDropsEnabled(false);
        // A local file that exists, so the switched-off drops are the only reason left to refuse
        // it.
        Drop(list, {QUrl::fromLocalFile(tree[0])}, &accepted);
        QVERIFY(!accepted);
        QVERIFY(boxes.Seen().empty());
    }

    void commandLinePaths_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("paths");
        // Relative arguments are resolved against the current folder, and "x/../c" is reduced to c
        // there.
        const QString here = QDir::currentPath();
        QTest::newRow("absolute and relative") << QStringList{"varnel", "/music/a.mp3", "b.mp3", "x/../c"}
                                               << QStringList{"/music/a.mp3", here + "/b.mp3", here + "/c"};
        QTest::newRow("options passed over") << QStringList{"varnel", "--verbose", "-x", "/a"} << QStringList{"/a"};
        // "en" must be taken as the option's value, not as a path. "--lang=zh" carries its value
        // in the same argument.
        QTest::newRow("the language option and its value")
            << QStringList{"varnel", "--lang", "en", "/a", "--lang=zh"} << QStringList{"/a"};
        // Only the first "--" ends the options; the second is itself a path, and "-x.mp3" is no
        // longer read as an option.
        QTest::newRow("after -- every argument is a path")
            << QStringList{"varnel", "--", "-x.mp3", "--"} << QStringList{here + "/-x.mp3", here + "/--"};
        QTest::newRow("file URL") << QStringList{"varnel", "file:///music/%E6%AD%8C.mp3"}
                                  << QStringList{QStringLiteral("/music/歌.mp3")};
        QTest::newRow("none") << QStringList{"varnel"} << QStringList{};
    }
    void commandLinePaths() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, paths);
        QCOMPARE(PathsOfCommandLine(arguments), paths);
    }

    void commandLineOpensFilesFoldersAndReportsMissingPaths() {
        const QDir root(Dir_->path());
        const QStringList files = MakeTree(root, {"one.mp3", "tree/a/two.mp3", "tree/three.mp3"});
        TWindow window;
        TMainForm& form = window.Form();
        TBoxAnswerer boxes;
        OpenCommandLine(form, {"varnel", files[0], root.filePath("tree"), root.filePath("missing.mp3")});
        QVERIFY(WaitForTreeAdd(form));
        // The single file comes first, then the folder with its own three.mp3 ahead of a/two.mp3,
        // hence indexes 0, 2, 1.
        QCOMPARE(Rows(form), (QStringList{files[0], files[2], files[1]}));
        QCOMPARE(boxes.Seen().size(), std::size_t{1});
        QVERIFY2(boxes.Seen()[0].Text.contains(root.filePath("missing.mp3") + QStringLiteral(": 没有那个文件或目录")),
                 qPrintable(boxes.Seen()[0].Text));
    }

    void keysTickRemoveCheckAllAddAndUpdate() {
        const QDir root(Dir_->path());
        const QStringList files = MakeTree(root, {"a.mp3", "b.mp3", "c.mp3"});
        TMainForm form;
        form.show();
        // Key presses and shortcuts depend on focus, which needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        TBoxAnswerer boxes;
        form.AddFiles(files);
        auto* list = Child<TMp3ListView>(form, "Mp3List");
        list->setFocus();
        list->setCurrentIndex(list->model()->index(1, 1));

        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(form.CheckedCount(), 1);
        QCOMPARE(list->model()->index(1, 0).data(Qt::CheckStateRole).toInt() != Qt::Unchecked, true);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(form.CheckedCount(), 0);

        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(form.CheckedCount(), 3);

        // Delete takes the row off the list; the file stays on disk.
        QTest::keyClick(list, Qt::Key_Delete);
        // All three rows are ticked here, yet only the current one, b.mp3, goes: Delete follows
        // the current row, not the ticks.
        QCOMPARE(Rows(form), (QStringList{files[0], files[2]}));
        QVERIFY(QFile::exists(files[1]));
        QVERIFY(Child<QAction>(form, "RemoveFileAction")->toolTip().contains(QStringLiteral("不删除磁盘上的文件")));

        // Ctrl+S runs Update on the single-file page.
        auto* title = Child<QLineEdit>(form, "edtTitle2");
        QVERIFY(title->isEnabled() || Child<QWidget>(form, "chkID3v2")->isEnabled());
        Child<QAbstractButton>(form, "chkID3v2")->setChecked(true);
        title->setText(QStringLiteral("新歌名"));
        title->setFocus();
        QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(boxes.Seen().empty());
        // Reads the file of the row that is current after the removal, so the check is on what
        // reached the disk, not on the editor's text.
        const std::string bytes = varnel::ui::test::ReadBytes(Rows(form)[list->currentIndex().row()]);
        // TIT2 is the identifier of the title frame in ID3v2.
        QVERIFY(bytes.find("TIT2") != std::string::npos);
        // In an editor Ctrl+A is the editor's own.
        form.findChild<QAction*>(QStringLiteral("CheckCancelAction"))->trigger();
        QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(title->selectedText(), QStringLiteral("新歌名"));
        // The ticks were cleared just before, so a count of 0 shows that the key did not reach the
        // list's check-all command.
        QCOMPARE(form.CheckedCount(), 0);

        // Ctrl+O and Ctrl+Shift+O open the add dialogs.
        QSignalSpy addFile(Child<QAction>(form, "AddFileAction"), &QAction::triggered);
        QSignalSpy addDir(Child<QAction>(form, "AddDirAction"), &QAction::triggered);
        // Must be alive before the key press, since each dialog blocks inside keyClick until it is
        // closed.
        TDialogCloser closer;
        QTest::keyClick(list, Qt::Key_O, Qt::ControlModifier);
        // The closed dialog leaves the window to be activated again.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(list, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(addFile.count(), 1);
        QCOMPARE(addDir.count(), 1);
        QCOMPARE(closer.Closed, 2);
    }

    void rowsMenuActsOnTheRowUnderThePointer() {
        const QDir root(Dir_->path());
        const QStringList files = MakeTree(root, {"a.mp3", "sub/b.mp3", "c.mp3"});
        TWindow window;
        TMainForm& form = window.Form();
        TBoxAnswerer boxes;
        form.AddFiles(files);
        auto* list = Child<TMp3ListView>(form, "Mp3List");
        auto* menu = Child<QMenu>(form, "Mp3ListMenu");
        QStringList names;
        // Separators are left out, so the comparison fixes the commands and their order but not
        // the grouping.
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) names << action->objectName();
        QCOMPARE(names, (QStringList{"PlayAction", "OpenFolderAction", "CopyPathAction", "RemoveFromListAction",
                                     "CheckAllAction", "CheckInvertAction", "CheckCancelAction"}));

        const QPoint onRow1 = list->visualRect(list->model()->index(1, 1)).center();
        // Emitting the signal stands in for a right click at that point. The visibility check
        // straight after it works only because the menu opens without blocking.
        emit list->customContextMenuRequested(onRow1);
        QVERIFY(menu->isVisible());
        // Opening the menu also makes the row under the pointer current; the commands triggered
        // below act on that row with the menu already hidden.
        QCOMPARE(list->currentIndex().row(), 1);
        varnel::ui::test::SaveShot(*menu, QStringLiteral("rows-menu"));
        menu->hide();
        // The tree add sits after the one-folder add in both add menus.
        for (const char* name : {"FileMenu", "AddFileMenu"}) {
            auto* adds = Child<QMenu>(form, name);
            QCOMPARE(adds->actions().indexOf(Child<QAction>(form, "AddTreeAction")),
                     adds->actions().indexOf(Child<QAction>(form, "AddDirAction")) + 1);
            adds->popup(form.mapToGlobal(QPoint(0, 0)));
            varnel::ui::test::SaveShot(*adds, QString::fromLatin1(name));
            adds->hide();
        }

        Child<QAction>(form, "CopyPathAction")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), files[1]);
        TFolderCatcher catcher;
        // Routes file URLs to the catcher, so no file manager starts. The handler is removed right
        // after the trigger, before the catcher goes out of scope.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
        Child<QAction>(form, "OpenFolderAction")->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // The URL is the folder that holds b.mp3, not the file itself.
        QCOMPARE(catcher.Opened, (QList<QUrl>{QUrl::fromLocalFile(root.filePath("sub"))}));
        Child<QAction>(form, "CheckInvertAction")->trigger();
        // Nothing was ticked before, so inverting ticks all three rows.
        QCOMPARE(form.CheckedCount(), 3);
        Child<QAction>(form, "RemoveFromListAction")->trigger();
        QCOMPARE(Rows(form), (QStringList{files[0], files[2]}));
        QVERIFY(QFile::exists(files[1]));

        // Below the last row there is no row to act on: no menu.
        emit list->customContextMenuRequested(QPoint(10, list->viewport()->height() - 2));
        QVERIFY(!menu->isVisible());
        QVERIFY(boxes.Seen().empty());
    }
};

// Supplies a main that creates the QApplication the widgets need and then runs the cases.
QTEST_MAIN(OpenPathsTest)
#include "OpenPathsTest.moc"
