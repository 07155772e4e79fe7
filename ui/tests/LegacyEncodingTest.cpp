// The legacy code page in the window: 编辑 → 旧式标签编码 re-reads the list
// and is remembered, and the ID3v1 editors show how much of their room their
// text takes in it, marking a text that will be cut or lose characters.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "core/LegacyText.h"
#include "ui/main/MainFrm.h"
#include "util/gui/Colours.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using namespace varnel::ui;
using varnel::ui::test::Child;
using varnel::ui::test::SaveShot;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::TV1;
using varnel::ui::test::TWindow;

// The room count of the editor named `editor` is marked: bold, red, and
// readable on the editor's base.
static bool MarkedRed(const QObject& form, const char* editor) {
    const auto* edit = Child<QLineEdit>(form, editor);
    const auto* mark = form.findChild<QLabel*>(edit->objectName() + QStringLiteral("Room"));
    const QColor ink = mark->palette().color(QPalette::WindowText);
    const bool red = ink.hslHue() < 15 || ink.hslHue() > 345;
    return mark->font().bold() && red &&
           varnel::util::ContrastRatio(ink, edit->palette().color(QPalette::Base)) >= varnel::util::kReadableContrast;
}

class LegacyEncodingTest : public QObject {
    Q_OBJECT

    // Every batch's plan is confirmed as shown.
    const varnel::ui::test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};

private:
    QTemporaryDir Folder_;
    QString Big5_;   // an ID3v1 title and artist in Big5
    QString Plain_;  // GBK values, and a track number

    static QTreeView* List(TMainForm& form) { return Child<QTreeView>(form, "Mp3List"); }
    static QString Cell(TMainForm& form, int row, int column) {
        return List(form)->model()->index(row, column).data().toString();
    }
    static void Focus(TMainForm& form, int row) {
        List(form)->setCurrentIndex(List(form)->model()->index(row, 1));
        QApplication::processEvents();
    }
    static QAction* Choice(TMainForm& form, const char* name) {
        return Child<QAction>(form, (std::string("LegacyEncodingAction_") + name).c_str());
    }
    static QString StoredChoice() {
        QSettings settings = varnel::ui::test::StoredSettings();
        return settings.value(kStoredKey).toString();
    }
    static inline const QString kStoredKey = QStringLiteral("Software/CorvaneSoft/Tools/Varnel/Options/LegacyEncoding");

