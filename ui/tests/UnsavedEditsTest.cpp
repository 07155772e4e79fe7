// Unsaved edits of the single-file page: typing marks the Update button and
// the edited row, and every command that would drop the edits asks first
// whether to save them (保存 saves and goes on, 放弃 drops them and goes on,
// 取消 stays). An untouched page asks nothing.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/main/MainFrm.h"
#include "ui/pages/TagEditorPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include <functional>

using namespace varnel::ui;
using varnel::tags::TMp3;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::TV1;
using varnel::ui::test::TWindow;
using varnel::ui::test::WriteMp3;

namespace {

// Plays a user who types a title for the first of three files and then does something else, and
// checks the question box, the files on disk and what the page and the list show afterwards. Each
// test, and each data row, gets a new window and new files from init, with row 0 in focus, which
// is why the question names first.mp3. A TBoxAnswerer must be alive before the command that opens
// a box, because the command waits until the box is closed.
const QString kQuestion = QStringLiteral("是否保存对“first.mp3”的修改？");

}  // namespace

class UnsavedEditsTest : public QObject {
    Q_OBJECT

    // The rename and the batch show their plans first; they are accepted as shown.
    const varnel::ui::test::TDialogAnswerer RenamePlans_{"RenamePlanDialog"};
    // Both answerers go by the dialog's object name, and TBoxAnswerer takes message boxes only, so
    // a plan dialog never adds to the number of boxes a test counts. Their timers start with the
    // test object, which QTEST_MAIN creates after the application.
    const varnel::ui::test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};

