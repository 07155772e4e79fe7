// The rename shows its plan before it runs, and the last run can be undone
// from the 编辑 menu.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>

#include <unistd.h>

using namespace varnel::ui;
using namespace varnel::ui::test;

class RenamePlanTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TWindow> Window_;
    std::unique_ptr<TBoxAnswerer> Boxes_;
    // Indexed like the rows of the list: Paths_[1] is b.mp3, the original path of row 1.
    QStringList Paths_;

    template <class T>
    T* Child(const char* name) {
        return Window_->Get<T>(name);
    }
    QString Cell(int row) { return Window_->Model()->index(row, 4).data().toString(); }
    QString InFolder(const char* name) const { return Window_->Folder().filePath(QString::fromUtf8(name)); }

    // Opens the plan (by `open`; by default the rename with mask "%2" over
    // every row) and gives the dialog's table as old name, new name, status.
    QList<QStringList> ShowPlan(bool accept, const QString& shot = {}, const std::function<void()>& open = {}) {
        QList<QStringList> rows;
        const TDialogAnswerer answer("RenamePlanDialog", accept, [&](QDialog& dialog) {
            auto* table = test::Child<QTableWidget>(dialog, "tblRenamePlan");
            for (int row = 0; row < table->rowCount(); ++row)
                rows << QStringList{table->item(row, 0)->text(), table->item(row, 1)->text(),
                                    table->item(row, 2)->text()};
            if (!shot.isEmpty()) SaveShot(dialog, shot);
        });
        if (open)
            open();
        else
            Child<QPushButton>("btnRename")->click();
        if (answer.Seen() != 1) qWarning("the plan dialog was not shown");
        return rows;
    }