private slots:
    void initTestCase() {
        // This must come before the first form is built, since a form reads the stored choice when
        // it starts.
        varnel::ui::test::IsolateSettings();
        const QDir folder(Folder_.path());
        Big5_ = folder.filePath(QStringLiteral("big5.mp3"));
        // The title and artist go in as raw bytes, because the file must hold text that reads
        // right under Big5 and wrong under GBK. The ID3v1 tag is appended last, where readers look
        // for it.
        varnel::testing::WriteBytes(Big5_.toStdString(),
                                    varnel::testing::Frames({}, 40) +
                                        varnel::testing::Id3v1("\xA4\x43\xA8\xBD\xAD\xBB", "\xA9\x50\xAA\x4E\xAD\xDB"));
        TV1 plain{"Song", "周杰伦", "Album", "2004", "Nice", 17};
        plain.Track = 3;
        Plain_ = varnel::ui::test::WriteMp3(folder, QStringLiteral("plain.mp3"), 40, plain);
    }

    // This runs after each test and resets the choice in core, which outlives the form. The stored
    // setting stays as the test left it.
    void cleanup() { varnel::core::SetLegacyEncodingByName("gbk"); }

    void theMenuOffersEveryChoiceOnce() {
        TMainForm form;
        auto* menu = Child<QMenu>(form, "LegacyEncodingMenu");
        QCOMPARE(menu->title(), QStringLiteral("旧式标签编码(&L)"));
        QStringList captions;
        for (QAction* action : menu->actions()) {
            QVERIFY(action->isCheckable());
            captions << action->text();
        }
        // Comparing whole lists pins the order and the number of captions together, so a choice
        // listed twice fails too.
        QCOMPARE(captions, QStringList({"简体中文 GBK", "简体中文 GB18030", "繁體中文 Big5", "日本語 Shift-JIS",
                                        "한국어 CP949", "西欧 Windows-1252", "自动"}));
        // GBK unless chosen otherwise; choices exclude each other.
        QVERIFY(Choice(form, "gbk")->isChecked());
        Choice(form, "shift_jis")->trigger();
        QVERIFY(Choice(form, "shift_jis")->isChecked());
        QVERIFY(!Choice(form, "gbk")->isChecked());

        form.show();
        auto* edit = Child<QMenu>(form, "EditMenu");
        edit->popup(form.mapToGlobal(QPoint(40, 20)));
        QApplication::processEvents();
        // popup() returns at once, unlike exec(), so both menus stay open while their pictures are
        // taken.
        menu->popup(edit->mapToGlobal(QPoint(edit->width(), 0)));
        QApplication::processEvents();
        SaveShot(*edit, QStringLiteral("edit-menu"));
        SaveShot(*menu, QStringLiteral("legacy-encoding-menu"));
        menu->close();
        edit->close();
    }

    void aChoiceRereadsTheListAndIsRemembered() {
        {
            TMainForm form;
            form.AddFiles({Big5_, Plain_});
            QVERIFY(Cell(form, 0, 1) != QStringLiteral("七里香"));
            Focus(form, 0);
            Choice(form, "big5")->trigger();
            QCOMPARE(Cell(form, 0, 1), QStringLiteral("七里香"));
            QCOMPARE(Cell(form, 0, 2), QStringLiteral("周杰倫"));
            QCOMPARE(Child<QLineEdit>(form, "edtTitle")->text(), QStringLiteral("七里香"));
            QCOMPARE(StoredChoice(), QStringLiteral("big5"));  // by name: a new entry moves no choice
            // The GBK row is read again too, and shows what Big5 makes of it.
            QVERIFY(Cell(form, 1, 2) != QStringLiteral("周杰伦"));
        }
        varnel::core::SetLegacyEncodingByName("gbk");
        TMainForm again;
        QVERIFY(Choice(again, "big5")->isChecked());
        again.AddFiles({Big5_});
        QCOMPARE(Cell(again, 0, 1), QStringLiteral("七里香"));
        Choice(again, "gbk")->trigger();
        QCOMPARE(StoredChoice(), QStringLiteral("gbk"));
        QVERIFY(Cell(again, 0, 1) != QStringLiteral("七里香"));
    }

    // Settings that an older version saved by the menu's index still load;
    // an unknown name falls back to the default.
    void aChoiceStoredByIndexOrUnknownStillLoads() {
        const std::pair<QVariant, const char*> cases[] = {
            {2, "big5"}, {QStringLiteral("cp949"), "cp949"}, {QStringLiteral("klingon"), "gbk"}, {99, "gbk"}};
        for (const auto& [stored, expected] : cases) {
            {
                QSettings settings = varnel::ui::test::StoredSettings();
                settings.setValue(kStoredKey, stored);
            }
            varnel::core::SetLegacyEncodingByName("gbk");
            TMainForm form;
            QVERIFY2(Choice(form, expected)->isChecked(), expected);
            QCOMPARE(varnel::core::LegacyEncodingInUse(), std::string_view(expected));
        }
    }

    void theId3v1EditorsShowTheirRoom() {
        TMainForm form;
        form.AddFiles({Plain_});
        Focus(form, 0);
        auto* title = Child<QLineEdit>(form, "edtTitle");
        auto* titleRoom = Child<QLabel>(form, "edtTitleRoom");
        QCOMPARE(titleRoom->text(), QStringLiteral("4/30"));
        QCOMPARE(Child<QLabel>(form, "edtArtistRoom")->text(), QStringLiteral("6/30"));
        QCOMPARE(Child<QLabel>(form, "edtYearRoom")->text(), QStringLiteral("4/4"));
        // The track number takes two of the comment's bytes.
        QCOMPARE(Child<QLabel>(form, "edtCommentRoom")->text(), QStringLiteral("4/28"));
        QVERIFY(!MarkedRed(form, "edtTitle"));
        QVERIFY(title->toolTip().contains(QStringLiteral("简体中文 GBK")));

        // 16 Hanzi are 32 bytes: marked, and the tooltip says what the file keeps.
        title->setText(QStringLiteral("七里香七里香七里香七里香七里香七"));
        QCOMPARE(titleRoom->text(), QStringLiteral("32/30"));
        QVERIFY(MarkedRed(form, "edtTitle"));
        QVERIFY(title->toolTip().contains(QStringLiteral("文件中将保存为：七里香七里香七里香七里香七里香")));
        // Hangul has no GBK form.
        auto* album = Child<QLineEdit>(form, "edtAlbum");
        album->setText(QStringLiteral("아이유 Palette"));
        QCOMPARE(Child<QLabel>(form, "edtAlbumRoom")->text(), QStringLiteral("11/30"));
        QVERIFY(album->toolTip().contains(QStringLiteral("“?”")));
        QVERIFY(album->toolTip().contains(QStringLiteral("??? Palette")));
        form.show();
        QApplication::processEvents();
        SaveShot(*Child<QWidget>(form, "Mp3TagEditorPage"), QStringLiteral("single-id3v1-room"));

        // Under Big5 the same text counts Big5's bytes.
        // Reading the list again would drop the typed title: the page asks first.
        title->setText(QStringLiteral("周杰倫"));
        {
            TBoxAnswerer answers(QMessageBox::Discard);
            Choice(form, "big5")->trigger();
            QCOMPARE(answers.Seen().size(), std::size_t{1});
        }
        QCOMPARE(Child<QLabel>(form, "edtTitleRoom")->text(), QStringLiteral("4/30"));  // "Song", read again
        title->setText(QStringLiteral("周杰伦"));
        QVERIFY(MarkedRed(form, "edtTitle"));
    }

    // The marks are worked out for the file shown: a value left as read
    // counts its own bytes and is never red, whichever file was shown before.
    void theRoomMarksFollowTheFileShown() {
        QTemporaryDir folder;
        const QString bare = varnel::ui::test::WriteMp3(QDir(folder.path()), QStringLiteral("bare.mp3"), 20);
        TMainForm form;
        form.AddFiles({Big5_, Plain_, bare});
        auto* titleRoom = Child<QLabel>(form, "edtTitleRoom");
        const auto red = [&] { return MarkedRed(form, "edtTitle"); };
        for (const int row : {0, 1, 0}) {
            Focus(form, row);
            QVERIFY2(!red(), qPrintable(Cell(form, row, 4)));
        }
        QCOMPARE(titleRoom->text(), QStringLiteral("6/30"));  // the Big5 bytes, as read
        QVERIFY(Child<QLineEdit>(form, "edtTitle")->toolTip().contains(QStringLiteral("计数为红色")));
        Focus(form, 2);
        QVERIFY(Child<QLineEdit>(form, "edtTitle")->toolTip().contains(QStringLiteral("此文件没有ID3v1标签")));
    }

    // A value the code page cannot hold is asked about before it is saved;
    // after the save the editor and the list show what the file holds.
    void aValueTheCodePageCannotHoldIsAskedAboutThenShownAsStored() {
        QTemporaryDir folder;
        const QString path = varnel::ui::test::WriteMp3(QDir(folder.path()), QStringLiteral("a.mp3"), 20, TV1{"Song"});
        const std::string before = varnel::ui::test::ReadBytes(path);
        TWindow window;
        TMainForm& form = window.Form();
        form.AddFiles({path});
        Focus(form, 0);
        auto* title = Child<QLineEdit>(form, "edtTitle");
        title->setText(QStringLiteral("Hello 사랑😀"));
        {
            TBoxAnswerer answers(QMessageBox::Cancel);
            answers.ShootNext(QStringLiteral("id3v1-loss-question"));
            Child<QPushButton>(form, "btnUpdate")->click();
            QCOMPARE(answers.Seen().size(), std::size_t{1});
            QVERIFY2(answers.Seen()[0].Text.contains(QStringLiteral("歌名：“Hello 사랑😀”将保存为“Hello ???”")),
                     qPrintable(answers.Seen()[0].Text));
            QCOMPARE(answers.Seen()[0].Buttons, (QStringList{QStringLiteral("仍然保存"), QStringLiteral("取消")}));
        }
        QVERIFY(varnel::ui::test::ReadBytes(path) == before);
        QCOMPARE(title->text(), QStringLiteral("Hello 사랑😀"));
        {
            TBoxAnswerer answers(QMessageBox::Save);
            Child<QPushButton>(form, "btnUpdate")->click();
            QCOMPARE(answers.Seen().size(), std::size_t{1});
        }
        QCOMPARE(QString::fromStdString(varnel::tags::TMp3(path.toStdString()).Title()), QStringLiteral("Hello ???"));
        QCOMPARE(title->text(), QStringLiteral("Hello ???"));
        QCOMPARE(Cell(form, 0, 1), QStringLiteral("Hello ???"));
        QVERIFY(!Child<QPushButton>(form, "btnUpdate")->text().contains(QLatin1Char('*')));
        Child<QPushButton>(form, "btnReset")->click();  // filled again from the record
        QCOMPARE(title->text(), QStringLiteral("Hello ???"));
    }

    // A character the code page lacks was shown in the plan as "?": the
    // list shows what the file then holds. A value cut to its room is named
    // after the run.
    void theBatchShowsWhatTheFilesHoldAndNamesCutValues() {
        TMainForm form;
        form.AddFiles({Plain_});
        Child<QAction>(form, "CheckAllAction")->trigger();
        Child<QLineEdit>(form, "edtBArtist")->setText(QStringLiteral("아이유"));
        Child<QWidget>(form, "chkArtist")->setProperty("checked", true);
        {
            TBoxAnswerer answers;
            Child<QPushButton>(form, "btnBatch")->click();
            QCOMPARE(Cell(form, 0, 2), QStringLiteral("???"));
            QVERIFY(answers.Seen().empty());
        }
        Child<QLineEdit>(form, "edtBArtist")->setText(QString(40, QLatin1Char('a')));
        TBoxAnswerer answers;
        Child<QPushButton>(form, "btnBatch")->click();
        QTRY_VERIFY(!answers.Seen().empty());
        QVERIFY(answers.Seen().back().Text.startsWith(QStringLiteral("以下文件已保存，但其ID3v1标签值被截断")));
        QVERIFY(answers.Seen().back().Text.contains(Plain_));
    }
};

QTEST_MAIN(LegacyEncodingTest)
#include "LegacyEncodingTest.moc"
