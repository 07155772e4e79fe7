// The batch shows its plan before it writes: a tick left on a sub-page not
// in view marks that page's caption and stands in the plan with its value,
// the ID3v1 values as the files will hold them; the checked files the filter
// hides are named and can be left out; a batch with nothing ticked says so.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/main/MainFrm.h"
#include "ui/pages/CoverBatchPage.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace varnel::ui;
using varnel::tags::TMp3;
using varnel::ui::test::Child;
using varnel::ui::test::ReadBytes;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::TDialogAnswerer;
using varnel::ui::test::TV1;
using varnel::ui::test::TWindow;

// Checks what the batch button shows and writes, using a fresh window with three checked songs for
// each test. A test ticks fields through the widgets, installs an answerer for the plan dialog,
// and clicks the button. The answerer's callback copies the dialog's contents while it is open,
// and the files are read back afterwards. Answerers must exist before the click, because the
// dialog appears during it.
class BatchPlanTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindow> Window_;
    // In the order apple, banana, cherry; the tests pick files by these indexes.
    QStringList Paths_;

    // The plan's table, row by row, its columns joined by "|".
    static QStringList PlanRows(QDialog& dialog) {
        auto* table = Child<QTableWidget>(dialog, "tblBatchPlan");
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            // The item is used without a null check, so the plan has to fill every cell, even one
            // with no text.
            for (int column = 0; column < table->columnCount(); ++column) cells << table->item(row, column)->text();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    QString TabText(int index) const { return Window_->Get<QTabWidget>("BatchPages")->tabText(index); }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    // Qt Test calls this before each test function, so ticks, filter text and written tags do not
    // carry over from one test to the next.
    void init() {
        Window_ = std::make_unique<TWindow>();
        Paths_.clear();
        for (const char* name : {"apple", "banana", "cherry"})
            Paths_ << Window_->Song(QString::fromLatin1(name) + QStringLiteral(".mp3"), 20, TV1{name, "Artist"},
                                    {{"TIT2", name}, {"TALB", "Own album"}});
        Window_->Add(Paths_);
        Window_->Get<QTabWidget>("MainPages")->setCurrentIndex(2);
        Window_->Get<QAction>("CheckAllAction")->trigger();
    }
    // Runs after a failed test too, since a failing QVERIFY or QCOMPARE only returns from the test
    // function.
    void cleanup() { Window_.reset(); }

    void aTickOnAnUnseenPageIsMarkedAndPlannedBeforeItIsWritten() {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString png = Window_->PathOf(QStringLiteral("cover.png"));
        QVERIFY(image.save(png, "PNG"));
        // Choosing the image is enough to mark the cover tab; no check box is set for it here.
        Window_->Get<TCoverBatchPage>("BCoverPage")->ChooseImage(png);
        QCOMPARE(TabText(5), QStringLiteral("封面(&A) ●"));
        QCOMPARE(TabText(0), QStringLiteral("常规信息(&G)"));
        Window_->Get<QCheckBox>("chkAlbum2")->setChecked(true);
        Window_->Get<QLineEdit>("edtBAlbum2")->setText(QStringLiteral("专辑甲"));
        QCOMPARE(TabText(0), QStringLiteral("常规信息(&G) ●"));
        Window_->Get<QCheckBox>("chkTitle")->setChecked(true);
        Window_->Get<QLineEdit>("edtBTitle")->setText(QStringLiteral("Hello 사랑😀"));
        varnel::ui::test::SaveShot(*Window_->Get<QWidget>("UltraTagEditorPage"), QStringLiteral("batch-page-marks"));

        // The ID3v1 title shows one question mark for each character it cannot hold: two Hangul
        // syllables and one emoji give three, although the emoji takes two UTF-16 units in the
        // QString.
        const QStringList expected = {QStringLiteral("ID3v1|歌名|Hello ???"), QStringLiteral("ID3v2|专辑|专辑甲"),
                                      QStringLiteral("ID3v2|封面|写入封面：") + png};
        std::vector<std::string> before;
        for (const QString& path : Paths_) before.push_back(ReadBytes(path));
        {
            QStringList seen;
            QString summary;
            // Kept in an inner scope so that this cancelling answerer is gone before the accepting
            // one for the same dialog is made.
            const TDialogAnswerer cancel("BatchPlanDialog", false, [&](QDialog& dialog) {
                seen = PlanRows(dialog);
                summary = Child<QLabel>(dialog, "lblBatchSummary")->text();
                varnel::ui::test::SaveShot(dialog, QStringLiteral("batch-plan"));
            });
            Window_->Get<QPushButton>("btnBatch")->click();
            QCOMPARE(cancel.Seen(), 1);
            QCOMPARE(seen, expected);
            QCOMPARE(summary, QStringLiteral("将写入 3 个文件。按“确定”写入以下内容："));
        }
        // Compared byte for byte, so even a rewrite that left the tags equal would show up after a
        // cancelled plan.
        for (int i = 0; i < Paths_.size(); ++i) QVERIFY(ReadBytes(Paths_[i]) == before[static_cast<std::size_t>(i)]);

        const TDialogAnswerer accept("BatchPlanDialog");
        const TBoxAnswerer boxes;  // the note on the ID3v1 values cut
        // Nothing is ticked again: the fields and values set before the cancelled plan must still
        // be in force.
        Window_->Get<QPushButton>("btnBatch")->click();
        QCOMPARE(accept.Seen(), 1);
        for (const QString& path : Paths_) {
            const TMp3 written(path.toStdString());
            QCOMPARE(QString::fromStdString(written.Album2()), QStringLiteral("专辑甲"));
            QCOMPARE(QString::fromStdString(written.Title()), QStringLiteral("Hello ???"));
            QCOMPARE(varnel::tags::ReadPictures(path.toStdString()).size(), std::size_t{1});
        }
    }

    void theHiddenCheckedFilesAreNamedAndCanBeLeftOut() {
        // The filter leaves only cherry.mp3 in view, while all three files stay checked from
        // init().
        Window_->Filter()->setText(QStringLiteral("cherry"));
        Window_->Get<QCheckBox>("chkArtist2")->setChecked(true);
        Window_->Get<QLineEdit>("edtBArtist2")->setText(QStringLiteral("歌手乙"));
        QStringList hidden;
        const TDialogAnswerer accept("BatchPlanDialog", true, [&](QDialog& dialog) {
            auto* files = Child<QListWidget>(dialog, "lstHiddenFiles");
            for (int i = 0; i < files->count(); ++i) hidden << files->item(i)->text();
            // Ticked while the dialog is open, before it is accepted, so it narrows this run to
            // the one file in view.
            Child<QCheckBox>(dialog, "chkShownOnly")->setChecked(true);
            varnel::ui::test::SaveShot(dialog, QStringLiteral("batch-plan-hidden"));
        });
        Window_->Get<QPushButton>("btnBatch")->click();
        QCOMPARE(hidden, (QStringList{QStringLiteral("apple.mp3"), QStringLiteral("banana.mp3")}));
        QCOMPARE(QString::fromStdString(TMp3(Paths_[2].toStdString()).Artist2()), QStringLiteral("歌手乙"));
        // init() writes only title and album frames, so an empty ID3v2 artist shows that these
        // files were left out.
        for (const int i : {0, 1}) QVERIFY(TMp3(Paths_[i].toStdString()).Artist2().empty());
        // The hidden files keep their checks for the next command.
        QCOMPARE(Window_->Form().CheckedCount(), 3);
    }

    void aBatchWithNothingTickedSaysSo() {
        // Installed although no plan is expected, so that its count of 0 proves none was opened.
        const TDialogAnswerer plans("BatchPlanDialog");
        const TBoxAnswerer boxes;
        Window_->Get<QPushButton>("btnBatch")->click();
        // Polls for the box rather than expecting it as soon as click() returns.
        QTRY_COMPARE(boxes.Seen().size(), std::size_t{1});
        QCOMPARE(boxes.Seen()[0].Text, QStringLiteral("没有勾选要写入的字段"));
        QCOMPARE(plans.Seen(), 0);
    }
};

QTEST_MAIN(BatchPlanTest)
#include "BatchPlanTest.moc"
