// The batch editor and the batch rename: the progress panel counts the
// checked rows, only checked files change, the rows follow, and the commands
// that add or remove rows, and Update, are off while a run lasts.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "core/Mp3Cache.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

using namespace varnel::ui;
using varnel::tags::TMp3;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::TDialogAnswerer;
using varnel::ui::test::TV1;
using varnel::ui::test::TWindow;
using varnel::ui::test::WriteMp3;

// Drives a real window that init fills with five mp3 files, Paths_[i] standing in row i. A click
// on btnBatch or btnRename comes back when the run is over, yet the window handles events
// meanwhile, so zero-interval timers started before the click do the watching, clicking, dropping
// and closing in mid-run. They tell a run by the visible WaitingPanel. After the click the tests
// compare the files on disk with the cells of the list. An answerer for a box or dialog must exist
// before the command that opens it.
class LongCommandsTest : public QObject {
    Q_OBJECT

    // Every batch's plan is confirmed as shown.
    const varnel::ui::test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};

private:
    // Made anew by init and dropped by cleanup, so that ticks, page and rows of one test don't
    // reach the next.
    std::unique_ptr<TWindow> Window_;
    // The paths in row order as first added. After a rename the entries still hold the old names,
    // which the rename test uses to see that those files are gone.
    QStringList Paths_;

    // Looks in the window of the current test, so it needs Window_ to be set, and a pointer got
    // from it must not be kept past cleanup.
    template <class T>
    T* Child(const char* name) {
        return Window_->Get<T>(name);
    }

    // What the progress panel showed, each time the window painted during a run.
    struct TWatch {
        // A text is added when it differs from the last one kept, so the size counts changes of
        // the text and not ticks of the timer.
        QStringList Texts;
        // Like the two flags below it, this one stays true once set: a single tick that finds the
        // action enabled during the run is enough to fail the test.
        bool AddEnabledDuringRun = false;
        bool RemoveEnabledDuringRun = false;
        bool UpdateEnabledDuringRun = false;
        // Owned by the watch and declared last, so it is destroyed first and can't fire into the
        // other members once they are gone.
        QTimer Timer;
    };
    // Keeps a reference to the caller's watch, which must therefore stay in place while the timer
    // runs. Call it before the command's click, since that click does not return until the run has
    // ended.
    void Watch(TWatch& watch) {
        // With an interval of zero the timer fires on each pass of the event loop, which gives it
        // a turn whenever the run lets the window handle events.
        watch.Timer.setInterval(0);
        connect(&watch.Timer, &QTimer::timeout, this, [this, &watch] {
            auto* panel = Child<QWidget>("WaitingPanel");
            // Outside a run the commands are enabled and the label may hold an old text, so ticks
            // before and after it must not count.
            if (!panel->isVisible()) return;
            const QString text = Child<QLabel>("lblWaitingInfo")->text();
            // Ten ticks during 0/3 leave one entry. A text that comes back after a different one
            // is kept again, which the rename test relies on for its second 2/2.
            if (watch.Texts.isEmpty() || watch.Texts.back() != text) watch.Texts << text;
            watch.AddEnabledDuringRun |= Child<QAction>("AddFileAction")->isEnabled();
            watch.RemoveEnabledDuringRun |= Child<QAction>("RemoveFileAction")->isEnabled();
            watch.UpdateEnabledDuringRun |= Child<QPushButton>("btnUpdate")->isEnabled();
        });
        watch.Timer.start();
    }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    // Qt Test calls this before every test function. Row i gets "Title i" and "Artist i", so later
    // checks can work out the expected text from the row number alone.
    void init() {
        Window_ = std::make_unique<TWindow>();
        QDir folder = Window_->Folder();
        Paths_.clear();
        for (int i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i);
            Paths_ << WriteMp3(folder, QStringLiteral("file%1.mp3").arg(i), 30,
                               TV1{"Title " + n, "Artist " + n, "Album", "2001", "", 0});
        }
        Window_->Add(Paths_);
        // If this fails, Qt Test skips the test function, so no test goes on with fewer rows than
        // it indexes.
        QCOMPARE(Window_->Model()->rowCount(), 5);
    }

    // Runs after a failed test too, so the old window is gone before init builds the next one.
    void cleanup() { Window_.reset(); }

    // Follows the checked count through single clicks and then through the commands for all rows.
    // The current row is compared as well, because a click may move it without ticking anything.
    void checkStripTogglesOnlyWithTheLeftButton() {
        Window_->ClickCheckStrip(1);
        QCOMPARE(Window_->Form().CheckedCount(), 1);
        QCOMPARE(Window_->List()->currentIndex().row(), 1);
        QCOMPARE(Window_->Model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        const QRect cell = Window_->List()->visualRect(Window_->Model()->index(2, 0));
        // Four pixels from the left edge lies in the check strip, so here the button alone decides
        // that nothing is ticked.
        QTest::mouseClick(Window_->List()->viewport(), Qt::RightButton, {}, QPoint(4, cell.center().y()));
        // The left button this time, but five pixels beyond the width of column 0, which puts the
        // click in the next column: row 2 becomes current and the count stays at 1.
        QTest::mouseClick(Window_->List()->viewport(), Qt::LeftButton, {},
                          QPoint(Window_->List()->columnWidth(0) + 5, cell.center().y()));
        QCOMPARE(Window_->Form().CheckedCount(), 1);
        QCOMPARE(Window_->List()->currentIndex().row(), 2);
        Window_->ClickCheckStrip(1);
        QCOMPARE(Window_->Form().CheckedCount(), 0);
        // Inverting from no ticks at all gives all five.
        Child<QAction>("CheckInvertAction")->trigger();
        QCOMPARE(Window_->Form().CheckedCount(), 5);
        Child<QAction>("CheckCancelAction")->trigger();
        QCOMPARE(Window_->Form().CheckedCount(), 0);
    }

    void batchCountsAndTouchesOnlyCheckedFiles() {
        // The even rows are ticked; the loop at the end finds them again by row % 2 == 0.
        for (const int row : {0, 2, 4}) Window_->ClickCheckStrip(row);
        QCOMPARE(Window_->Form().CheckedCount(), 3);
        // Taken before the run for all five files, so that the unticked ones can be compared byte
        // for byte and not just by their tags.
        std::vector<std::string> before;
        for (const QString& path : Paths_) before.push_back(varnel::ui::test::ReadBytes(path));

        Child<QTabWidget>("MainPages")->setCurrentIndex(2);
        Child<QCheckBox>("chkArtist")->setChecked(true);
        QVERIFY(Child<QWidget>("edtBArtist")->isEnabled());
        Child<QLineEdit>("edtBArtist")->setText(QStringLiteral("歌手甲"));
        Child<QCheckBox>("chkTrack2")->setChecked(true);
        // Entry 0 of this box is empty and the numbers follow from 1, so index 5 is the text "5"
        // that Track2 must return.
        Child<QComboBox>("cbbBTrack")->setCurrentIndex(5);
        QApplication::processEvents();

        TWatch watch;
        Watch(watch);
        Child<QPushButton>("btnBatch")->click();
        watch.Timer.stop();
        // Three files give four texts: one before the first file and one after each. The full
        // comparison also demands that the window gets a turn at every step, for a step without
        // events would leave no entry.
        QCOMPARE(watch.Texts,
                 (QStringList{QStringLiteral("正在更新 0/3, 请稍候..."), QStringLiteral("正在更新 1/3, 请稍候..."),
                              QStringLiteral("正在更新 2/3, 请稍候..."), QStringLiteral("正在更新 3/3, 请稍候...")}));
        QVERIFY(!watch.AddEnabledDuringRun);
        QVERIFY(!watch.RemoveEnabledDuringRun);
        QVERIFY(!watch.UpdateEnabledDuringRun);
        QVERIFY(!Child<QWidget>("WaitingPanel")->isVisible());
        QVERIFY(Child<QAction>("AddFileAction")->isEnabled());
        QVERIFY(Child<QPushButton>("btnUpdate")->isEnabled());
        QVERIFY(Child<QAction>("ClearListAction")->isEnabled());

        for (int row = 0; row < 5; ++row) {
            const bool checked = row % 2 == 0;
            if (checked) {
                // Reads the tags afresh from the disk, so the check does not lean on what the
                // window remembers. The title field was not ticked and must have kept its old
                // value.
                const TMp3 written(Paths_[row].toStdString());
                QCOMPARE(QString::fromStdString(written.Artist()), QStringLiteral("歌手甲"));
                QCOMPARE(written.Title(), "Title " + std::to_string(row));
                QCOMPARE(written.Track2(), std::string("5"));
                QCOMPARE(Window_->Cell(row, 2), QStringLiteral("歌手甲"));
            } else {
                QVERIFY(varnel::ui::test::ReadBytes(Paths_[row]) == before[static_cast<std::size_t>(row)]);
                QCOMPARE(Window_->Cell(row, 2), QStringLiteral("Artist %1").arg(row));
            }
        }
    }

    // The batch's saves wait in the commit queue while the window handles
    // events: clicks on other rows, Reset and Update meanwhile look up the
    // records whose writes are pending, and every file still ends up written.
    void batchWithClicksMeanwhileWritesEveryFile() {
        const QDir folder(Window_->Folder().path());
        QStringList more;
        // Fifteen files join the five from init to make 20 rows. Their tag values are empty, which
        // is why the title expected below is "Title n" for rows under 5 and an empty string from
        // there on.
        for (int i = 5; i < 20; ++i) more << WriteMp3(folder, QStringLiteral("file%1.mp3").arg(i), 30, TV1{});
        Window_->Add(more);
        const QStringList paths = Paths_ + more;
        Child<QAction>("CheckAllAction")->trigger();
        QCOMPARE(Window_->Form().CheckedCount(), 20);

        Child<QTabWidget>("MainPages")->setCurrentIndex(2);
        Child<QCheckBox>("chkArtist")->setChecked(true);
        Child<QLineEdit>("edtBArtist")->setText(QStringLiteral("歌手乙"));
        Child<QCheckBox>("chkTitle2")->setChecked(true);
        const QString title2 = QStringLiteral("批量标题 ") + QString(60, QLatin1Char('x'));  // moves the audio
        Child<QLineEdit>("edtBTitle2")->setText(title2);
        // What Update would write if it ran meanwhile.
        Child<QLineEdit>("edtTitle")->setText(QStringLiteral("not to be written"));

        int ticks = 0;
        QTimer clicker;
        clicker.setInterval(0);
        connect(&clicker, &QTimer::timeout, this, [&] {
            if (!Child<QWidget>("WaitingPanel")->isVisible()) return;
            ++ticks;
            // 7 and 20 have no common factor, so the steps go 7, 14, 1, 8, 15 and so on, and
            // twenty ticks would visit every row once. Neighbouring ticks land far apart in the
            // list.
            Window_->List()->setCurrentIndex(Window_->Model()->index((ticks * 7) % 20, 1));
            Child<QPushButton>("btnReset")->click();
            Child<QPushButton>("btnUpdate")->click();  // off: does nothing
        });
        TWatch watch;
        Watch(watch);
        TBoxAnswerer answerer;
        clicker.start();
        Child<QPushButton>("btnBatch")->click();
        clicker.stop();
        watch.Timer.stop();
        // Without this the test could pass although no click had fallen into the run.
        QVERIFY(ticks >= 5);
        QVERIFY(!watch.UpdateEnabledDuringRun);
        QCOMPARE(watch.Texts.back(), QStringLiteral("正在更新 20/20, 请稍候..."));
        // An error box for a record looked up while its write was pending would have been
        // collected here.
        QVERIFY(answerer.Seen().empty());

        for (int row = 0; row < 20; ++row) {
            const TMp3 written(paths[row].toStdString());
            QCOMPARE(QString::fromStdString(written.Artist()), QStringLiteral("歌手乙"));
            QCOMPARE(QString::fromStdString(written.Title2()), title2);
            QCOMPARE(written.Title(), row < 5 ? "Title " + std::to_string(row) : std::string());
            QCOMPARE(Window_->Cell(row, 2), QStringLiteral("歌手乙"));
            // The record the window shows took the size the write gave the file.
            Window_->List()->setCurrentIndex(Window_->Model()->index(row == 0 ? 1 : 0, 1));
            // The row is reached from another one, row 0 from row 1 and the others from row 0, so
            // the current row really changes and the page is filled again.
            Window_->List()->setCurrentIndex(Window_->Model()->index(row, 1));
            const QString info = Child<QPlainTextEdit>("memMp3Info")->toPlainText();
            // The expected size is asked from the file system, so a size remembered from before
            // the write would not match.
            QVERIFY2(info.startsWith(QStringLiteral("文件大小: %1 字节").arg(QFileInfo(paths[row]).size())),
                     qPrintable(info));
            QCOMPARE(Child<QLineEdit>("edtTitle2")->text(), title2);
        }
        // Nothing is left in the folder but the 20 files.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), 20);
    }

    // The row is focused before the run and not changed afterwards, so the information text can
    // only match if the batch itself brings it up to date.
    void batchLeavesTheFocusedRowsInformationCurrent() {
        Window_->List()->setCurrentIndex(Window_->Model()->index(1, 1));
        Child<QAction>("CheckAllAction")->trigger();
        Child<QTabWidget>("MainPages")->setCurrentIndex(2);
        Child<QCheckBox>("chkTitle2")->setChecked(true);
        Child<QLineEdit>("edtBTitle2")->setText(QString(300, QLatin1Char('t')));  // a longer tag
        const qint64 before = QFileInfo(Paths_[1]).size();
        TBoxAnswerer answerer;
        Child<QPushButton>("btnBatch")->click();
        // Proves that the size did change; if it had not, a stale text would pass the comparison
        // below.
        QVERIFY(QFileInfo(Paths_[1]).size() > before);
        const QString info = Child<QPlainTextEdit>("memMp3Info")->toPlainText();
        QVERIFY2(info.startsWith(QStringLiteral("文件大小: %1 字节").arg(QFileInfo(Paths_[1]).size())),
                 qPrintable(info));
    }

    void batchRemovesAWholeTag() {
        Window_->ClickCheckStrip(3);
        Child<QTabWidget>("MainPages")->setCurrentIndex(2);
        Child<QCheckBox>("chkTitle")->setChecked(true);
        Child<QCheckBox>("chkBID3v1")->setChecked(true);
        // Removing the tag overrules its single fields: the tick set just before is disabled along
        // with its editor.
        QVERIFY(!Child<QWidget>("chkTitle")->isEnabled());
        QVERIFY(!Child<QWidget>("edtBTitle")->isEnabled());
        Child<QPushButton>("btnBatch")->click();
        const TMp3 written(Paths_[3].toStdString());
        QVERIFY(!written.HasID3v1());
        QVERIFY(!written.HasID3v2());  // no value of it changes: no empty tag is added
        // The file has neither tag now, yet the row goes on showing the title it had.
        QCOMPARE(Window_->Cell(3, 1), QStringLiteral("Title 3"));
        // Taking the removal back enables the editor again, without a new click on chkTitle.
        Child<QCheckBox>("chkBID3v1")->setChecked(false);
        QVERIFY(Child<QWidget>("edtBTitle")->isEnabled());
    }

    // Runs the same checks for both buttons, pairing each with its own text. Watch and answerer
    // are made anew in each round, so the counts start from zero.
    void nothingCheckedShowsTheInformationBox() {
        for (const auto& [button, text] : {std::pair{"btnBatch", "请勾选您想要编辑的Mp3文件"},
                                           std::pair{"btnRename", "请勾选您想要重命名的Mp3文件"}}) {
            TWatch watch;
            Watch(watch);
            TBoxAnswerer answerer;
            Child<QPushButton>(button)->click();
            QCOMPARE(answerer.Seen().size(), 1u);
            QCOMPARE(answerer.Seen()[0].Text, QString::fromUtf8(text));
            QCOMPARE(answerer.Seen()[0].Icon, QMessageBox::Information);
            QCOMPARE(answerer.Seen()[0].Title, QStringLiteral("Varnel 3.2"));
            // The panel was never seen, so the box comes in place of a run.
            QVERIFY(watch.Texts.isEmpty());
        }
    }

    // A file dropped on the list while a run lasts: the refusal is told in
    // the user's language, and the run goes on.
    void aCommandRefusedDuringARunIsToldInChinese() {
        Child<QAction>("CheckAllAction")->trigger();
        // A proper file, written before the run starts, so that the run is the one reason to
        // refuse it.
        const QString late = WriteMp3(Window_->Folder(), QStringLiteral("late.mp3"), 30, TV1{});
        bool tried = false;
        QTimer dropper;
        dropper.setInterval(0);
        connect(&dropper, &QTimer::timeout, this, [&] {
            if (tried || !Child<QWidget>("WaitingPanel")->isVisible()) return;
            // Set before the call, because the box that Add brings up may let the timer fire
            // again; a second Add would then spoil the count of one box.
            tried = true;
            Window_->Add({late});
        });
        Child<QCheckBox>("chkTitle2")->setChecked(true);
        TBoxAnswerer answerer;
        dropper.start();
        Child<QPushButton>("btnBatch")->click();
        dropper.stop();
        QVERIFY(tried);
        QCOMPARE(answerer.Seen().size(), 1u);
        QCOMPARE(answerer.Seen()[0].Text, QStringLiteral("正在批处理或重命名，请稍候再试"));
        QCOMPARE(answerer.Seen()[0].Icon, QMessageBox::Information);
        QCOMPARE(Window_->Model()->rowCount(), 5);
    }

    void renameRenamesCheckedFilesAndTheirRows() {
        Window_->ClickCheckStrip(1);
        Window_->ClickCheckStrip(3);
        Child<QTabWidget>("MainPages")->setCurrentIndex(0);
        auto* mask = Child<QComboBox>("cbbFileNameMask");
        // Entry 1 is the mask "%2 - %1", title before artist, which the preview spells out with
        // the field names.
        mask->setCurrentIndex(1);
        QCOMPARE(Child<QLineEdit>("edtPreview")->text(), QStringLiteral("<歌名> - <歌手>.mp3"));
        mask->setEditText(QStringLiteral("%7 %2"));
        QCOMPARE(Child<QLineEdit>("edtPreview")->text(), QStringLiteral("<音轨> <歌名>.mp3"));
        // The colon is one of the characters not allowed in names, so for row 1 "Artist 1: Title
        // 1" must become "Artist 1_ Title 1.mp3".
        mask->setEditText(QStringLiteral("%1: %2"));
        Child<QLineEdit>("edtReplace")->setText(QStringLiteral("_"));

        TWatch watch;
        Watch(watch);
        // The class member answers the batch's dialog by its name; the rename has a dialog of its
        // own and needs this second answerer.
        const TDialogAnswerer plan("RenamePlanDialog");
        Child<QPushButton>("btnRename")->click();
        watch.Timer.stop();
        // The panel counts the plan's rows, then the run's renames.
        QCOMPARE(watch.Texts.size(), 6);
        QCOMPARE(watch.Texts[2], QStringLiteral("正在更新 2/2, 请稍候..."));
        QCOMPARE(watch.Texts.back(), QStringLiteral("正在更新 2/2, 请稍候..."));

        const QDir folder(Window_->Folder().path());
        for (const int row : {1, 3}) {
            // arg puts the row into both places marked %1.
            const QString renamed = folder.filePath(QStringLiteral("Artist %1_ Title %1.mp3").arg(row));
            QCOMPARE(Window_->Cell(row, 4), renamed);
            QVERIFY(QFileInfo::exists(renamed));
            QVERIFY(!QFileInfo::exists(Paths_[row]));
            QCOMPARE(Window_->Cell(row, 1), QStringLiteral("Title %1").arg(row));
        }
        QCOMPARE(Window_->Cell(0, 4), Paths_[0]);
        QVERIFY(QFileInfo::exists(Paths_[0]));
    }

    void closingDuringARunWaitsForItsEnd() {
        Child<QAction>("CheckAllAction")->trigger();
        Child<QTabWidget>("MainPages")->setCurrentIndex(2);
        Child<QCheckBox>("chkTitle2")->setChecked(true);
        Child<QLineEdit>("edtBTitle2")->setText(QStringLiteral("batch"));
        TBoxAnswerer answerer(QMessageBox::Yes);
        bool asked = false;
        bool stillOpen = false;
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, this, [&] {
            // Asks once: further ticks during the run must not call close again, or the count of
            // boxes would grow.
            if (asked || !Child<QWidget>("WaitingPanel")->isVisible()) return;
            asked = true;
            Window_->Form().close();
            // Read directly after close returns, while the run is still going: the Yes has been
            // given but the window must not be gone yet.
            stillOpen = Window_->Form().isVisible();
        });
        Child<QCheckBox>("chkTitle2")->setChecked(true);
        closer.start();
        Child<QPushButton>("btnBatch")->click();
        closer.stop();
        QVERIFY(asked);
        QVERIFY(stillOpen);
        QCOMPARE(answerer.Seen().size(), 1u);
        // The close was put off and not dropped: by the time the click returns, the window has
        // shut without a second question.
        QVERIFY(!Window_->Form().isVisible());
        // Every checked file was still written.
        for (const QString& path : Paths_) QCOMPARE(TMp3(path.toStdString()).Title2(), std::string("batch"));
    }

    void aFileGoneFromDiskIsReportedWhenFocused() {
        // The row was added while the file existed, so the failure comes up when the row is
        // focused and not when it is added.
        QVERIFY(QFile::remove(Paths_[2]));
        TBoxAnswerer answerer;
        Window_->List()->setCurrentIndex(Window_->Model()->index(2, 1));
        QApplication::processEvents();
        QCOMPARE(answerer.Seen().size(), 1u);
        QCOMPARE(answerer.Seen()[0].Icon, QMessageBox::Critical);
        QVERIFY(answerer.Seen()[0].Text.contains(Paths_[2]));
        // The window goes on: another row still fills the page.
        Window_->List()->setCurrentIndex(Window_->Model()->index(1, 1));
        QApplication::processEvents();
        QCOMPARE(Child<QLineEdit>("edtTitle")->text(), QStringLiteral("Title 1"));
    }

    void playlistExportAndImportGiveTheSameRows() {
        const QString playlist = Window_->Folder().filePath(QStringLiteral("list.m3u"));
        Window_->Form().ExportList(playlist);
        QVERIFY(QFileInfo::exists(playlist));
        Child<QAction>("ClearListAction")->trigger();
        QCOMPARE(Window_->Model()->rowCount(), 0);
        // The same playlist is given twice in one call, ten entries in all. Five rows afterwards
        // mean that a path already in the list adds no second row, and the order is that of the
        // export.
        Window_->Form().AddLists({playlist, playlist});
        QCOMPARE(Window_->Model()->rowCount(), 5);
        for (int row = 0; row < 5; ++row) QCOMPARE(Window_->Cell(row, 4), Paths_[row]);
    }

    void unreadableFilesAreReportedOnceAtTheEnd() {
        const QDir folder(Window_->Folder().path());
        const QString missing = folder.filePath(QStringLiteral("gone.mp3"));
        const QString junk = folder.filePath(QStringLiteral("junk.mp3"));
        {
            // The block closes the file, which brings its 600 bytes to the disk before the window
            // tries to read them.
            QFile file(junk);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(600, 'x'));
        }
        const QString fresh = WriteMp3(folder, QStringLiteral("fresh.mp3"), 30);
        TBoxAnswerer answerer;
        // The good file stands last, so it gets its row only if the two failures before it don't
        // stop the adding.
        Window_->Add({missing, junk, fresh});
        QCOMPARE(Window_->Model()->rowCount(), 6);
        QCOMPARE(Window_->Cell(5, 4), fresh);
        QCOMPARE(answerer.Seen().size(), 1u);
        QCOMPARE(answerer.Seen()[0].Icon, QMessageBox::Critical);
        QCOMPARE(answerer.Seen()[0].Title, QStringLiteral("Varnel 3.2"));
        QVERIFY(answerer.Seen()[0].Text.contains(missing));
        QVERIFY(answerer.Seen()[0].Text.contains(junk));
        // The reasons are the user's language, not the engine's.
        QVERIFY(answerer.Seen()[0].Text.contains(QStringLiteral("没有那个文件或目录")));
        QVERIFY(answerer.Seen()[0].Text.contains(QStringLiteral("不是MP3文件")));
    }

    void aLongReportShowsItsFirstLinesAndUnfoldsTheRest() {
        QStringList missing;
        for (int i = 0; i < 20; ++i) missing << Window_->Folder().filePath(QStringLiteral("missing%1.mp3").arg(i));
        TBoxAnswerer answerer;
        Window_->Add(missing);
        QCOMPARE(answerer.Seen().size(), 1u);
        const auto& box = answerer.Seen()[0];
        // Twelve line breaks make thirteen lines: the files 0 to 11 and the closing line, which
        // counts the other 20 - 12 = 8. The last file must still be found in the details.
        QCOMPARE(box.Text.count(QLatin1Char('\n')), 12);
        QVERIFY(box.Text.contains(missing[11]));
        QVERIFY(!box.Text.contains(missing[12]));
        QVERIFY(box.Text.endsWith(QStringLiteral("以及另外 8 项")));
        QVERIFY(box.Details.contains(missing[19]));
    }
};

// Supplies main with a QApplication, which the windows need. The class is declared in a .cpp file,
// so its generated meta-object code has to be included below.
QTEST_MAIN(LongCommandsTest)
#include "LongCommandsTest.moc"
