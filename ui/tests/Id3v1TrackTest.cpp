// The ID3v1.1 track byte: shown and written in the ID3v1 box of the
// single-file page, copied both ways, set by the batch after its plan shows
// it, and used by the renamer's %7 when the file has no ID3v2 track.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "core/ShownValue.h"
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
using varnel::ui::test::Child;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::TDialogAnswerer;
using varnel::ui::test::TV1;
using varnel::ui::test::TWindow;

// Works the controls of the window and then reads the track back from the file, so that what the
// form shows and what the disk holds are checked apart. Each test makes its own window and its own
// songs, which start without an ID3v2 tag. The answerers are set up before the click that may
// bring up a box or dialog, and the files are read as soon as that click returns.
class Id3v1TrackTest : public QObject {
    Q_OBJECT

    static int TrackOnDisk(const QString& path) {
        // Parses the file anew at each call; a block without a track gives 0.
        return varnel::core::Id3v1TrackOf(varnel::tags::TMp3(path.toStdString()));
    }
    // A file with an ID3v1.1 tag alone.
    static QString V1Only(const TWindow& window, const QString& name, int track) {
        TV1 v1{"Song", "Singer"};
        v1.Track = track;
        return window.Song(name, 20, v1);
    }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void theSingleFilePageShowsCopiesAndWritesIt() {
        TWindow window;
        TMainForm& form = window.Form();
        const QString path = V1Only(window, QStringLiteral("single.mp3"), 6);
        window.Add({path});
        window.FocusRow(0);
        auto* track = Child<QLineEdit>(form, "edtV1Track");
        QCOMPARE(track->text(), QStringLiteral("6"));
        varnel::ui::test::SaveShot(*Child<QWidget>(form, "Mp3TagEditorPage"), QStringLiteral("single-v1-track"));

        // The file came without an ID3v2 tag, so that box is ticked before 6 is copied into its
        // field.
        Child<QCheckBox>(form, "chkID3v2")->setChecked(true);
        Child<QPushButton>(form, "btnCopyFrom")->click();
        QCOMPARE(Child<QComboBox>(form, "cbbTrack2")->currentText(), QStringLiteral("6"));
        auto* track2 = Child<QComboBox>(form, "cbbTrack2");
        // 8 differs from the 6 in the ID3v1 box, so a copy back that did nothing would show. Were
        // 8 not in the list, findText() would give -1 and the combo would have no choice.
        track2->setCurrentIndex(track2->findText(QStringLiteral("8")));
        Child<QPushButton>(form, "btnCopyTo")->click();
        QCOMPARE(track->text(), QStringLiteral("8"));

        // Stays until the end of the test, so the last check covers both updates.
        const TBoxAnswerer boxes;
        Child<QPushButton>(form, "btnUpdate")->click();
        QCOMPARE(TrackOnDisk(path), 8);
        Child<QPushButton>(form, "btnReset")->click();  // filled again from the record
        // The field held 8 before the reset too; a record not renewed by the update would bring
        // back 6.
        QCOMPARE(track->text(), QStringLiteral("8"));
        // Emptied, the block holds no track any more.
        track->clear();
        Child<QPushButton>(form, "btnUpdate")->click();
        QCOMPARE(TrackOnDisk(path), 0);
        Child<QPushButton>(form, "btnReset")->click();
        // No track is shown as an empty field, not as 0.
        QCOMPARE(track->text(), QString());
        QVERIFY(boxes.Seen().empty());
    }

    void theBatchSetsItAfterItsPlanShowsIt() {
        TWindow window;
        TMainForm& form = window.Form();
        // The two songs start from different track values, 5 and -1, and both must end at 9.
        const QStringList paths =
            window.Add({V1Only(window, QStringLiteral("b1.mp3"), 5), V1Only(window, QStringLiteral("b2.mp3"), -1)});
        Child<QAction>(form, "CheckAllAction")->trigger();
        Child<QTabWidget>(form, "MainPages")->setCurrentIndex(2);
        Child<QCheckBox>(form, "chkV1Track")->setChecked(true);
        Child<QLineEdit>(form, "edtBV1Track")->setText(QStringLiteral("9"));
        QStringList planned;
        // Collects each row of the plan as field=value while the dialog is open.
        const TDialogAnswerer plan("BatchPlanDialog", true, [&](QDialog& dialog) {
            auto* table = Child<QTableWidget>(dialog, "tblBatchPlan");
            for (int row = 0; row < table->rowCount(); ++row)
                planned << table->item(row, 1)->text() + QLatin1Char('=') + table->item(row, 2)->text();
        });
        Child<QPushButton>(form, "btnBatch")->click();
        // The two files give a single row. The list would be empty had the plan not come up, so
        // this also proves that it did.
        QCOMPARE(planned, QStringList{QStringLiteral("音轨=9")});
        for (const QString& path : paths) QCOMPARE(TrackOnDisk(path), 9);
    }
};

QTEST_MAIN(Id3v1TrackTest)
#include "Id3v1TrackTest.moc"
