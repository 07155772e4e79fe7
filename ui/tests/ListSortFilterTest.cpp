// The list of a real music library: a header click sorts it (the indicator
// shows how), the filter field above it hides the rows that do not match
// (pinyin too) and the check commands act on the rows shown, the status bar
// counts and tells the last command's outcome, and the window's size, place,
// splitter and sort order come back at the next start.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/main/MainFrm.h"
#include "ui/main/MainStatusBar.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

using namespace varnel::ui;
using varnel::ui::test::Child;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::TV1;
using varnel::ui::test::TWindow;
using varnel::ui::test::WriteMp3;

class ListSortFilterTest : public QObject {
    Q_OBJECT

    // The rename and the batch show their plans first; they are accepted as shown.
    const varnel::ui::test::TDialogAnswerer RenamePlans_{"RenamePlanDialog"};
    const varnel::ui::test::TDialogAnswerer BatchPlans_{"BatchPlanDialog"};

private:
    // Five songs, in this order of adding.
    static QStringList MakeSongs(const TWindow& window) {
        const char* const songs[][3] = {{"周杰伦", "晴天", "s10.mp3"},
                                        {"Beyond", "海阔天空", "s2.mp3"},
                                        {"张学友", "吻别", "s1.mp3"},
                                        {"阿杜", "他一定很爱你", "s3.mp3"},
                                        {"蔡依林", "日不落", "s20.mp3"}};
        QStringList paths;
        for (const auto& song : songs) {
            paths << window.Song(QString::fromLatin1(song[2]), 20, TV1{song[1], song[0], "", "", "", 0});
        }
        return paths;
    }

    static QStringList ColumnTexts(QTreeView& list, int column) {
        QStringList texts;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            texts << list.model()->index(row, column).data().toString();
        return texts;
    }

