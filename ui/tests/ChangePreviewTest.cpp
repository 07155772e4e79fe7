// The field change commands in the window: the choice of 简繁转换, the
// preview's rows, and that exactly the rows left ticked are written.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "core/Application.h"
#include "ui/dialogs/ChangePreviewDialog.h"
#include "ui/dialogs/ChineseConvertDialog.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

using namespace varnel::ui;
using varnel::tags::TMp3;
using varnel::ui::test::Child;
using varnel::ui::test::TV1;
using varnel::ui::test::TWindow;
using varnel::ui::test::WriteMp3;

namespace {

// Runs `step` on the next modal dialog of type T once it is open.
template <class T>
void WhenOpen(const std::function<void(T&)>& step) {
    // Returns at once and leaves a timer polling every 5 ms, so it has to be called before the
    // click or trigger that opens the dialog. That call then blocks in the dialog's own event
    // loop, where the timer still fires and runs the step.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // The timer pointer and the step are captured by value, because WhenOpen has returned long
    // before the first tick.
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        // The cast gives null when no modal dialog is open and also when the open one is of
        // another type. A wait for the preview can therefore be started while the choice dialog is
        // still up: it skips that dialog and catches the next.
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        // Stopped before the step runs, or a step that processes events would be entered again for
        // the same dialog. The timer is still emitting its signal here, so it is deleted later and
        // not on the spot.
        timer->stop();
        timer->deleteLater();
        step(*dialog);
    });
    timer->start();
}

// The texts of one column from top to bottom, so one comparison checks row count, order and
// content together. Each cell of that column must hold an item, as item() gives null for an unset
// cell.
QStringList Column(const QTableWidget& table, int column) {
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row) texts << table.item(row, column)->text();
    return texts;
}

}  // namespace

// Each window case follows one pattern: focus or check rows, start the waits for the dialogs,
// trigger the command, then read the files back from disk. The command returns after its dialogs
// have closed, so the checks can follow it directly.
class ChangePreviewTest : public QObject {
    Q_OBJECT

    // Every batch's plan is confirmed as shown.
    const varnel::ui::test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};