private slots:
    void initTestCase() { IsolateSettings(); }

    void init() {
        Window_ = std::make_unique<TWindow>();
        const QDir folder = Window_->Folder();
        Paths_.clear();
        Paths_ << WriteMp3(folder, QStringLiteral("a.mp3"), 10, TV1{"春天海洋", "王菲", "", "", "", 0});
        Paths_ << WriteMp3(folder, QStringLiteral("b.mp3"), 10, TV1{"春天海洋", "王菲", "", "", "", 0});
        Paths_ << WriteMp3(folder, QStringLiteral("Same.mp3"), 10, TV1{"Same", "", "", "", "", 0});
        Paths_ << WriteMp3(folder, QStringLiteral("empty.mp3"), 10, TV1{});
        Boxes_ = std::make_unique<TBoxAnswerer>();
        Window_->Add(Paths_);
        Child<QAction>("CheckAllAction")->trigger();
        Child<QTabWidget>("MainPages")->setCurrentIndex(0);
        Child<QComboBox>("cbbFileNameMask")->setEditText(QStringLiteral("%2"));
    }

    void cleanup() {
        Boxes_.reset();
        Window_.reset();
    }

    void thePlanListsEveryFileAndCancelRenamesNothing() {
        const QList<QStringList> rows = ShowPlan(false, QStringLiteral("rename-plan"));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], (QStringList{"a.mp3", "春天海洋.mp3", "重命名"}));
        // The first row takes the plain name, so the second, wanting the same, gets "(1)".
        QCOMPARE(rows[1], (QStringList{"b.mp3", "春天海洋(1).mp3", "编号（重名）"}));
        // A row that will not be renamed has an empty new name, and its status says why.
        QCOMPARE(rows[2], (QStringList{"Same.mp3", "", "不变"}));
        QCOMPARE(rows[3], (QStringList{"empty.mp3", "", "不重命名：标签为空，未重命名"}));
        for (int row = 0; row < 4; ++row) QCOMPARE(Cell(row), Paths_[row]);
        for (const QString& path : Paths_) QVERIFY(QFileInfo::exists(path));
        QVERIFY(Boxes_->Seen().empty());
    }

    void okRunsThePlanAndUndoRestoresTheNames() {
        ShowPlan(true);
        QCOMPARE(Cell(0), InFolder("春天海洋.mp3"));
        QCOMPARE(Cell(1), InFolder("春天海洋(1).mp3"));
        QCOMPARE(Cell(2), Paths_[2]);
        QVERIFY(QFileInfo::exists(InFolder("春天海洋(1).mp3")));
        QCOMPARE(Boxes_->Seen().size(), 1u);  // the refusal of the empty tags
        QVERIFY(Boxes_->Seen()[0].Text.contains(QStringLiteral("标签为空，未重命名")));

        Child<QAction>("UndoRenameAction")->trigger();
        QCOMPARE(Child<QLabel>("lblOutcome")->text(), QStringLiteral("已恢复 2 个文件的原名"));
        for (int row = 0; row < 4; ++row) QCOMPARE(Cell(row), Paths_[row]);
        for (const QString& path : Paths_) QVERIFY(QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(InFolder("春天海洋.mp3")));

        Child<QAction>("UndoRenameAction")->trigger();  // nothing left to undo
        QCOMPARE(Boxes_->Seen().back().Text, QStringLiteral("没有可以撤销的重命名"));
        QCOMPARE(Boxes_->Seen().back().Icon, QMessageBox::Information);
    }

    // A file changed between the plan and 确定 keeps its name; the others go on.
    void aFileChangedAfterThePlanIsNotRenamed() {
        const TDialogAnswerer answer("RenamePlanDialog", true, [&](QDialog&) {
            WriteMp3(Window_->Folder(), QStringLiteral("a.mp3"), 11, TV1{"other", "", "", "", "", 0});
        });
        Child<QPushButton>("btnRename")->click();
        QCOMPARE(answer.Seen(), 1);
        QCOMPARE(Cell(0), Paths_[0]);
        QCOMPARE(Cell(1), InFolder("春天海洋(1).mp3"));
        QVERIFY(Boxes_->Seen().back().Text.contains(QStringLiteral("文件在列出计划后已改变，未重命名")));
    }

    // A name built from misread text starts unticked and is marked; the
    // checked files the filter hides are marked and can be left out.
    void suspectNamesAndHiddenFilesAreLeftToTheUser() {
        const QString misread =
            WriteMp3(Window_->Folder(), QStringLiteral("m.mp3"), 10, std::nullopt, {{"TIT2", "ÖÜ½ÜÂ×"}});
        Window_->Add({misread});
        Child<QAction>("CheckAllAction")->trigger();
        Child<QLineEdit>("edtFilter")->setText(QStringLiteral("m.mp3"));  // a.mp3, b.mp3 ... hidden
        QStringList statuses;
        QList<Qt::CheckState> ticks;
        const TDialogAnswerer answer("RenamePlanDialog", true, [&](QDialog& dialog) {
            auto* table = test::Child<QTableWidget>(dialog, "tblRenamePlan");
            for (int row = 0; row < table->rowCount(); ++row) {
                statuses << table->item(row, 2)->text();
                ticks << table->item(row, 0)->checkState();
            }
            SaveShot(dialog, QStringLiteral("rename-plan-suspect"));
            table->item(4, 0)->setCheckState(Qt::Checked);  // the user wants it after all
            test::Child<QCheckBox>(dialog, "chkShownOnly")->setChecked(true);
        });
        Child<QPushButton>("btnRename")->click();
        QCOMPARE(answer.Seen(), 1);
        QCOMPARE(statuses.size(), 5);
        QCOMPARE(statuses[0], QStringLiteral("重命名，被筛选隐藏"));
        QCOMPARE(statuses[4], QStringLiteral("疑似乱码（重命名）"));
        QCOMPARE(ticks[0], Qt::Checked);
        QCOMPARE(ticks[4], Qt::Unchecked);
        // Only the shown file, ticked by hand, was renamed.
        QVERIFY(QFileInfo::exists(InFolder("ÖÜ½ÜÂ×.mp3")));
        for (const QString& path : Paths_) QVERIFY(QFileInfo::exists(path));
    }

    // Without a journal nothing is renamed, and the error box says why.
    void noFileIsRenamedWhenTheJournalCannotBeWritten() {
        const QString state = QDir(IsolateSettings().path()).filePath(QStringLiteral("state"));
        QVERIFY(QDir().mkpath(state));
        QVERIFY(QDir(QDir(state).filePath(QStringLiteral("varnel"))).removeRecursively());
        QFile blocker(QDir(state).filePath(QStringLiteral("varnel")));  // where the journal's folder goes
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Boxes_->ShootNext(QStringLiteral("rename-without-journal"));
        ShowPlan(true);
        QVERIFY(blocker.remove());
        for (int row = 0; row < 4; ++row) QCOMPARE(Cell(row), Paths_[row]);
        for (const QString& path : Paths_) QVERIFY(QFileInfo::exists(path));
        QCOMPARE(Boxes_->Seen().size(), 1u);
        QVERIFY(Boxes_->Seen()[0].Text.contains(QStringLiteral("无法写入重命名记录，未重命名任何文件")));
        QCOMPARE(Boxes_->Seen()[0].Icon, QMessageBox::Critical);
    }

    // A GBK name from a Windows archive: the list shows its reading with a
    // mark, and 修复乱码 renames it through the plan, undone by 撤销上次重命名.
    void aNameThatIsNotUtf8IsShownReadAndRepairedThroughThePlan() {
        const QDir folder(InFolder("archive"));
        QVERIFY(QDir().mkpath(folder.path()));
        const std::string gbkPath = folder.filePath(QStringLiteral("x.mp3")).toStdString();
        const std::string legacyPath = folder.path().toStdString() + "/\xD6\xDC\xBD\xDC\xC2\xD7.mp3";  // 周杰伦
        WriteMp3(folder, QStringLiteral("x.mp3"), 10, TV1{"Title", "", "", "", "", 0});
        QCOMPARE(::rename(gbkPath.c_str(), legacyPath.c_str()), 0);
        Window_->Form().AddDir(folder.path());
        QCOMPARE(Window_->Model()->rowCount(), 5);
        const QString shown = folder.filePath(QStringLiteral("周杰伦.mp3"));
        const QModelIndex cell = Window_->Model()->index(4, 4);
        QCOMPARE(cell.data().toString(), shown);
        QVERIFY(!cell.data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(
            cell.data(Qt::ToolTipRole).toString(),
            QStringLiteral("文件名不是 UTF-8 编码，按简体中文 GBK 读作“周杰伦.mp3”。用“修复乱码”可把它改名为 UTF-8"));
        QVERIFY(Window_->Model()->index(0, 4).data(Qt::DecorationRole).isNull());
        Child<QTreeView>("Mp3List")->resizeColumnToContents(4);
        SaveShot(Window_->Form(), QStringLiteral("legacy-file-name-in-list"));

        Child<QAction>("CheckAllAction")->trigger();
        const QList<QStringList> rows = ShowPlan(true, QStringLiteral("fix-text-name-plan"),
                                                 [this] { Child<QAction>("FixTextAction")->trigger(); });
        // The old name as the list shows it, marked; the new one is its UTF-8 spelling.
        QCOMPARE(rows, (QList<QStringList>{
                           {QStringLiteral("周杰伦.mp3"), QStringLiteral("周杰伦.mp3"), QStringLiteral("重命名")}}));
        QCOMPARE(Cell(4), shown);
        QVERIFY(Window_->Model()->index(4, 4).data(Qt::DecorationRole).isNull());
        QVERIFY(QFileInfo::exists(shown));
        QVERIFY(Boxes_->Seen().empty());  // the tags had nothing to repair: no box about them

        Child<QAction>("UndoRenameAction")->trigger();
        QCOMPARE(::access(legacyPath.c_str(), F_OK), 0);
        QVERIFY(!QFileInfo::exists(shown));
        QCOMPARE(Window_->Model()->index(4, 4).data().toString(), shown);
        QVERIFY(!Window_->Model()->index(4, 4).data(Qt::DecorationRole).isNull());
        QCOMPARE(::unlink(legacyPath.c_str()), 0);  // a name that the temporary folder's removal cannot spell
    }
};

QTEST_MAIN(RenamePlanTest)
#include "RenamePlanTest.moc"