    static void ClickHeader(QTreeView& list, int column) {
        QHeaderView* header = list.header();
        const QPoint at(header->sectionViewportPosition(column) + 8, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    static QString Counts(TMainForm& form) { return Child<QLabel>(form, "lblCounts")->text(); }
    static QString Outcome(TMainForm& form) { return Child<QLabel>(form, "lblOutcome")->text(); }

private slots:
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void aHeaderClickSortsTheListAndShowsTheIndicator() {
        TWindow window;
        TMainForm& form = window.Form();
        window.Add(MakeSongs(window));
        auto* list = window.List();
        const QStringList added = {"周杰伦", "Beyond", "张学友", "阿杜", "蔡依林"};
        QCOMPARE(ColumnTexts(*list, 2), added);
        list->setCurrentIndex(list->model()->index(3, 1));  // 阿杜
        QCOMPARE(Child<QLineEdit>(form, "edtArtist")->text(), QStringLiteral("阿杜"));

        ClickHeader(*list, 2);
        QCOMPARE(ColumnTexts(*list, 2), QStringList({"阿杜", "蔡依林", "张学友", "周杰伦", "Beyond"}));
        QCOMPARE(list->header()->sortIndicatorSection(), 2);
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        // The focused row moved with its file; the editors still show it.
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(Child<QLineEdit>(form, "edtArtist")->text(), QStringLiteral("阿杜"));

        ClickHeader(*list, 2);
        QCOMPARE(ColumnTexts(*list, 2), QStringList({"Beyond", "周杰伦", "张学友", "蔡依林", "阿杜"}));
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        // Paths naturally: s1, s2, s3, s10, s20.
        ClickHeader(*list, 4);
        QStringList names;
        for (const QString& path : ColumnTexts(*list, 4)) names << QFileInfo(path).fileName();
        QCOMPARE(names, QStringList({"s1.mp3", "s2.mp3", "s3.mp3", "s10.mp3", "s20.mp3"}));

        // The export walks the sorted order.
        const QString playlist = window.PathOf(QStringLiteral("sorted.m3u"));
        form.ExportList(playlist);
        QCOMPARE(Outcome(form), QStringLiteral("已将 5 个文件导出到《sorted.m3u》"));
        QFile file(playlist);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.indexOf(QStringLiteral("s3.mp3")) < text.indexOf(QStringLiteral("s10.mp3")));

        ClickHeader(*list, 4);
        ClickHeader(*list, 4);  // back to the order of adding, no indicator
        QCOMPARE(ColumnTexts(*list, 2), added);
        QCOMPARE(list->header()->sortIndicatorSection(), -1);
        QCOMPARE(list->currentIndex().row(), 3);
    }

    // Files added to a sorted list go to their places; the focused row and
    // the single-file page stay with their file, so that Update writes it.
    void filesAddedToASortedListGoToTheirPlaces() {
        TWindow window;
        TMainForm& form = window.Form();
        window.Add(MakeSongs(window));
        auto* list = window.List();
        const QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        ClickHeader(*list, 2);
        list->setCurrentIndex(list->model()->index(2, 1));  // 张学友
        window.ShowPage("Mp3TagEditorPage");
        QCOMPARE(Child<QLineEdit>(form, "edtArtist")->text(), QStringLiteral("张学友"));

        const QDir folder = window.Folder();
        QStringList more;
        for (const char* const artist : {"Zard", "陈奕迅", "白光"}) {
            more << WriteMp3(folder, QStringLiteral("more%1.mp3").arg(more.size()), 20,
                             TV1{"新歌", artist, "", "", "", 0});
        }
        form.AddFiles(more);
        QCOMPARE(ColumnTexts(*list, 2),
                 QStringList({"阿杜", "白光", "蔡依林", "陈奕迅", "张学友", "周杰伦", "Beyond", "Zard"}));
        QCOMPARE(list->currentIndex().row(), 4);
        QCOMPARE(Child<QLineEdit>(form, "edtArtist")->text(), QStringLiteral("张学友"));
        auto* title = Child<QLineEdit>(form, "edtTitle");
        title->setText(QStringLiteral("吻别（新）"));
        title->setModified(true);
        Child<QPushButton>(form, "btnUpdate")->click();
        QCOMPARE(list->model()->index(4, 1).data().toString(), QStringLiteral("吻别（新）"));
        QCOMPARE(QFileInfo(list->model()->index(4, 4).data().toString()).fileName(), QStringLiteral("s1.mp3"));
        QCOMPARE(ColumnTexts(*list, 1).count(QStringLiteral("吻别（新）")), 1);

        // With a filter on, the rows it shows come in at their places too.
        window.Filter()->setText(QStringLiteral("新"));
        QCOMPARE(ColumnTexts(*list, 2), QStringList({"白光", "陈奕迅", "张学友", "Zard"}));
        QStringList filtered;
        for (const auto& [song, artist] : {std::pair{"新歌", "Yes"}, {"旧歌", "艾敬"}, {"新歌", "安琪"}}) {
            filtered << WriteMp3(folder, QStringLiteral("filtered%1.mp3").arg(filtered.size()), 20,
                                 TV1{song, artist, "", "", "", 0});
        }
        form.AddFiles(filtered);
        QCOMPARE(ColumnTexts(*list, 2), QStringList({"安琪", "白光", "陈奕迅", "张学友", "Yes", "Zard"}));
        window.Filter()->clear();
        QCOMPARE(list->model()->rowCount(), 11);
        QCOMPARE(list->model()->index(list->currentIndex().row(), 2).data().toString(), QStringLiteral("张学友"));
        ClickHeader(*list, 2);
        ClickHeader(*list, 2);  // the order of adding, for the next window
    }

    void theFilterFieldHidesRowsAndChecksActOnTheShownOnes() {
        TWindow window;
        TMainForm& form = window.Form();
        window.Add(MakeSongs(window));
        auto* list = window.List();
        auto* field = window.Filter();
        QCOMPARE(Counts(form), QStringLiteral("共 5 个文件，已勾选 0 个"));

        // Ctrl+F puts the cursor in the field wherever the focus is.
        Child<QLineEdit>(form, "edtTitle")->setFocus();
        QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("zjl"));
        QCOMPARE(ColumnTexts(*list, 2), QStringList{"周杰伦"});
        Child<QAction>(form, "CheckAllAction")->trigger();
        QCOMPARE(form.CheckedCount(), 1);

        // Two titles hold 天; the checked one becomes unchecked and the other
        // checked.
        field->setText(QStringLiteral("天"));
        QCOMPARE(ColumnTexts(*list, 2), QStringList({"周杰伦", "Beyond"}));
        Child<QAction>(form, "CheckInvertAction")->trigger();
        QCOMPARE(form.CheckedCount(), 1);
        QCOMPARE(list->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

        // A click on the check strip of a shown row checks that row's file.
        field->setText(QStringLiteral("zhoujielun"));
        QCOMPARE(ColumnTexts(*list, 2), QStringList{"周杰伦"});
        const QRect cell = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(4, cell.center().y()));
        QCOMPARE(form.CheckedCount(), 2);
        QCOMPARE(Counts(form),
                 QStringLiteral("共 5 个文件，已勾选 2 个（其中 1 个已勾选的文件被筛选隐藏），显示 1 / 5"));
        list->setCurrentIndex(list->model()->index(0, 1));
        QCOMPARE(Child<QLineEdit>(form, "edtArtist")->text(), QStringLiteral("周杰伦"));
        // None clears the hidden row's check too; the shown one is checked again.
        Child<QAction>(form, "CheckCancelAction")->trigger();
        QCOMPARE(form.CheckedCount(), 0);
        Child<QAction>(form, "CheckInvertAction")->trigger();
        QCOMPARE(form.CheckedCount(), 1);

        // Esc empties the field: every row again.
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(field->text(), QString());
        QCOMPARE(list->model()->rowCount(), 5);
        QCOMPARE(Counts(form), QStringLiteral("共 5 个文件，已勾选 1 个"));
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(list->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    // An export over a filtered list names the hidden files and writes the
    // shown ones, all of them, or nothing, as answered; without a filter it
    // asks nothing and writes every row.
    void theExportAsksAboutTheHiddenFiles() {
        TWindow window;
        TMainForm& form = window.Form();
        window.Add(MakeSongs(window));
        auto* field = window.Filter();
        const QString playlist = window.PathOf(QStringLiteral("hidden.m3u"));
        const auto written = [&playlist] {
            QFile file(playlist);
            if (!file.open(QIODevice::ReadOnly)) return QStringList();
            QStringList names;
            for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n")))
                if (line.endsWith(QStringLiteral(".mp3"))) names << QFileInfo(line).fileName();
            return names;
        };
        const QStringList all = {"s10.mp3", "s2.mp3", "s1.mp3", "s3.mp3", "s20.mp3"};
        struct TCase {
            const char* Name;
            QString Filter;
            QMessageBox::StandardButton Answer;
            QStringList Written;  // empty: no playlist
            int Asked;
        } const cases[] = {
            {"shown only", QStringLiteral("天"), QMessageBox::Yes, {"s10.mp3", "s2.mp3"}, 1},
            {"all", QStringLiteral("天"), QMessageBox::YesToAll, all, 1},
            {"cancelled", QStringLiteral("天"), QMessageBox::Cancel, {}, 1},
            {"no filter", QString(), QMessageBox::Cancel, all, 0},
        };
        for (const TCase& c : cases) {
            QFile::remove(playlist);
            field->setText(c.Filter);
            TBoxAnswerer boxes(c.Answer);
            if (c.Asked > 0) boxes.ShootNext(QStringLiteral("export-hidden-question"));
            form.ExportList(playlist);
            QCOMPARE(int(boxes.Seen().size()), c.Asked);
            QVERIFY2(written() == c.Written, c.Name);
            if (c.Asked == 0) continue;
            const QString text = boxes.Seen().front().Text;
            QVERIFY2(text.startsWith(QStringLiteral("筛选隐藏了 3 个文件：\ns1.mp3\ns3.mp3\ns20.mp3\n")), c.Name);
            QStringList buttons = boxes.Seen().front().Buttons;
            QStringList expected = {"只导出显示的文件", "全部导出", "取消"};
            buttons.sort();
            expected.sort();
            QCOMPARE(buttons, expected);
            if (!c.Written.isEmpty())
                QCOMPARE(Outcome(form), QStringLiteral("已将 %1 个文件导出到《hidden.m3u》").arg(c.Written.size()));
        }
    }

    // The editors never show a file the filter hides.
    void theEditorsFollowTheFocusToAShownRow() {
        TWindow window;
        TMainForm& form = window.Form();
        window.Add(MakeSongs(window));
        auto* list = window.List();
        auto* field = window.Filter();
        auto* artist = Child<QLineEdit>(form, "edtArtist");
        list->setCurrentIndex(list->model()->index(0, 1));
        QCOMPARE(artist->text(), QStringLiteral("周杰伦"));
        // Every word must match; the bar tells what the filter shows.
        field->setText(QStringLiteral("zhoujielun 晴天"));
        QCOMPARE(ColumnTexts(*list, 2), QStringList{"周杰伦"});
        QVERIFY(Counts(form).endsWith(QStringLiteral("，显示 1 / 5")));
        field->setText(QStringLiteral("zhoujielun 吻别"));
        QCOMPARE(list->model()->rowCount(), 0);
        field->clear();
        list->setCurrentIndex(list->model()->index(0, 1));
        field->setText(QStringLiteral("zxy"));
        QCOMPARE(artist->text(), QStringLiteral("张学友"));
        QCOMPARE(list->currentIndex().row(), 0);
        field->setText(QStringLiteral("nothing matches this"));
        QCOMPARE(artist->text(), QString());
        QVERIFY(!list->currentIndex().isValid());
        // Unsaved edits keep their row while the filter hides it.
        field->clear();
        list->setCurrentIndex(list->model()->index(1, 1));
        Child<QLineEdit>(form, "edtTitle")->setText(QStringLiteral("Typed"));
        field->setText(QStringLiteral("zxy"));
        QCOMPARE(artist->text(), QStringLiteral("Beyond"));
        QCOMPARE(Child<QLineEdit>(form, "edtTitle")->text(), QStringLiteral("Typed"));
    }

    void theStatusBarTellsTheLastOutcome() {
        TWindow window;
        TMainForm& form = window.Form();
        const QStringList songs = window.Add(MakeSongs(window));
        QCOMPARE(Outcome(form), QStringLiteral("已添加 5 个文件"));
        QCOMPARE(Child<TMainStatusBar>(form, "StatusBar"), form.statusBar());

        // One checked file is gone when the batch reaches it.
        Child<QAction>(form, "CheckAllAction")->trigger();
        QVERIFY(QFile::remove(songs[2]));
        window.ShowPage("UltraTagEditorPage");
        Child<QCheckBox>(form, "chkTitle")->setChecked(true);
        Child<QLineEdit>(form, "edtBTitle")->setText(QStringLiteral("新歌"));
        {
            const TBoxAnswerer boxes;
            Child<QPushButton>(form, "btnBatch")->click();
            QTRY_COMPARE(boxes.Seen().size(), std::size_t{1});
        }
        QCOMPARE(Outcome(form), QStringLiteral("已保存 4 个文件，1 个失败"));
        QCOMPARE(Counts(form), QStringLiteral("共 5 个文件，已勾选 5 个"));
        window.ShowPage("FileRenamerPage");
        {
            const TBoxAnswerer boxes;
            Child<QPushButton>(form, "btnRename")->click();
            QTRY_COMPARE(boxes.Seen().size(), std::size_t{1});
        }
        QCOMPARE(Outcome(form), QStringLiteral("已重命名 4 个文件，1 个失败"));
    }

    void theWindowComesBackAsItWasLeft() {
        QRect geometry;
        QList<int> sizes;
        {
            TWindow window;
            TMainForm& form = window.Form();
            window.Add(MakeSongs(window));
            form.setGeometry(40, 50, 760, 700);
            auto* splitter = Child<QSplitter>(form, "MainSplitter");
            splitter->setSizes({300, splitter->height() - 300});
            QApplication::processEvents();
            ClickHeader(*window.List(), 1);
            ClickHeader(*window.List(), 1);
            geometry = form.geometry();
            sizes = splitter->sizes();
        }
        {
            TWindow secondWindow;
            TMainForm& second = secondWindow.Form();
            QCOMPARE(second.geometry(), geometry);
            QCOMPARE(Child<QSplitter>(second, "MainSplitter")->sizes(), sizes);
            auto* list = secondWindow.List();
            QCOMPARE(list->header()->sortIndicatorSection(), 1);
            QCOMPARE(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
            // Files added now go to their sorted place.
            secondWindow.Add(MakeSongs(secondWindow));
            QCOMPARE(ColumnTexts(*list, 1).first(), QStringLiteral("吻别"));  // wen ... hai
            QCOMPARE(ColumnTexts(*list, 1).last(), QStringLiteral("海阔天空"));
        }
        {
            QSettings stored = varnel::ui::test::StoredSettings();
            stored.beginGroup(QStringLiteral("Software/CorvaneSoft/Tools/Varnel/MainWindow"));
            stored.setValue(QStringLiteral("X"), -5000);   // a screen unplugged since
            stored.setValue(QStringLiteral("Width"), 50);  // too small to be of use
        }
        TMainForm third;
        const QRect desk = third.screen()->availableGeometry();
        QCOMPARE(third.size(), QSize(std::min(1024, desk.width()), std::min(720, desk.height())));
        QVERIFY2(desk.contains(third.pos()),
                 qPrintable(QStringLiteral("%1,%2").arg(third.pos().x()).arg(third.pos().y())));
    }

    // What the user sees: a filtered, sorted list at the start size and
    // maximised.
    void shots() {
        varnel::ui::test::StoredSettings().remove(QStringLiteral("Software/CorvaneSoft/Tools/Varnel/MainWindow"));
        TWindow window;
        TMainForm& form = window.Form();
        window.Add(MakeSongs(window));
        auto* list = window.List();
        ClickHeader(*list, 2);
        window.Filter()->setText(QStringLiteral("天"));
        list->setCurrentIndex(list->model()->index(0, 1));
        QApplication::processEvents();
        varnel::ui::test::SaveShot(form, QStringLiteral("list-filtered-sorted-start"));
        form.showMaximized();
        QTest::qWait(50);
        varnel::ui::test::SaveShot(form, QStringLiteral("list-filtered-sorted-maximised"));
        window.Filter()->clear();
        QApplication::processEvents();
        varnel::ui::test::SaveShot(form, QStringLiteral("list-sorted-maximised"));
        // A wide screen: the last column reaches the window's edge.
        form.showNormal();
        form.resize(1500, 760);
        QTest::qWait(50);
        QCOMPARE(list->header()->sectionViewportPosition(8) + list->columnWidth(8), list->viewport()->width());
        varnel::ui::test::SaveShot(form, QStringLiteral("list-sorted-wide"));
    }
};

QTEST_MAIN(ListSortFilterTest)
#include "ListSortFilterTest.moc"
