// The list model under QAbstractItemModelTester while the window adds,
// removes and clears rows, checks them, updates one file, batch-edits and
// renames: each signal the model sends must agree with what it reports
// before and after, or the view shows stale or missing rows.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/main/MainFrm.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include <memory>
#include <string>

using namespace varnel::ui;
using namespace varnel::ui::test;

class ListModelTest : public QObject {
    Q_OBJECT

    // Every batch's plan is confirmed as shown.
    const varnel::ui::test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};

private:
    std::unique_ptr<TWindow> Window_;
    std::unique_ptr<QAbstractItemModelTester> Tester_;
    std::unique_ptr<TBoxAnswerer> Boxes_;  // a command's message must not stop the test
    QStringList Paths_;

    template <class T>
    T* Child(const char* name) {
        return Window_->Get<T>(name);
    }
    void Trigger(const char* action) {
        Child<QAction>(action)->trigger();
        QApplication::processEvents();
    }

private slots:
    void initTestCase() { IsolateSettings(); }

    // Files with both tags, with only an ID3v2 tag (its values stand in for
    // the empty ID3v1 cells) and with none.
    void init() {
        Window_ = std::make_unique<TWindow>();
        const QDir folder = Window_->Folder();
        Paths_.clear();
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            Paths_ << WriteMp3(folder, QStringLiteral("both%1.mp3").arg(i), 20,
                               TV1{"Title " + n, "Artist " + n, "Album", "2001", "", 0}, {{"TIT2", "Two " + n}});
        }
        Paths_ << WriteMp3(folder, QStringLiteral("v2only.mp3"), 20, std::nullopt,
                           {{"TIT2", "Only two"}, {"TPE1", "Its artist"}});
        Paths_ << WriteMp3(folder, QStringLiteral("plain.mp3"), 20);
        Tester_ = std::make_unique<QAbstractItemModelTester>(Window_->Model(),
                                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        Boxes_ = std::make_unique<TBoxAnswerer>();
    }

    void cleanup() {
        Boxes_.reset();
        Tester_.reset();
        Window_.reset();
    }

    void addingRemovingAndClearing() {
        Window_->Add(Paths_.mid(0, 1));
        QCOMPARE(Window_->Model()->rowCount(), 1);
        Window_->Add(Paths_);  // the first one again is passed over
        QCOMPARE(Window_->Model()->rowCount(), 4);
        QCOMPARE(Window_->Cell(2, 1), QStringLiteral("Only two"));

        Window_->FocusRow(1);
        Trigger("RemoveFileAction");
        QCOMPARE(Window_->Model()->rowCount(), 3);
        QCOMPARE(Window_->Cell(1, 4), Paths_[2]);
        Window_->FocusRow(2);
        Trigger("RemoveFileAction");  // the last row: the focus moves up
        QCOMPARE(Window_->Model()->rowCount(), 2);
        QCOMPARE(Window_->List()->currentIndex().row(), 1);

        Trigger("ClearListAction");
        QCOMPARE(Window_->Model()->rowCount(), 0);
        Trigger("ClearListAction");
        Trigger("RemoveFileAction");
        QCOMPARE(Window_->Model()->rowCount(), 0);

        Window_->Form().AddDir(Window_->Folder().path());
        QCOMPARE(Window_->Model()->rowCount(), 4);
    }

    void checking() {
        Window_->Add(Paths_);
        Window_->ClickCheckStrip(2);
        QCOMPARE(Window_->Model()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        Trigger("CheckInvertAction");
        QCOMPARE(Window_->Form().CheckedCount(), 3);
        Trigger("CheckAllAction");
        QCOMPARE(Window_->Form().CheckedCount(), 4);
        Trigger("CheckCancelAction");
        QCOMPARE(Window_->Form().CheckedCount(), 0);
        Trigger("ClearListAction");
        Trigger("CheckAllAction");  // on no rows
        QCOMPARE(Window_->Form().CheckedCount(), 0);
    }

    void updatingOneFile() {
        Window_->Add(Paths_);
        Child<QTabWidget>("MainPages")->setCurrentIndex(1);
        Window_->FocusRow(0);
        Child<QLineEdit>("edtTitle")->setText(QStringLiteral("New title"));
        Child<QLineEdit>("edtTitle")->setModified(true);
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(Window_->Cell(0, 1), QStringLiteral("New title"));

        // An ID3v2 value that stands in for an empty ID3v1 cell follows its tag.
        Window_->FocusRow(2);
        Child<QLineEdit>("edtTitle2")->setText(QStringLiteral("Renamed two"));
        Child<QLineEdit>("edtTitle2")->setModified(true);
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(Window_->Cell(2, 1), QStringLiteral("Renamed two"));
        Child<QCheckBox>("chkID3v2")->setChecked(false);
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(Window_->Cell(2, 1), QString());
    }

    void batchRefreshesTheCheckedRows() {
        Window_->Add(Paths_);
        for (const int row : {0, 2, 3}) Window_->ClickCheckStrip(row);
        Child<QTabWidget>("MainPages")->setCurrentIndex(2);
        Child<QCheckBox>("chkArtist")->setChecked(true);
        Child<QLineEdit>("edtBArtist")->setText(QStringLiteral("歌手甲"));
        QApplication::processEvents();
        Child<QPushButton>("btnBatch")->click();
        for (const int row : {0, 2, 3}) QCOMPARE(Window_->Cell(row, 2), QStringLiteral("歌手甲"));
        QCOMPARE(Window_->Cell(1, 2), QStringLiteral("Artist 1"));
    }

    void renameChangesThePathCells() {
        Window_->Add(Paths_);
        Window_->ClickCheckStrip(0);
        Child<QTabWidget>("MainPages")->setCurrentIndex(0);
        Child<QComboBox>("cbbFileNameMask")->setEditText(QStringLiteral("%1 - %2"));
        const TDialogAnswerer plan("RenamePlanDialog");
        Child<QPushButton>("btnRename")->click();
        QCOMPARE(Window_->Cell(0, 4), Window_->Folder().filePath(QStringLiteral("Artist 0 - Title 0.mp3")));
    }

    // A sort and a filter are layout changes; while a filter is on, adding
    // and removing rows are too, and changes of hidden rows reach no view row.
    void sortingAndFiltering() {
        Window_->Add(Paths_.mid(0, 3));
        emit Window_->List()->header()->sectionClicked(1);  // "Only two", "Title 0", "Title 1"
        QCOMPARE(Window_->Cell(0, 1), QStringLiteral("Only two"));
        Window_->FocusRow(2);
        auto* field = Child<QLineEdit>("edtFilter");
        field->setText(QStringLiteral("title"));
        QCOMPARE(Window_->Model()->rowCount(), 2);
        QCOMPARE(Window_->List()->currentIndex().row(), 1);
        Window_->Add(Paths_);  // plain.mp3 holds no "title": it comes in hidden
        QCOMPARE(Window_->Model()->rowCount(), 2);
        field->setText(QStringLiteral("plain"));
        QCOMPARE(Window_->Model()->rowCount(), 1);
        Trigger("CheckAllAction");
        QCOMPARE(Window_->Form().CheckedCount(), 1);
        Window_->FocusRow(0);
        Trigger("RemoveFileAction");
        QCOMPARE(Window_->Model()->rowCount(), 0);
        field->clear();
        QCOMPARE(Window_->Model()->rowCount(), 3);
        QCOMPARE(Window_->Form().CheckedCount(), 0);
        emit Window_->List()->header()->sectionClicked(1);
        QCOMPARE(Window_->Cell(0, 1), QStringLiteral("Title 1"));
        emit Window_->List()->header()->sectionClicked(1);
        QCOMPARE(Window_->Cell(0, 1), QStringLiteral("Title 0"));
    }
};

QTEST_MAIN(ListModelTest)
#include "ListModelTest.moc"
