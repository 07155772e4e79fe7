// The list model under QAbstractItemModelTester while the window adds,
// removes and clears rows, checks them, updates one file, batch-edits and
// renames: each signal the model sends must agree with what it reports
// before and after, or the view shows stale or missing rows.

#include "UiTestSupport.h"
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
    std::unique_ptr<QTemporaryDir> Folder_;
    std::unique_ptr<TMainForm> Form_;
    std::unique_ptr<QAbstractItemModelTester> Tester_;
    std::unique_ptr<TBoxAnswerer> Boxes_;  // a command's message must not stop the test
    QStringList Paths_;

    template <class T>
    T* Child(const char* name) {
        return test::Child<T>(*Form_, name);
    }
    QTreeView* List() { return Child<QTreeView>("Mp3List"); }
    QAbstractItemModel* Model() { return List()->model(); }
    QString Cell(int row, int column) { return Model()->index(row, column).data().toString(); }
    void Focus(int row) {
        List()->setCurrentIndex(Model()->index(row, 1));
        QApplication::processEvents();
    }
    void ClickCheckStrip(int row) {
        const QRect cell = List()->visualRect(Model()->index(row, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, QPoint(4, cell.center().y()));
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
        Folder_ = std::make_unique<QTemporaryDir>();
        const QDir folder(Folder_->path());
        Paths_.clear();
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            Paths_ << WriteMp3(folder, QStringLiteral("both%1.mp3").arg(i), 20,
                               TV1{"Title " + n, "Artist " + n, "Album", "2001", "", 0}, {{"TIT2", "Two " + n}});
        }
        Paths_ << WriteMp3(folder, QStringLiteral("v2only.mp3"), 20, std::nullopt,
                           {{"TIT2", "Only two"}, {"TPE1", "Its artist"}});
        Paths_ << WriteMp3(folder, QStringLiteral("plain.mp3"), 20);
        Form_ = std::make_unique<TMainForm>();
        Form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form_.get()));
        Tester_ =
            std::make_unique<QAbstractItemModelTester>(Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Boxes_ = std::make_unique<TBoxAnswerer>();
    }

    void cleanup() {
        Boxes_.reset();
        Tester_.reset();
        Form_.reset();
        Folder_.reset();
    }

    void addingRemovingAndClearing() {
        Form_->AddFiles(Paths_.mid(0, 1));
        QCOMPARE(Model()->rowCount(), 1);
        Form_->AddFiles(Paths_);  // the first one again is passed over
        QCOMPARE(Model()->rowCount(), 4);
        QCOMPARE(Cell(2, 1), QStringLiteral("Only two"));

        Focus(1);
        Trigger("RemoveFileAction");
        QCOMPARE(Model()->rowCount(), 3);
        QCOMPARE(Cell(1, 4), Paths_[2]);
        Focus(2);
        Trigger("RemoveFileAction");  // the last row: the focus moves up
        QCOMPARE(Model()->rowCount(), 2);
        QCOMPARE(List()->currentIndex().row(), 1);

        Trigger("ClearListAction");
        QCOMPARE(Model()->rowCount(), 0);
        Trigger("ClearListAction");
        Trigger("RemoveFileAction");
        QCOMPARE(Model()->rowCount(), 0);

        Form_->AddDir(Folder_->path());
        QCOMPARE(Model()->rowCount(), 4);
    }

    void checking() {
        Form_->AddFiles(Paths_);
        ClickCheckStrip(2);
        QCOMPARE(Model()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        Trigger("CheckInvertAction");
        QCOMPARE(Form_->CheckedCount(), 3);
        Trigger("CheckAllAction");
        QCOMPARE(Form_->CheckedCount(), 4);
        Trigger("CheckCancelAction");
        QCOMPARE(Form_->CheckedCount(), 0);
        Trigger("ClearListAction");
        Trigger("CheckAllAction");  // on no rows
        QCOMPARE(Form_->CheckedCount(), 0);
    }

    void updatingOneFile() {
        Form_->AddFiles(Paths_);
        Child<QTabWidget>("MainPages")->setCurrentIndex(1);
        Focus(0);
        Child<QLineEdit>("edtTitle")->setText(QStringLiteral("New title"));
        Child<QLineEdit>("edtTitle")->setModified(true);
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(Cell(0, 1), QStringLiteral("New title"));

        // An ID3v2 value that stands in for an empty ID3v1 cell follows its tag.
        Focus(2);
        Child<QLineEdit>("edtTitle2")->setText(QStringLiteral("Renamed two"));
        Child<QLineEdit>("edtTitle2")->setModified(true);
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(Cell(2, 1), QStringLiteral("Renamed two"));
        Child<QCheckBox>("chkID3v2")->setChecked(false);
        Child<QPushButton>("btnUpdate")->click();
        QCOMPARE(Cell(2, 1), QString());
    }

    void batchRefreshesTheCheckedRows() {
        Form_->AddFiles(Paths_);
        for (const int row : {0, 2, 3}) ClickCheckStrip(row);
        Child<QTabWidget>("MainPages")->setCurrentIndex(2);
        Child<QCheckBox>("chkArtist")->setChecked(true);
        Child<QLineEdit>("edtBArtist")->setText(QStringLiteral("歌手甲"));
        QApplication::processEvents();
        Child<QPushButton>("btnBatch")->click();
        for (const int row : {0, 2, 3}) QCOMPARE(Cell(row, 2), QStringLiteral("歌手甲"));
        QCOMPARE(Cell(1, 2), QStringLiteral("Artist 1"));
    }

    void renameChangesThePathCells() {
        Form_->AddFiles(Paths_);
        ClickCheckStrip(0);
        Child<QTabWidget>("MainPages")->setCurrentIndex(0);
        Child<QComboBox>("cbbFileNameMask")->setEditText(QStringLiteral("%1 - %2"));
        const TDialogAnswerer plan("RenamePlanDialog");
        Child<QPushButton>("btnRename")->click();
        QCOMPARE(Cell(0, 4), QDir(Folder_->path()).filePath(QStringLiteral("Artist 0 - Title 0.mp3")));
    }

    // A sort and a filter are layout changes; while a filter is on, adding
    // and removing rows are too, and changes of hidden rows reach no view row.
    void sortingAndFiltering() {
        Form_->AddFiles(Paths_.mid(0, 3));
        emit List()->header()->sectionClicked(1);  // "Only two", "Title 0", "Title 1"
        QCOMPARE(Cell(0, 1), QStringLiteral("Only two"));
        Focus(2);
        auto* field = Child<QLineEdit>("edtFilter");
        field->setText(QStringLiteral("title"));
        QCOMPARE(Model()->rowCount(), 2);
        QCOMPARE(List()->currentIndex().row(), 1);
        Form_->AddFiles(Paths_);  // plain.mp3 holds no "title": it comes in hidden
        QCOMPARE(Model()->rowCount(), 2);
        field->setText(QStringLiteral("plain"));
        QCOMPARE(Model()->rowCount(), 1);
        Trigger("CheckAllAction");
        QCOMPARE(Form_->CheckedCount(), 1);
        Focus(0);
        Trigger("RemoveFileAction");
        QCOMPARE(Model()->rowCount(), 0);
        field->clear();
        QCOMPARE(Model()->rowCount(), 3);
        QCOMPARE(Form_->CheckedCount(), 0);
        emit List()->header()->sectionClicked(1);
        QCOMPARE(Cell(0, 1), QStringLiteral("Title 1"));
        emit List()->header()->sectionClicked(1);
        QCOMPARE(Cell(0, 1), QStringLiteral("Title 0"));
    }
};

QTEST_MAIN(ListModelTest)
#include "ListModelTest.moc"