private:
    std::unique_ptr<TWindow> Window_;
    QStringList Paths_;
    // The bytes of each file as init wrote them, at the same index as its path in Paths_;
    // Untouched compares against them.
    std::vector<std::string> Before_;

    template <class T>
    T* Child(const char* name) {
        return Window_->Get<T>(name);
    }
    int FocusedRow() { return Window_->List()->currentIndex().row(); }
    // The mark is an icon in column 1. A cell with no decoration converts to a null QIcon, which
    // counts as unmarked.
    bool RowMarked(int row) {
        return !Window_->Model()->index(row, 1).data(Qt::DecorationRole).value<QIcon>().isNull();
    }
    bool UpdateMarked() { return Child<QPushButton>("btnUpdate")->font().bold(); }
    // Types into the focused row's ID3v1 title as the user does.
    void TypeTitle(const QString& text) {
        // Selecting everything first makes the keys replace the old title instead of adding to it.
        // The keys arrive one by one, so the page sees "N", "Ne" and "New" in turn.
        auto* title = Child<QLineEdit>("edtTitle");
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, text);
    }
    bool Untouched(int index) { return varnel::ui::test::ReadBytes(Paths_[index]) == Before_[std::size_t(index)]; }
    // Opens the file anew, so it tells what is on disk and not what the window holds. With both
    // tags present it gives the ID3v1 title: "Title 0", not "Title2 0".
    std::string StoredTitle(int index) { return TMp3(Paths_[index].toStdString()).Title(); }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void init() {
        Window_ = std::make_unique<TWindow>();
        const QDir folder = Window_->Folder();
        Paths_.clear();
        Before_.clear();
        int i = 0;
        for (const char* name : {"first.mp3", "second.mp3", "third.mp3"}) {
            // The files get 0, 1 and 2 in their values, so first.mp3 holds "Title 0" and "Artist
            // 0" in ID3v1 and "Title2 0" in ID3v2. A wrong file or a wrong tag then shows in the
            // text itself.
            const std::string n = std::to_string(i++);
            Paths_ << WriteMp3(folder, QString::fromLatin1(name), 30, TV1{"Title " + n, "Artist " + n, "", "", "", 0},
                               {{"TIT2", "Title2 " + n}});
            Before_.push_back(varnel::ui::test::ReadBytes(Paths_.back()));
        }
        Window_->Add(Paths_);
        Child<QTabWidget>("MainPages")->setCurrentIndex(1);
        Window_->FocusRow(0);
        // Makes sure the page has loaded row 0 before anything is typed; Qt Test skips the test
        // function when init fails.
        QCOMPARE(Child<QLineEdit>("edtTitle")->text(), QStringLiteral("Title 0"));
    }

    void cleanup() { Window_.reset(); }

    void anUntouchedPageAsksNothing() {
        // Cancel would stop a command that asked, so the list being empty at the end also shows
        // that clearing it raised no question.
        TBoxAnswerer answerer(QMessageBox::Cancel);
        QVERIFY(!UpdateMarked());
        Window_->FocusRow(1);
        Window_->FocusRow(0);
        Window_->Add({Paths_[0]});
        Child<QPushButton>("btnRename")->click();  // nothing checked: the information box only
        Child<QAction>("ClearListAction")->trigger();
        // One box for the whole sequence: moving the focus, adding a file that is already listed
        // and clearing the list open none.
        QCOMPARE(answerer.Seen().size(), 1u);
        QCOMPARE(answerer.Seen()[0].Icon, QMessageBox::Information);
        QCOMPARE(Window_->Model()->rowCount(), 0);
    }

    // Typed back to what it was, or a box ticked back, is no edit: Update
    // would write what the file holds.
    void typingMarksTheButtonAndTheRowUntilItIsUndone() {
        // The caption is read from the button, so the test needs to know only the " *" that an
        // edit adds.
        const QString caption = Child<QPushButton>("btnUpdate")->text();
        TypeTitle(QStringLiteral("New"));
        QVERIFY(UpdateMarked());
        QCOMPARE(Child<QPushButton>("btnUpdate")->text(), caption + QStringLiteral(" *"));
        QVERIFY(RowMarked(0));
        QVERIFY(!RowMarked(1));
        varnel::ui::test::SaveShot(Window_->Form(), QStringLiteral("unsaved-edits-marked"));
        // Typing the old title again clears the mark, so an edit is judged by comparing values and
        // not by the fact that keys were pressed.
        TypeTitle(QStringLiteral("Title 0"));
        QVERIFY(!UpdateMarked());
        QCOMPARE(Child<QPushButton>("btnUpdate")->text(), caption);
        QVERIFY(!RowMarked(0));

        Child<QCheckBox>("chkID3v1")->setChecked(false);
        QVERIFY(UpdateMarked());
        Child<QCheckBox>("chkID3v1")->setChecked(true);
        QVERIFY(!UpdateMarked());
        Child<QCheckBox>("chkID3v2")->setChecked(false);
        QVERIFY(RowMarked(0));
        Child<QCheckBox>("chkID3v2")->setChecked(true);

        // Another editor of the page (a picture) marks the edit itself.
        Child<TTagEditorPage>("Mp3TagEditorPage")->MarkChanged();
        QVERIFY(UpdateMarked());
        Child<QPushButton>("btnReset")->click();
        QVERIFY(!UpdateMarked());

        // A save makes the saved values the untouched ones.
        TypeTitle(QStringLiteral("Saved"));
        Child<QPushButton>("btnUpdate")->click();
        // If the page still compared with "Title 0" after the save, "Saved" would count as an edit
        // and the mark would stay.
        QVERIFY(!UpdateMarked());
        QVERIFY(!RowMarked(0));
        QCOMPARE(StoredTitle(0), std::string("Saved"));
    }

    void focusingAnotherRow_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");  // the first file's title afterwards
        QTest::addColumn<int>("focused");
        QTest::addColumn<QString>("shown");  // the ID3v1 title the page shows
        // Saving puts "Typed" into the first file and lets the focus move, so the page shows
        // "Title 1". Cancelling leaves the file at "Title 0", the focus on row 0 and "Typed" in
        // the field.
        QTest::newRow("save") << int(QMessageBox::Save) << "Typed" << 1 << "Title 1";
        QTest::newRow("discard") << int(QMessageBox::Discard) << "Title 0" << 1 << "Title 1";
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << "Title 0" << 0 << "Typed";
    }
    void focusingAnotherRow() {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(int, focused);
        QFETCH(QString, shown);
        TypeTitle(QStringLiteral("Typed"));
        TBoxAnswerer answerer{QMessageBox::StandardButton(answer)};
        if (answer == QMessageBox::Save) answerer.ShootNext(QStringLiteral("unsaved-edits-prompt"));
        // A click on another row, as the user does it.
        const QRect cell = Window_->List()->visualRect(Window_->Model()->index(1, 1));
        QTest::mouseClick(Window_->List()->viewport(), Qt::LeftButton, {}, cell.center());
        // Whatever the click has queued must run before the boxes are counted.
        QApplication::processEvents();
        QApplication::processEvents();
        QCOMPARE(answerer.Seen().size(), 1u);
        QCOMPARE(answerer.Seen()[0].Text, kQuestion);
        QCOMPARE(answerer.Seen()[0].Title, QStringLiteral("Varnel 3.2"));
        QCOMPARE(answerer.Seen()[0].Default, QMessageBox::Save);
        QVERIFY(answerer.Seen()[0].Buttons.contains(QStringLiteral("保存(&S)")));
        QVERIFY(answerer.Seen()[0].Buttons.contains(QStringLiteral("放弃(&D)")));
        QVERIFY(answerer.Seen()[0].Buttons.contains(QStringLiteral("取消")));
        QCOMPARE(QString::fromStdString(StoredTitle(0)), stored);
        QCOMPARE(FocusedRow(), focused);
        QCOMPARE(Child<QLineEdit>("edtTitle")->text(), shown);
        // Only after Cancel is there still an edit to mark; Save and Discard both end it.
        QCOMPARE(RowMarked(0), answer == QMessageBox::Cancel);
        QCOMPARE(UpdateMarked(), answer == QMessageBox::Cancel);
        // Whatever the answer, the files that were not edited keep every byte.
        for (int other : {1, 2}) QVERIFY(Untouched(other));
    }

    // Each command that would drop the edits asks; 取消 leaves the command
    // undone, 保存 saves before it runs.
    void everyCommandThatDropsTheEditsAsks_data() {
        // Each row holds a command and a check that it took effect. Qt Test fills this table
        // before init runs, so Window_ cannot be used here yet; the functions get the test object
        // as an argument once the window exists.
        QTest::addColumn<std::function<void(UnsavedEditsTest&)>>("command");
        QTest::addColumn<std::function<bool(UnsavedEditsTest&)>>("ran");
        // Keeps its own copy of the count, because the check runs long after this function has
        // returned.
        auto rows = [](int count) {
            return std::function<bool(UnsavedEditsTest&)>(
                [count](UnsavedEditsTest& t) { return t.Window_->Model()->rowCount() == count; });
        };
        // The function is wrapped by hand because a value must have exactly its column's type, and
        // a bare lambda has a type of its own. Each command runs twice, cancelled and then saved,
        // so it has to work a second time: this one writes the same file again, and the list goes
        // from 3 to 4 rows only then.
        QTest::newRow("add files") << std::function<void(UnsavedEditsTest&)>([](UnsavedEditsTest& t) {
            t.Window_->Add({WriteMp3(t.Window_->Folder(), QStringLiteral("added.mp3"), 30)});
        }) << rows(4);
        QTest::newRow("add folder") << std::function<void(UnsavedEditsTest&)>([](UnsavedEditsTest& t) {
            // On the second run the folder is already there and mkdir returns false, which does
            // not matter here.
            t.Window_->Folder().mkdir(QStringLiteral("more"));
            WriteMp3(QDir(t.Window_->Folder().path() + QStringLiteral("/more")), QStringLiteral("a.mp3"), 30);
            t.Window_->Form().AddDir(t.Window_->Folder().path() + QStringLiteral("/more"));
        }) << rows(4);
        QTest::newRow("add list") << std::function<void(UnsavedEditsTest&)>([](UnsavedEditsTest& t) {
            const QString list = t.Window_->Folder().filePath(QStringLiteral("l.m3u"));
            QFile file(list);
            // WriteOnly empties an existing file, so the second run leaves one line in the list
            // again and not two.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(WriteMp3(t.Window_->Folder(), QStringLiteral("listed.mp3"), 30).toUtf8() + "\n");
            file.close();
            t.Window_->Form().AddLists({list});
        }) << rows(4);
        QTest::newRow("clear") << std::function<void(UnsavedEditsTest&)>([](UnsavedEditsTest& t) {
            t.Child<QAction>("ClearListAction")->trigger();
        }) << rows(0);
        QTest::newRow("remove") << std::function<void(UnsavedEditsTest&)>([](UnsavedEditsTest& t) {
            t.Child<QAction>("RemoveFileAction")->trigger();
        }) << rows(2);
        QTest::newRow("batch") << std::function<void(UnsavedEditsTest&)>([](UnsavedEditsTest& t) {
            t.Child<QAction>("CheckAllAction")->trigger();
            t.Child<QCheckBox>("chkArtist")->setChecked(true);
            t.Child<QLineEdit>("edtBArtist")->setText(QStringLiteral("Batch"));
            // The plan dialog that follows is accepted by BatchPlans_.
            t.Child<QPushButton>("btnBatch")->click();
        }) << std::function<bool(UnsavedEditsTest&)>([](UnsavedEditsTest& t) {
            // Looks at the third file, not the edited one, to see that the batch reached the
            // checked files.
            return TMp3(t.Paths_[2].toStdString()).Artist() == "Batch";
        });
        QTest::newRow("rename") << std::function<void(UnsavedEditsTest&)>([](UnsavedEditsTest& t) {
            t.Child<QAction>("CheckAllAction")->trigger();
            // A rename counts as done when the third file's old path is gone.
            t.Child<QPushButton>("btnRename")->click();
        }) << std::function<bool(UnsavedEditsTest&)>([](UnsavedEditsTest& t) { return !QFile::exists(t.Paths_[2]); });
    }
    void everyCommandThatDropsTheEditsAsks() {
        QFETCH(std::function<void(UnsavedEditsTest&)>, command);
        QFETCH(std::function<bool(UnsavedEditsTest&)>, ran);
        TypeTitle(QStringLiteral("Typed"));
        {
            // The block ends this answerer before the next one starts. With two alive, both timers
            // would go for the same box with different answers.
            TBoxAnswerer answerer(QMessageBox::Cancel);
            command(*this);
            QCOMPARE(answerer.Seen().size(), 1u);
            QCOMPARE(answerer.Seen()[0].Text, kQuestion);
        }
        // The cancelled command must have changed nothing: its own check still fails, the first
        // file has its old bytes and the typed title is still marked.
        QVERIFY(!ran(*this));
        QVERIFY(Untouched(0));
        QVERIFY(UpdateMarked());
        QCOMPARE(Child<QLineEdit>("edtTitle")->text(), QStringLiteral("Typed"));
        {
            TBoxAnswerer answerer(QMessageBox::Save);
            command(*this);
            QCOMPARE(answerer.Seen().size(), 1u);
        }
        QVERIFY(ran(*this));
        // Only the rename row moves the first file. Its new name has "Typed" in it, so the title
        // was saved before the name was made from it; the other commands leave the file at its old
        // path.
        const QString saved = Window_->Folder().filePath(QStringLiteral("Artist 0 - Typed.mp3"));
        QCOMPARE(TMp3((QFile::exists(Paths_[0]) ? Paths_[0] : saved).toStdString()).Title(), std::string("Typed"));
        QVERIFY(!UpdateMarked());
    }

    // The quit question comes first; then the edits are asked about.
    void closingTheWindow_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("save") << int(QMessageBox::Save) << true << "Typed";
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << "Title 0";
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << "Title 0";
    }
    void closingTheWindow() {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QString, stored);
        TypeTitle(QStringLiteral("Typed"));
        TBoxAnswerer answerer{static_cast<QMessageBox::StandardButton>(answer)};
        answerer.ShootNext(QStringLiteral("close-with-edits"));
        Window_->Form().close();
        // One question, about the edits; without edits the quit question.
        QCOMPARE(answerer.Seen().size(), 1u);
        QCOMPARE(answerer.Seen()[0].Text, kQuestion);
        QStringList buttons = answerer.Seen()[0].Buttons;
        // The order of a message box's buttons depends on the platform, so both lists are sorted
        // before they are compared.
        buttons.sort();
        QStringList expected{QStringLiteral("保存(&S)"), QStringLiteral("放弃(&D)"), QStringLiteral("取消")};
        expected.sort();
        QCOMPARE(buttons, expected);
        // The window is still there to be asked after close(); a cancelled close leaves it on
        // screen.
        QCOMPARE(Window_->Form().isVisible(), !closed);
        QCOMPARE(QString::fromStdString(StoredTitle(0)), stored);
    }

    // Edits typed while a batch runs are asked about before the page shows
    // what the batch wrote.
    void editsTypedDuringABatchAreAskedAboutAtItsEnd() {
        Child<QAction>("CheckAllAction")->trigger();
        Child<QCheckBox>("chkArtist")->setChecked(true);
        Child<QLineEdit>("edtBArtist")->setText(QStringLiteral("Batch"));
        bool typed = false;
        QTimer typist;
        typist.setInterval(0);
        // The lambda refers to the local flag. The flag is declared before the timer and so
        // outlives it.
        connect(&typist, &QTimer::timeout, this, [&] {
            // An interval of 0 fires on every pass of the event loop, including those made while
            // the batch runs inside click(). The visible waiting panel tells that the batch is
            // under way, and the flag limits the typing to one time.
            if (typed || !Child<QWidget>("WaitingPanel")->isVisible()) return;
            typed = true;
            Child<QLineEdit>("edtTitle")->setText(QStringLiteral("Typed meanwhile"));
        });
        TBoxAnswerer answerer(QMessageBox::Discard);
        typist.start();
        Child<QPushButton>("btnBatch")->click();
        typist.stop();
        // Without this check, a batch that never let the timer fire would leave the later checks
        // with no edit to look at.
        QVERIFY(typed);
        QCOMPARE(answerer.Seen().size(), 1u);
        QCOMPARE(answerer.Seen()[0].Text, kQuestion);
        // After Discard the page is loaded again from the file: the batch's artist appears, and
        // the title typed meanwhile gives way to "Title 0".
        QCOMPARE(Child<QLineEdit>("edtArtist")->text(), QStringLiteral("Batch"));
        QCOMPARE(Child<QLineEdit>("edtTitle")->text(), QStringLiteral("Title 0"));
        QVERIFY(!UpdateMarked());
        QCOMPARE(StoredTitle(0), std::string("Title 0"));
    }

    // A save that fails is reported, and the edits stay where they are.
    void aFailedSaveStays() {
        TypeTitle(QStringLiteral("Typed"));
        // With the file gone, the save that the answer asks for cannot succeed.
        QVERIFY(QFile::remove(Paths_[0]));
        TBoxAnswerer answerer(QMessageBox::Save);
        Window_->FocusRow(1);
        QApplication::processEvents();
        // The first box is the question, answered with Save; the second reports the failure. If a
        // box has no Save button, the answerer presses its default button, so the report is closed
        // too.
        QCOMPARE(answerer.Seen().size(), 2u);
        QCOMPARE(answerer.Seen()[1].Icon, QMessageBox::Critical);
        QVERIFY(answerer.Seen()[1].Text.contains(Paths_[0]));
        // The failed save also calls off the move to row 1, so the typed title stays in view
        // beside the file it belongs to.
        QCOMPARE(FocusedRow(), 0);
        QCOMPARE(Child<QLineEdit>("edtTitle")->text(), QStringLiteral("Typed"));
        QVERIFY(UpdateMarked());
    }
};

QTEST_MAIN(UnsavedEditsTest)
#include "UnsavedEditsTest.moc"
