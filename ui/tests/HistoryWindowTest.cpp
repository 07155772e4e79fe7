// 编辑 → 撤销, 重做 and 历史记录…: a batch put back byte for byte and written
// again, from the menu and from the dialog.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/dialogs/HistoryDialog.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include <vector>

using namespace varnel::ui;
using namespace varnel::ui::test;

// Compares the raw bytes of three songs before a batch, after it, after undo and after redo. init
// makes the songs and keeps their bytes, Batch drives the batch page and returns what it left on
// disk, and the tests hold later reads against these two snapshots. The window, its songs and the
// box answerer are made anew for each test, while the answerer of the batch plan lives as long as
// the test object.
class HistoryWindowTest : public QObject {
    Q_OBJECT

private:
    // Every batch's plan is confirmed as shown.
    const test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};
    std::unique_ptr<TWindow> Window_;
    std::unique_ptr<TBoxAnswerer> Boxes_;
    QStringList Paths_;
    // In the order of Paths_, as Files() returns them, so that comparing two vectors compares file
    // with file.
    std::vector<std::string> Before_;

    // Hides the free test::Child inside this class, which is why lookups in a dialog spell out
    // test::.
    template <class T>
    T* Child(const char* name) {
        return Window_->Get<T>(name);
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> bytes;
        for (const QString& path : Paths_) bytes.push_back(ReadBytes(path));
        return bytes;
    }
    // A batch that writes the album and the year of every file.
    std::vector<std::string> Batch() {
        Child<QTabWidget>("MainPages")->setCurrentIndex(2);
        Child<QCheckBox>("chkAlbum2")->setChecked(true);
        Child<QLineEdit>("edtBAlbum2")->setText(QStringLiteral("新专辑"));
        Child<QCheckBox>("chkYear2")->setChecked(true);
        Child<QLineEdit>("edtBYear2")->setText(QStringLiteral("2001"));
        // The files are read as soon as click() returns, so the batch, its plan confirmed by
        // BatchPlans_, has to be finished by then.
        Child<QPushButton>("btnBatch")->click();
        return Files();
    }

private slots:
    void initTestCase() { IsolateSettings(); }

    void init() {
        // Each test starts from an empty history.
        varnel::core::THistoryStore store;
        store.Clear();
        // The dialog test lowers the limit to 512, and that outlives its window; the same test
        // expects to find 1024.
        store.SetLimit(varnel::core::kDefaultHistoryLimit);
        Window_ = std::make_unique<TWindow>();
        Paths_.clear();
        // The songs have an old album but no year, so the batch has one value to replace and one
        // to add, and undo must reverse both.
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            Paths_ << Window_->Song(QString::fromUtf8(name), 10, TV1{"歌", "王菲", "", "", "", 0},
                                    {{"TIT2", name}, {"TALB", "旧专辑"}});
        Before_ = Files();
        Boxes_ = std::make_unique<TBoxAnswerer>();
        Window_->Add(Paths_);
        Child<QAction>("CheckAllAction")->trigger();
    }

    void cleanup() {
        Boxes_.reset();
        Window_.reset();
    }

    void undoAndRedoFromTheMenuPutBackEveryByte() {
        const std::vector<std::string> after = Batch();
        // Without this, a batch that wrote nothing would let the undo check below pass.
        QVERIFY(after != Before_);
        QCOMPARE(Child<QAction>("UndoAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(Child<QAction>("RedoAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
        Child<QAction>("UndoAction")->trigger();
        QVERIFY(Files() == Before_);
        QVERIFY(Boxes_->Seen().empty());
        Child<QAction>("RedoAction")->trigger();
        QVERIFY(Files() == after);
        // Nothing left to redo: said so, nothing written.
        Child<QAction>("RedoAction")->trigger();
        QVERIFY(Files() == after);
        // No box had come up after the undo, so a count of one also shows that the redo that
        // worked was silent.
        QCOMPARE(Boxes_->Seen().size(), std::size_t{1});
        QCOMPARE(Boxes_->Seen().back().Text, QStringLiteral("没有可以重做的操作"));
    }

    void theDialogListsTheCommandsAndUndoesTheChosenOne() {
        const std::vector<std::string> after = Batch();
        QStringList row;
        // Runs while the dialog is open, within trigger() below. A failed check in here returns
        // from the lambda only, and the test function goes on.
        const TDialogAnswerer answer("HistoryDialog", true, [&](QDialog& dialog) {
            auto* table = test::Child<QTableWidget>(dialog, "tblHistory");
            QCOMPARE(table->rowCount(), 1);
            // Read before the undo, so the last text is still 已完成; column 0 is left out.
            for (int column = 1; column < 4; ++column) row << table->item(0, column)->text();
            SaveShot(dialog, QStringLiteral("history-dialog-done"));
            test::Child<QPushButton>(dialog, "btnHistoryUndo")->click();
            QVERIFY(Files() == Before_);
            QCOMPARE(table->item(0, 3)->text(), QStringLiteral("已撤销"));
            QVERIFY(!test::Child<QPushButton>(dialog, "btnHistoryUndo")->isEnabled());
            QVERIFY(test::Child<QPushButton>(dialog, "btnHistoryRedo")->isEnabled());
            // Still one record: undo marks the command and does not remove it.
            QVERIFY(test::Child<QLabel>(dialog, "lblHistorySize")->text().startsWith(QStringLiteral("共 1 条记录")));
            // The size it may take, kept for the next store of the folder.
            auto* limit = test::Child<QSpinBox>(dialog, "spnHistoryLimit");
            QCOMPARE(limit->value(), 1024);
            limit->setValue(512);
            // setValue() alone does not emit editingFinished, so the end of typing is signalled by
            // hand.
            emit limit->editingFinished();
            // The box counts in units of 2^20 bytes: 512 becomes 536870912. A new store is asked,
            // so the limit must have been kept outside the dialog.
            QCOMPARE(varnel::core::THistoryStore().Limit(), std::uint64_t{512} << 20);
            QVERIFY(test::Child<QLabel>(dialog, "lblHistorySize")->text().contains(QStringLiteral("上限 512.0 MB")));
            SaveShot(dialog, QStringLiteral("history-dialog-undone"));
        });
        Child<QAction>("HistoryAction")->trigger();
        QCOMPARE(answer.Seen(), 1);
        QCOMPARE(row,
                 (QStringList{QStringLiteral("批处理：专辑、年代"), QStringLiteral("3"), QStringLiteral("已完成")}));
        // Undone in the dialog, redone from the menu: both work on the same history.
        Child<QAction>("RedoAction")->trigger();
        QVERIFY(Files() == after);
    }
};

QTEST_MAIN(HistoryWindowTest)
#include "HistoryWindowTest.moc"
