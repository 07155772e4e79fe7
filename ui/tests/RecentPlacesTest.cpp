// 文件 → 最近打开: the folders and playlists added, remembered across runs,
// a place gone reported and dropped, the start-up reopen, and the folder the
// file dialogs open in.

#include "UiTestSupport.h"
#include "ui/list/Mp3ListView.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using namespace varnel::ui;
using varnel::ui::test::Child;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::TDialogAnswerer;
using varnel::ui::test::WriteMp3;

namespace {

// The places the submenu lists, in order.
QStringList Listed(const TMainForm& form) {
    // The submenu's other actions are skipped by object name, so an empty result means no place is
    // listed, whatever else the menu holds.
    QStringList places;
    for (QAction* action : Child<QMenu>(form, "RecentMenu")->actions()) {
        if (action->objectName() == QStringLiteral("RecentPlaceAction")) places << action->data().toString();
    }
    return places;
}

// Finds the entry by its data, the path itself, and not by its visible text. A missing entry ends
// the whole test program through qFatal, so callers use the result without a null check.
QAction* EntryFor(const TMainForm& form, const QString& place) {
    for (QAction* action : Child<QMenu>(form, "RecentMenu")->actions()) {
        if (action->data().toString() == place) return action;
    }
    qFatal("no entry for %s", qPrintable(place));
}

int RowCount(const TMainForm& form) { return Child<TMp3ListView>(form, "Mp3List")->model()->rowCount(); }

}  // namespace

class RecentPlacesTest : public QObject {
    Q_OBJECT

private:
    // Made anew by init() and deleted with its contents by cleanup(), so no test sees files
    // another one changed or removed. The three paths below point into it and hold only for the
    // running test.
    std::unique_ptr<QTemporaryDir> Dir_;
    // The user's music folder, named as the desktop names it.
    QTemporaryDir Home_;
    QString Album_;
    QString Single_;
    QString Playlist_;

private slots:
    // On Linux, Qt takes the music folder from user-dirs.dirs under XDG_CONFIG_HOME. The variable
    // is set for the whole process, before any test builds a window.
    void initTestCase() {
        varnel::ui::test::IsolateSettings();
        const QDir home(Home_.path());
        home.mkpath(QStringLiteral("音乐"));
        QFile dirs(home.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_MUSIC_DIR=\"" + home.filePath(QStringLiteral("音乐")).toUtf8() + "\"\n");
        // Closed here so that the line is on disk, not in the buffer, when Qt reads it.
        dirs.close();
        qputenv("XDG_CONFIG_HOME", Home_.path().toLocal8Bit());
    }
    void init() {
        // The places and the start-up option outlast a window, so without this a test would begin
        // with what the one before it left, even with the reopen switched on.
        varnel::ui::test::StoredSettings().clear();
        Dir_ = std::make_unique<QTemporaryDir>();
        const QDir root(Dir_->path());
        root.mkpath(QStringLiteral("album"));
        // An ampersand marks a shortcut letter in menu text; the path in the entry's data must
        // still come back unchanged.
        root.mkpath(QStringLiteral("single & more"));
        Album_ = root.filePath(QStringLiteral("album"));
        Single_ = root.filePath(QStringLiteral("single & more"));
        WriteMp3(QDir(Album_), QStringLiteral("1.mp3"), 2);
        WriteMp3(QDir(Album_), QStringLiteral("2.mp3"), 2);
        const QString song = WriteMp3(QDir(Single_), QStringLiteral("s.mp3"), 2);
        Playlist_ = root.filePath(QStringLiteral("list.m3u"));
        QFile list(Playlist_);
        QVERIFY(list.open(QIODevice::WriteOnly));
        // One song, so opening the playlist adds exactly one row.
        list.write(song.toUtf8() + "\n");
    }
    void cleanup() { Dir_.reset(); }