private:
    // Built anew by init and dropped by cleanup, so checks, focus and filter text of one case
    // don't reach the next.
    std::unique_ptr<TWindow> Window_;
    // The index of a path is also its row in the list: Paths_[1] is row 1. The cases rely on this
    // when they focus or check a row and then read the file.
    QStringList Paths_;

    // Makes the row current and selects it without checking it. Column 1 is used because column 0
    // is the check strip.
    void Focus(int row) {
        Window_->List()->selectionModel()->setCurrentIndex(
            Window_->Model()->index(row, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // A left click on the check strip, as the user checks a row.
    void Check(int row) {
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the view. The height comes from the row's cell, while x is fixed at 4 pixels from the
        // left edge.
        const QRect cell = Window_->List()->visualRect(Window_->Model()->index(row, 0));
        QTest::mouseClick(Window_->List()->viewport(), Qt::LeftButton, {}, QPoint(4, cell.center().y()));
    }

private slots:
    // Runs once before init builds the first window, so that even this window works on the
    // isolated settings.
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    // The three files differ in name alone. Each has three values that a conversion to traditional
    // script changes: the ID3v1 title and the ID3v2 title and artist. The ID3v1 artist and the
    // English album stay the same, so a file gives three preview rows.
    void init() {
        Window_ = std::make_unique<TWindow>();
        QDir folder = Window_->Folder();
        // One test object runs all cases, so without this the second case would start with the
        // first one's paths still in front.
        Paths_.clear();
        for (int i = 0; i < 3; ++i)
            Paths_ << WriteMp3(folder, QStringLiteral("歌曲%1.mp3").arg(i), 12, TV1{"头发", "歌手", "", "", "", 0},
                               {{"TIT2", "头发与发展"}, {"TPE1", "鼠标乐队"}, {"TALB", "English album"}});
        Window_->Add(Paths_);
        // When a check in init fails, QtTest skips the case, so no case runs with rows missing.
        QCOMPARE(Window_->Model()->rowCount(), 3);
    }

    // QtTest calls this after a failed case too, so no window is left over for the next one.
    void cleanup() { Window_.reset(); }

    // No row is checked here, so the command works on the focused file. Three rows are offered and
    // the third is unticked, which leaves two values to be written.
    void previewListsTheFocusedFilesChangesAndWritesOnlyTheTickedOnes() {
        Window_->Get<QTabWidget>("MainPages")->setCurrentIndex(1);
        Focus(1);
        QApplication::processEvents();
        varnel::ui::test::SaveShot(Window_->Form(), QStringLiteral("single-page-change-buttons"));
        // The waits are nested in the order of the dialogs: the step for the choice starts the
        // wait for the preview, and then accepts the choice, which brings the preview up.
        WhenOpen<TChineseConvertDialog>([](TChineseConvertDialog& choice) {
            varnel::ui::test::SaveShot(choice, QStringLiteral("chinese-convert-dialog"));
            choice.cbbChineseTarget->setCurrentIndex(2);  // Taiwan, with its words
            WhenOpen<TChangePreviewDialog>([](TChangePreviewDialog& preview) {
                QTableWidget& table = *preview.Table();
                varnel::ui::test::SaveShot(preview, QStringLiteral("change-preview-dialog"));
                // The ID3v1 artist reads the same in both scripts: no row.
                QCOMPARE(Column(table, 1), (QStringList{QStringLiteral("ID3v1 歌名"), QStringLiteral("ID3v2 歌名"),
                                                        QStringLiteral("ID3v2 歌手")}));
                QCOMPARE(Column(table, 2), (QStringList{QStringLiteral("头发"), QStringLiteral("头发与发展"),
                                                        QStringLiteral("鼠标乐队")}));
                // The target with Taiwan's words replaces vocabulary as well as characters: 鼠标
                // becomes 滑鼠 here, where the plain conversion in the menu case below gives 鼠標.
                QCOMPARE(Column(table, 3), (QStringList{QStringLiteral("頭髮"), QStringLiteral("頭髮與發展"),
                                                        QStringLiteral("滑鼠樂隊")}));
                // The name of the focused file, row 1, shows that the command did not take the
                // first row of the list.
                QCOMPARE(table.item(0, 0)->text(), QStringLiteral("歌曲1.mp3"));
                QCOMPARE(table.item(0, 4)->text(), QStringLiteral("简→繁（台湾用词）"));
                // The tick of a row sits on its item in column 0. Row 2 is the ID3v2 artist, which
                // must therefore keep its old value in the file.
                table.item(2, 0)->setCheckState(Qt::Unchecked);
                preview.accept();
            });
            choice.accept();
        });
        Window_->Get<QPushButton>("btnConvertChinese")->click();
        // Read from disk again, so the checks see what was written and not what the window holds.
        const TMp3 after(Paths_[1].toStdString());
        QCOMPARE(QString::fromStdString(after.Title2()), QStringLiteral("頭髮與發展"));
        QCOMPARE(QString::fromStdString(after.Artist2()), QStringLiteral("鼠标乐队"));
        QCOMPARE(QString::fromStdString(after.Title()), QStringLiteral("頭髮"));
        QCOMPARE(QString::fromStdString(after.Album2()), QStringLiteral("English album"));
        // The single-file page shows what was written; the other files are as they were.
        QCOMPARE(Window_->Get<QLineEdit>("edtTitle2")->text(), QStringLiteral("頭髮與發展"));
        QCOMPARE(QString::fromStdString(TMp3(Paths_[0].toStdString()).Title2()), QStringLiteral("头发与发展"));
    }

    // Two checked files with three changes each give the six rows expected in the preview.
    void cancelledPreviewWritesNothing() {
        Check(0);
        Check(2);
        // Whole files are compared, not tag values: a rewrite that kept the texts but changed the
        // bytes would fail too.
        const std::string before = varnel::ui::test::ReadBytes(Paths_[0]);
        WhenOpen<TChineseConvertDialog>([](TChineseConvertDialog& choice) {
            WhenOpen<TChangePreviewDialog>([](TChangePreviewDialog& preview) {
                QCOMPARE(preview.Table()->rowCount(), 6);
                preview.reject();
            });
            choice.accept();
        });
        Window_->Get<QAction>("ConvertChineseAction")->trigger();
        QCOMPARE(varnel::ui::test::ReadBytes(Paths_[0]), before);
    }

    // Files whose title is GBK bytes in an encoding-0 frame: right here, mojibake elsewhere.
    QStringList WriteLegacyFiles() {
        using namespace varnel::testing;
        // The files are added behind the three from init, so paths[i] is row 3 + i of the list.
        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            const QString path = Window_->Folder().filePath(QStringLiteral("旧%1.mp3").arg(i));
            // The six bytes are 周杰伦 in GBK, two per character, under an encoding byte that
            // declares Latin-1. The artist is plain ASCII and reads the same either way, so a
            // repair has just the title to change.
            WriteBytes(path.toStdString(), Id3v2(3, Frame23("TIT2", Text(0, "\xD6\xDC\xBD\xDC\xC2\xD7")) +
                                                        Frame23("TPE1", Text(0, "Band"))) +
                                               Frames(kPlainFrame, 8));
            paths << path;
        }
        Window_->Add(paths);
        return paths;
    }
    // Searches the raw bytes for the title frame in UTF-16. Reading the title through TMp3 would
    // not tell a repaired file from an untouched one, as both give 周杰伦.
    static bool TitleIsUnicode(const QString& path) {
        return varnel::ui::test::ReadBytes(path).find(varnel::testing::Frame23(
                   "TIT2", varnel::testing::Text(1, varnel::testing::Utf16Le(u"周杰伦")))) != std::string::npos;
    }

    // The source column says in Chinese where each value came from.
    void theSourceColumnSpeaksChinese() {
        // The first of each pair is the source as a change carries it, the second the text the
        // preview must show for it.
        const std::pair<const char*, const char*> cases[] = {
            {"gbk", "GBK"},
            {"gbk read as latin1", "GBK 被误读为 Latin-1"},
            {"utf-8 read as cp1252", "UTF-8 被误读为 Windows-1252"},
            {"t2s", "繁→简"},
            {"s2t", "简→繁"},
        };
        std::vector<varnel::core::TFieldChange> changes;
        for (const auto& [from, unused] : cases) {
            varnel::core::TFieldChange change;
            change.FileName = "/music/a.mp3";
            change.Old = "a";
            change.New = "b";
            change.From = from;
            changes.push_back(change);
        }
        const varnel::core::TTrackList noList;
        // The dialog is built directly from the changes and never opened, as its table is already
        // filled after construction. No window or file takes part, and the track list is empty.
        TChangePreviewDialog preview(QStringLiteral("修复乱码"), changes, noList);
        for (int row = 0; row < static_cast<int>(std::size(cases)); ++row)
            QCOMPARE(preview.Table()->item(row, 4)->text(), QString::fromUtf8(cases[row].second));
    }

    void fixTextButtonRewritesTheFocusedFilesLegacyFrames() {
        const QStringList paths = WriteLegacyFiles();
        Window_->Get<QTabWidget>("MainPages")->setCurrentIndex(1);
        // Row 4 is paths[1], the middle one of the legacy files, so the untouched paths[0] shows
        // that the repair kept to the focused file.
        Focus(4);
        QApplication::processEvents();
        WhenOpen<TChangePreviewDialog>([](TChangePreviewDialog& preview) {
            QTableWidget& table = *preview.Table();
            varnel::ui::test::SaveShot(preview, QStringLiteral("fix-text-preview"));
            QCOMPARE(table.rowCount(), 1);
            // Old and new text are equal because the program already reads the GBK bytes
            // correctly. The change lies in how the title is stored, so the row must appear
            // although its texts don't differ.
            QCOMPARE((QStringList{table.item(0, 1)->text(), table.item(0, 2)->text(), table.item(0, 3)->text(),
                                  table.item(0, 4)->text()}),
                     (QStringList{QStringLiteral("ID3v2 歌名"), QStringLiteral("周杰伦"), QStringLiteral("周杰伦"),
                                  QStringLiteral("GBK")}));
            preview.accept();
        });
        Window_->Get<QPushButton>("btnFixText")->click();
        QVERIFY(TitleIsUnicode(paths[1]));
        QVERIFY(!TitleIsUnicode(paths[0]));
    }

    void batchTickRepairsTheCheckedFilesWithTheOtherEdits() {
        const QStringList paths = WriteLegacyFiles();
        // Rows 3 and 5 are paths[0] and paths[2]. The unchecked paths[1] between them must keep
        // its bytes.
        Check(3);
        Check(5);
        const std::string untouched = varnel::ui::test::ReadBytes(paths[1]);
        Window_->Get<QTabWidget>("MainPages")->setCurrentIndex(2);
        // The repair and a new album are ticked together, so one batch run has to bring both into
        // the same file. No preview is awaited here; the batch's plan dialog is confirmed by
        // BatchPlans_.
        Window_->Get<QCheckBox>("chkBFixText")->setChecked(true);
        Window_->Get<QCheckBox>("chkAlbum2")->setChecked(true);
        Window_->Get<QLineEdit>("edtBAlbum2")->setText(QStringLiteral("专辑"));
        QApplication::processEvents();
        varnel::ui::test::SaveShot(Window_->Form(), QStringLiteral("batch-page-fix-text-tick"));
        Window_->Get<QPushButton>("btnBatch")->click();
        for (const int i : {0, 2}) {
            QVERIFY(TitleIsUnicode(paths[i]));
            const TMp3 after(paths[i].toStdString());
            QCOMPARE(QString::fromStdString(after.Album2()), QStringLiteral("专辑"));
            // The artist has no tick on the batch page, so it must come through the rewrite as it
            // was.
            QCOMPARE(QString::fromStdString(after.Artist2()), QStringLiteral("Band"));
        }
        QCOMPARE(varnel::ui::test::ReadBytes(paths[1]), untouched);
    }

    void menuCommandWritesTheCheckedFilesChosenFields() {
        Check(0);
        Check(2);
        WhenOpen<TChineseConvertDialog>([](TChineseConvertDialog& choice) {
            // Sets all ticks, not just the artist's, so the outcome doesn't depend on which fields
            // start out ticked.
            for (QCheckBox* tick : choice.FieldTicks) tick->setChecked(tick->objectName() == "chkConvertArtist");
            WhenOpen<TChangePreviewDialog>([](TChangePreviewDialog& preview) {
                // One row per checked file: the ID3v1 artist 歌手 is the same in both scripts and
                // adds none.
                QCOMPARE(Column(*preview.Table(), 3),
                         (QStringList{QStringLiteral("鼠標樂隊"), QStringLiteral("鼠標樂隊")}));
                QCOMPARE(Column(*preview.Table(), 0),
                         (QStringList{QStringLiteral("歌曲0.mp3"), QStringLiteral("歌曲2.mp3")}));
                preview.accept();
            });
            choice.accept();
        });
        Window_->Get<QAction>("ConvertChineseAction")->trigger();
        for (const int row : {0, 2}) {
            const TMp3 after(Paths_[row].toStdString());
            QCOMPARE(QString::fromStdString(after.Artist2()), QStringLiteral("鼠標樂隊"));
            QCOMPARE(QString::fromStdString(after.Title2()), QStringLiteral("头发与发展"));
        }
        QCOMPARE(QString::fromStdString(TMp3(Paths_[1].toStdString()).Artist2()), QStringLiteral("鼠标乐队"));
    }

    // A checked file that the filter hides is marked in the preview, and the
    // one tick for the shown files leaves it as it is.
    void theHiddenCheckedFilesAreMarkedAndCanBeLeftOut() {
        // Checked before the filter is set, since row 2 can't be clicked once it is hidden. It
        // stays checked while hidden, so the command still offers it.
        Check(0);
        Check(2);
        Window_->Filter()->setText(QStringLiteral("歌曲0"));
        QCOMPARE(Window_->Model()->rowCount(), 1);
        WhenOpen<TChineseConvertDialog>([](TChineseConvertDialog& choice) {
            for (QCheckBox* tick : choice.FieldTicks) tick->setChecked(tick->objectName() == "chkConvertArtist");
            WhenOpen<TChangePreviewDialog>([](TChangePreviewDialog& preview) {
                QTableWidget& table = *preview.Table();
                QCOMPARE(Column(table, 0),
                         (QStringList{QStringLiteral("歌曲0.mp3"), QStringLiteral("歌曲2.mp3（被筛选隐藏）")}));
                auto* shownOnly = Child<QCheckBox>(preview, "chkShownOnly");
                shownOnly->setChecked(true);
                // Row 1 of the preview is the hidden file. The tick for shown files must clear its
                // check, and the write below must then leave that file alone.
                QCOMPARE(table.item(1, 0)->checkState(), Qt::Unchecked);
                varnel::ui::test::SaveShot(preview, QStringLiteral("change-preview-hidden"));
                preview.accept();
            });
            choice.accept();
        });
        Window_->Get<QAction>("ConvertChineseAction")->trigger();
        QCOMPARE(QString::fromStdString(TMp3(Paths_[0].toStdString()).Artist2()), QStringLiteral("鼠標樂隊"));
        QCOMPARE(QString::fromStdString(TMp3(Paths_[2].toStdString()).Artist2()), QStringLiteral("鼠标乐队"));
    }
};

QTEST_MAIN(ChangePreviewTest)
#include "ChangePreviewTest.moc"