    void placesAreRememberedAndAGoneOneDropped() {
        {
            TMainForm form;
            QVERIFY(Listed(form).isEmpty());
            QVERIFY(!Child<QAction>(form, "RecentNoneAction")->isEnabled());
            form.AddDir(Album_);
            form.AddLists({Playlist_});
            form.AddDir(Single_);
            // Added again: moved to the front, not listed twice.
            form.AddDir(Album_ + QStringLiteral("/../album/"));
            // Newest first: the first three adds give single, playlist, album, and the repeated
            // album then moves from last to first. Its path is spelled differently, so this also
            // needs both spellings to count as one folder.
            QCOMPARE(Listed(form), (QStringList{Album_, Single_, Playlist_}));

            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            auto* file = Child<QMenu>(form, "FileMenu");
            file->popup(form.mapToGlobal(QPoint(0, 0)));
            auto* recent = Child<QMenu>(form, "RecentMenu");
            recent->popup(file->geometry().topRight());
            QVERIFY(QTest::qWaitForWindowExposed(recent));
            QCOMPARE(recent->title(), QStringLiteral("最近打开(&T)"));
            varnel::ui::test::SaveShot(*file, QStringLiteral("file-menu"));
            varnel::ui::test::SaveShot(*recent, QStringLiteral("recent-menu"));
            recent->close();
            file->close();
        }

        // The first window is gone by now, so this one can know the places only from the stored
        // settings.
        TMainForm form;
        QCOMPARE(Listed(form), (QStringList{Album_, Single_, Playlist_}));
        // Not checked, so nothing was opened at start-up.
        QTest::qWait(20);
        QCOMPARE(RowCount(form), 0);
        EntryFor(form, Playlist_)->trigger();
        QCOMPARE(RowCount(form), 1);
        QCOMPARE(Listed(form).front(), Playlist_);

        QVERIFY(QDir(Album_).removeRecursively());
        // In place before the trigger, because the box is expected while the entry is being
        // handled.
        TBoxAnswerer boxes;
        EntryFor(form, Album_)->trigger();
        QCOMPARE(RowCount(form), 1);
        QCOMPARE(boxes.Seen().size(), std::size_t{1});
        QVERIFY2(boxes.Seen().front().Text.contains(Album_) || boxes.Seen().front().Details.contains(Album_),
                 qPrintable(boxes.Seen().front().Text));
        QCOMPARE(Listed(form), (QStringList{Playlist_, Single_}));
        // Built while the other window still lives, so the drop must be stored at once and not
        // when a window closes.
        TMainForm restarted;
        QCOMPARE(Listed(restarted), (QStringList{Playlist_, Single_}));
    }

    void startUpOptionReopensTheLastPlace() {
        {
            TMainForm form;
            auto* option = Child<QAction>(form, "ReopenAtStartAction");
            QVERIFY(option->isCheckable());
            QVERIFY(!option->isChecked());
            QCOMPARE(option->text(), QStringLiteral("启动时打开上次的文件夹(&S)"));
            option->setChecked(true);
            form.AddDir(Single_);
            // Added with its subfolders: reopened so.
            QDir(Album_).mkpath(QStringLiteral("cd2"));
            WriteMp3(QDir(Album_ + QStringLiteral("/cd2")), QStringLiteral("3.mp3"), 2);
            form.AddTree({Album_});
            QVERIFY(QTest::qWaitFor([&] { return !form.TreeAddRunning(); }, 20000));
            // One song from the single folder and three from the album tree: 1.mp3, 2.mp3 and
            // cd2/3.mp3.
            QCOMPARE(RowCount(form), 4);
        }
        TMainForm form;
        QVERIFY(Child<QAction>(form, "ReopenAtStartAction")->isChecked());
        // Three rows mean the album with its subfolder: without cd2 there would be two, with both
        // places four. The count alone could be met while the adding still runs, so both
        // conditions are awaited.
        QVERIFY(QTest::qWaitFor([&] { return RowCount(form) == 3 && !form.TreeAddRunning(); }, 20000));
        QCOMPARE(Listed(form), (QStringList{Album_, Single_}));
    }

    void dialogsOpenInTheFolderUsedLast() {
        TMainForm form;
        QStringList seen;
        auto look = [&seen](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            seen << files.directory().absolutePath();
        };
        {
            // Each answerer lives in its own block, so it is gone before the next one waits for a
            // dialog of the same name.
            TDialogAnswerer answerer("AddListDialog", false, look);
            Child<QAction>(form, "AddListAction")->trigger();
        }
        {
            TDialogAnswerer answerer("AddListDialog", true, [&](QDialog& dialog) {
                look(dialog);
                // Typed, as a user does: selectFile() leaves the name field
                // alone once it has the focus, and the folder's list fills in
                // later, so the choice could be empty and the accept refused.
                Child<QLineEdit>(dialog, "fileNameEdit")->setText(Playlist_);
            });
            Child<QAction>(form, "AddListAction")->trigger();
        }
        {
            TDialogAnswerer answerer("ExportListDialog", false, look);
            Child<QAction>(form, "ExportListAction")->trigger();
        }
        const QString music = QDir(Home_.path()).filePath(QStringLiteral("音乐"));
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::MusicLocation), music);
        // Cancelling the first dialog leaves the folder as it was, so the second opens in the
        // music folder too. Accepting the playlist there moves the export dialog to the playlist's
        // folder. Each folder is noted before the dialog is answered.
        QCOMPARE(seen, (QStringList{music, music, Dir_->path()}));
        QCOMPARE(RowCount(form), 1);
    }
};

QTEST_MAIN(RecentPlacesTest)
#include "RecentPlacesTest.moc"
