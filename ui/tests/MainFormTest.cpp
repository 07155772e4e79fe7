// The window as it starts, its page switch, the stored column widths, the
// question before closing, and the help commands.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/main/MainFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace varnel::ui;
using varnel::ui::test::TBoxAnswerer;
using varnel::ui::test::TWindow;

// Catches the addresses the help commands ask the desktop to open.
class TUrlCatcher : public QObject {
    Q_OBJECT

public:
    // In the order the commands were triggered; the test reads the entries by position.
    QList<QUrl> Opened;

public slots:
    // QDesktopServices calls this by its name, given as the string "Open". It must stay a slot
    // that takes one QUrl, and renaming it means changing the setUrlHandler calls, which the
    // compiler would not point out.
    void Open(const QUrl& url) { Opened << url; }
};

// Checks the main window mostly without any files in it. Each test builds its own window, a bare
// TMainForm or the TWindow fixture, and finds the controls by their object names, so renaming a
// control breaks the tests here even if its look stays the same. What can pass from one window to
// the next is the stored settings, where the column widths are kept; the test of the widths uses
// just that, while the first test expects the values of a first start.
class MainFormTest : public QObject {
    Q_OBJECT

private:
    // Returns a value, so it can't use QVERIFY, which leaves a function with a plain return. A
    // missing control ends the whole program through qFatal instead, and callers can use the
    // pointer without testing it.
    template <class T>
    static T* Child(QObject& form, const char* name) {
        T* child = form.findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr) qFatal("no control named %s", name);
        return child;
    }

    // The names of the 28 single-file editors and the 28 batch editors.
    static QStringList SingleEditors() {
        // Line edits, combo boxes and multi-line editors are mixed here, so a caller has to look
        // them up as QWidget.
        return {"edtTitle",
                "edtArtist",
                "edtAlbum",
                "edtYear",
                "cbbGenre",
                "edtComment",
                "cbbTrack2",
                "edtTitle2",
                "edtArtist2",
                "edtAlbum2",
                "edtYear2",
                "cbbGenre2",
                "memComment2",
                "edtOriginal2",
                "edtOriginalLyricist2",
                "edtLyricist2",
                "edtBand2",
                "edtComposer2",
                "edtConductor2",
                "memLyric2",
                "edtPublisher2",
                "edtEncoder2",
                "edtCopyright2",
                "edtCopyrightInfo2",
                "edtCommercialInfo2",
                "edtRadioStationName2",
                "edtFileWebpage2",
                "edtArtistWebpage2"};
    }

private slots:
    // Qt Test calls this once before the first test, so no window is built before the settings are
    // set apart.
    void initTestCase() { varnel::ui::test::IsolateSettings(); }

    void startsAsTheUserExpects() {
        TWindow window;
        TMainForm& form = window.Form();
        QCOMPARE(form.windowTitle(), QStringLiteral("Varnel 3.2"));
        // 1024 x 720 where the screen has room for it.
        const QSize desk = form.screen()->availableGeometry().size();
        // Each side is limited on its own: a desk of 1920 x 1040 gives 1024 x 720, one of 1280 x
        // 700 gives 1024 x 700.
        QCOMPARE(form.size(), QSize(std::min(1024, desk.width()), std::min(720, desk.height())));
        // SimSun at 9 points where the system has it, else the desktop's
        // font and size, with a family behind it where it has no Chinese.
        const bool simSun = QFontDatabase::families().contains(QStringLiteral("SimSun"), Qt::CaseInsensitive) ||
                            QFontDatabase::families().contains(QStringLiteral("宋体"));
        QCOMPARE(form.font().pointSize(), simSun ? 9 : QApplication::font().pointSize());
        const QFontMetrics metrics(form.font());
        for (const char32_t han : {U'歌', U'名', U'规', U'信', U'息'}) QVERIFY(metrics.inFontUcs4(han));

        auto* pages = Child<QTabWidget>(form, "MainPages");
        QCOMPARE(pages->count(), 3);
        // The pages are told by object name, which does not change with the caption. Tests switch
        // pages by number, so the order 0 rename, 1 single file, 2 batch must hold.
        QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("FileRenamerPage"));
        QCOMPARE(pages->widget(2)->objectName(), QStringLiteral("UltraTagEditorPage"));
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("Mp3TagEditorPage"));
        QCOMPARE(pages->tabText(pages->currentIndex()), QStringLiteral("单首歌曲信息(&M)"));
        // The notebook of the page in front is enabled and the other one is not; the batch checks
        // further down have to allow for that.
        QVERIFY(Child<QTabWidget>(form, "SinglePages")->isEnabled());
        QVERIFY(!Child<QTabWidget>(form, "BatchPages")->isEnabled());

        QVERIFY(!Child<QCheckBox>(form, "chkID3v1")->isChecked());
        QVERIFY(!Child<QCheckBox>(form, "chkID3v2")->isChecked());
        for (const QString& name : SingleEditors()) {
            // Uses findChild directly, so that a missing editor fails this test with its name and
            // does not end the program as Child would.
            QWidget* editor = form.findChild<QWidget*>(name);
            QVERIFY2(editor != nullptr, qPrintable(name));
            QVERIFY2(!editor->isEnabled(), qPrintable(name + QStringLiteral(" is enabled")));
        }
        // Batch: 28 tick boxes of the fields, the ID3v1.1 track's and 修复乱码, unticked and
        // enabled (once the notebook is), every editor disabled.
        auto* batchPage = Child<QWidget>(form, "UltraTagEditorPage");
        int ticks = 0;
        // findChildren goes down through all levels, so ticks on every sub-page are met, and those
        // that don't belong to a field have to be sorted out by name or parent.
        for (QCheckBox* tick : batchPage->findChildren<QCheckBox*>()) {
            if (tick->objectName().startsWith(QStringLiteral("chkBID3v"))) continue;
            if (tick->parent()->objectName() == QStringLiteral("wgtAutoNumber")) continue;  // not a field's
            ++ticks;
            QVERIFY2(!tick->isChecked(), qPrintable(tick->objectName()));
            // isEnabled would be false for every tick here, because the notebook around them is
            // disabled. WA_ForceDisabled is set when a widget was disabled itself, so it tells the
            // state the tick will have once the notebook is enabled.
            QVERIFY2(!tick->testAttribute(Qt::WA_ForceDisabled), qPrintable(tick->objectName()));
        }
        QCOMPARE(ticks, 30 + 2);  // the fields with the track's and the repair tick, and the cover tab's two
        // The opposite case: these editors are disabled in their own right and stay so when the
        // notebook is enabled, until their tick is set.
        QVERIFY(Child<QWidget>(form, "edtBTitle")->testAttribute(Qt::WA_ForceDisabled));
        QVERIFY(Child<QWidget>(form, "edtBArtistWebpage2")->testAttribute(Qt::WA_ForceDisabled));

        for (const char* name : {"cbbGenre", "cbbGenre2", "cbbBGenre", "cbbBGenre2"}) {
            auto* genres = Child<QComboBox>(form, name);
            // An empty entry and 81 names.
            QCOMPARE(genres->count(), 82);
            QCOMPARE(genres->itemText(0), QString());
            QVERIFY(!genres->isEditable());
            // Each entry is compared with the one before, so the loop starts at 2 and the empty
            // entry 0 takes no part in the order. Upper and lower case count as equal.
            for (int i = 2; i < genres->count(); ++i) {
                QVERIFY(genres->itemText(i - 1).compare(genres->itemText(i), Qt::CaseInsensitive) <= 0);
            }
            // findText gives -1 for a text it doesn't find, and 0 is the empty entry, so a real
            // genre must be above 0.
            QVERIFY(genres->findText(QStringLiteral("Blues")) > 0);
            QVERIFY(genres->findText(QStringLiteral("Rock")) > 0);
        }
        for (const char* name : {"cbbTrack2", "cbbBTrack"}) {
            auto* tracks = Child<QComboBox>(form, name);
            // An empty entry and the numbers 1 to 255, so that the index of an entry is also its
            // track number. Batch tests select a track by that index.
            QCOMPARE(tracks->count(), 256);
            QCOMPARE(tracks->itemText(0), QString());
            QCOMPARE(tracks->itemText(1), QStringLiteral("1"));
            QCOMPARE(tracks->itemText(255), QStringLiteral("255"));
        }

        QCOMPARE(Child<QComboBox>(form, "cbbFileNameMask")->currentText(), QStringLiteral("%1 - %2"));
        QCOMPARE(Child<QComboBox>(form, "cbbFileNameMask")->itemText(1), QStringLiteral("%2 - %1"));
        QCOMPARE(Child<QComboBox>(form, "cbbTrackFormat")->currentText(), QStringLiteral("XX"));
        QCOMPARE(Child<QComboBox>(form, "cbbTrackFormat")->count(), 3);
        // The preview follows from the first mask: %1 turns into the word for artist, %2 into the
        // word for title, and .mp3 is added.
        QCOMPARE(Child<QLineEdit>(form, "edtPreview")->text(), QStringLiteral("<歌手> - <歌名>.mp3"));
        QVERIFY(Child<QLineEdit>(form, "edtPreview")->isReadOnly());
        QCOMPARE(Child<QLineEdit>(form, "edtReplace")->text(), QString());

        QVERIFY(!Child<QWidget>(form, "WaitingPanel")->isVisible());
        // Taller than the label alone: the bar and the cancel button stand
        // below it (the panel is centred over the window when it shows).
        QCOMPARE(Child<QWidget>(form, "WaitingPanel")->size(), QSize(316, 150));
        QCOMPARE(Child<QGroupBox>(form, "grpWaiting")->title(), QStringLiteral("请稍候"));
        QCOMPARE(Child<QPushButton>(form, "btnCancelRun")->text(), QStringLiteral("取消"));
        QVERIFY(Child<QLabel>(form, "lblWaitingInfo")->font().bold());
        QVERIFY(form.statusBar()->currentMessage().isEmpty());
        QCOMPARE(form.statusBar()->height(), 24);

        // The list: nine columns at the first start, wide enough for their
        // texts, the last one reaching the window's edge; the captions.
        auto* list = Child<QTreeView>(form, "Mp3List");
        // Ten columns in the model, of which the last, number 9, is hidden at the start.
        QCOMPARE(list->model()->columnCount(), 10);
        // Eight widths for the columns 0 to 7. Column 8 is left out because it stretches to the
        // window's edge, so its width depends on the size of the window.
        const int widths[] = {24, 200, 120, 70, 300, 150, 50, 80};
        for (int column = 0; column < 8; ++column) QCOMPARE(list->columnWidth(column), widths[column]);
        QVERIFY(list->header()->stretchLastSection());
        QVERIFY(list->isColumnHidden(9));  // the optional cover column
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("歌名"));
        QCOMPARE(list->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("文件路径"));
        // Room for ten rows or more (six before).
        QVERIFY2(list->viewport()->height() >= 10 * (list->fontMetrics().height() + 4),
                 qPrintable(QString::number(list->viewport()->height())));
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        // The rows take the theme's colours.
        QCOMPARE(list->palette().color(QPalette::Base), form.palette().color(QPalette::Base));
        QCOMPARE(list->palette().color(QPalette::Highlight), form.palette().color(QPalette::Highlight));
        QVERIFY(list->alternatingRowColors());
    }

    // Needs no visible window: the properties of the bar, the button and the actions are set once
    // the form is built.
    void barsAreFixedAndCaptioned() {
        TMainForm form;
        auto* tools = form.findChild<QToolBar*>();
        QVERIFY(tools != nullptr);
        QVERIFY(!tools->isMovable());
        QVERIFY(!tools->isFloatable());
        QCOMPARE(tools->iconSize(), QSize(32, 32));
        QCOMPARE(tools->toolButtonStyle(), Qt::ToolButtonIconOnly);
        auto* add = Child<QToolButton>(form, "AddFileButton");
        QCOMPARE(add->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(add->defaultAction(), Child<QAction>(form, "AddFileAction"));
        // Compares the pointers of the actions in order, so the arrow beside the button must offer
        // the very actions that the window uses elsewhere, and no copies of them.
        QCOMPARE(add->menu()->actions(),
                 (QList<QAction*>{Child<QAction>(form, "AddDirAction"), Child<QAction>(form, "AddTreeAction"),
                                  Child<QAction>(form, "AddListAction")}));

        // The texts are narrow strings in UTF-8 and go through fromUtf8 below. An ampersand marks
        // the accelerator key, so moving it counts as a change of caption.
        const QList<std::pair<const char*, const char*>> captions = {{"AddFileAction", "添加文件(&F)"},
                                                                     {"AddListAction", "添加Mp3列表文件&m3u"},
                                                                     {"ExportListAction", "导出成Mp3列表文件m3u (&E)"},
                                                                     {"AboutAction", "关于(&A)..."},
                                                                     {"PlayAction", "试听(&P)"},
                                                                     {"CheckCancelAction", "全不选(&C)"}};
        for (const auto& [name, text] : captions) {
            QCOMPARE(Child<QAction>(form, name)->text(), QString::fromUtf8(text));
        }
        QVERIFY(Child<QAction>(form, "ExitAction")->icon().isNull());
        QVERIFY(!Child<QAction>(form, "ClearListAction")->icon().isNull());
        QCOMPARE(Child<QAction>(form, "HomePageAction")->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(Child<QLabel>(form, "lblReplace")->text(),
                 QStringLiteral("不可用字符（如： / \\ : * ? < > \" |）替换为(&B)"));
        QCOMPARE(Child<QCheckBox>(form, "chkBID3v2")->text(), QStringLiteral("删除ID3v&2"));
        QCOMPARE(Child<QCheckBox>(form, "chkCommericialInfo2")->text(), QStringLiteral("商业信息"));
        const QString hint = Child<QLabel>(form, "lblHint")->text();
        // The spaces between the two columns of the hint are part of the text. QString(27, ' ')
        // keeps their number readable, where a literal would hide a lost one.
        QVERIFY(
            hint.contains(QStringLiteral("%1 - 歌手") + QString(27, QLatin1Char(' ')) + QStringLiteral("%6 - 流派")));
        QVERIFY(
            hint.contains(QStringLiteral("%5 - 备注") + QString(27, QLatin1Char(' ')) + QStringLiteral("%T - 时长")));
        QVERIFY(hint.contains(QStringLiteral("还可设置替换字符或字符串")));
        // The loop passes the code itself as the message, so a failure tells which of the three is
        // missing from the hint.
        for (const char* code : {"%D - 文件夹", "%P - 上级文件夹", "%X - 跳过的文字"})
            QVERIFY2(hint.contains(QString::fromUtf8(code)), code);
    }

    // The batch page offers every field of the single-file page: captioned
    // alike, in the same group or on the same sub-page, in the same order,
    // with the same kind of editor.
    // Without a program for web or mail addresses, the help commands show
    // the address to copy.
    void theHelpAddressesAreShownWhenNothingOpensThem() {
        // Where xdg-open exists, the commands could start a real browser or mail program. QSKIP
        // leaves the test at this point, before a window is made.
        if (!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            QSKIP("a program here opens addresses");
        TMainForm form;
        TBoxAnswerer boxes;
        Child<QAction>(form, "HomePageAction")->trigger();
        Child<QAction>(form, "SupportAction")->trigger();
        // One box for each command, in the order they were triggered: the web address first, then
        // the mail address.
        QCOMPARE(boxes.Seen().size(), std::size_t{2});
        QVERIFY(boxes.Seen()[0].Text.startsWith(QStringLiteral("没有可以打开此地址的程序，请复制地址：\nhttps://")));
        QVERIFY(boxes.Seen()[1].Text.endsWith(QStringLiteral("\nsupport@corvanesoft.example")));
    }

    // Within a menu each command has an accelerator of its own, so that
    // the key reaches the command it reads.
    void menuAcceleratorsAreUnique() {
        TMainForm form;
        // findChildren reaches nested menus and those of tool buttons as well, so a new menu is
        // checked without being named here.
        for (QMenu* menu : form.findChildren<QMenu*>()) {
            // Starts empty for every menu: the same key may be used again in another menu, just
            // not twice in one.
            QStringList keys;
            for (QAction* action : menu->actions()) {
                const QString text = action->text();
                const qsizetype at = text.indexOf(QLatin1Char('&'));
                // Skips a caption without an accelerator, and one where the ampersand is the last
                // character and no key follows it.
                if (at < 0 || at + 1 >= text.size()) continue;
                // Upper case makes &m and &M the same key, as they are on the keyboard. From
                // "添加文件(&F)" this takes F.
                const QString key = text.mid(at + 1, 1).toUpper();
                QVERIFY2(!keys.contains(key), qPrintable(menu->objectName() + QStringLiteral(": ") + text));
                keys << key;
            }
        }
    }

    // The playlist dialogs name their kinds in Qt's form, .m3u8 among them.
    void thePlaylistDialogsOfferBothKinds() {
        TMainForm form;
        QStringList added;
        QStringList exported;
        // Builds the callback for an answerer. It keeps a reference to the list, which must
        // outlive the answerer, and the unchecked cast is right only for a dialog that is a
        // QFileDialog, as the two named below are.
        const auto filters = [](QStringList& into) {
            return [&into](QDialog& dialog) { into = static_cast<QFileDialog&>(dialog).nameFilters(); };
        };
        {
            // The block ends this answerer before the next command is triggered, so each one meets
            // its own dialog only.
            const varnel::ui::test::TDialogAnswerer add("AddListDialog", false, filters(added));
            Child<QAction>(form, "AddListAction")->trigger();
        }
        {
            const varnel::ui::test::TDialogAnswerer save("ExportListDialog", false, filters(exported));
            Child<QAction>(form, "ExportListAction")->trigger();
        }
        // Opening puts both suffixes into one filter, so the two kinds show up together. Exporting
        // has a filter for each, hence one entry here and two below.
        QCOMPARE(added, QStringList{QStringLiteral("MP3 列表文件 (*.m3u *.m3u8)")});
        QCOMPARE(exported,
                 (QStringList{QStringLiteral("MP3 列表文件 (*.m3u)"), QStringLiteral("MP3 列表文件，UTF-8 (*.m3u8)")}));
    }

    // Gathers from each pair of areas the captions and the editors' class names, both in child
    // order, and compares the lists. A field added to one page must be added to the other at the
    // same place, or the lists part from there on.
    void theBatchPageMirrorsTheSingleFilePage() {
        TMainForm form;
        struct TFields {
            // The caption is the text of a label on the single-file page and of a tick box on the
            // batch page. Both lists run in step, one editor to one caption.
            QStringList Captions;
            QStringList Editors;
        };
        auto fieldsOf = [](const QWidget& area, bool batch) {
            TFields fields;
            // Direct children only: the inner parts of an editor, such as the line edit of an
            // editable combo box, would otherwise count as editors too. They come in the order of
            // the parent's child list.
            for (QWidget* widget : area.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // The area's kind decides which widgets give captions. Tick boxes on the
                // single-file page and labels on the batch page fit none of the branches and are
                // passed over.
                if (auto* tick = qobject_cast<QCheckBox*>(widget); tick != nullptr && batch) {
                    fields.Captions << tick->text();
                } else if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !batch) {
                    fields.Captions << label->text();
                } else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                           qobject_cast<QPlainTextEdit*>(widget)) {
                    // The name of the widget's real class, so a QLineEdit facing a QComboBox is
                    // told apart even where the captions agree.
                    fields.Editors << QString::fromLatin1(widget->metaObject()->className());
                }
            }
            return fields;
        };
        // The ID3v1 groups are paired by hand because they are no sub-pages of the notebooks; the
        // loop below adds the sub-pages.
        std::vector<std::pair<QWidget*, QWidget*>> areas{
            {Child<QWidget>(form, "grpID3v1"), Child<QWidget>(form, "grpBID3v1")}};
        auto* single = Child<QTabWidget>(form, "SinglePages");
        auto* batch = Child<QTabWidget>(form, "BatchPages");
        QCOMPARE(batch->count(), single->count());
        for (int sub = 0; sub < single->count(); ++sub) {
            // Stands before the skip, so the cover tabs must also match in caption and position,
            // although their contents aren't compared.
            QCOMPARE(batch->tabText(sub), single->tabText(sub));
            // The cover tabs hold pictures, not fields.
            if (single->widget(sub)->objectName() == QStringLiteral("CoverPage")) continue;
            areas.emplace_back(single->widget(sub), batch->widget(sub));
        }
        int count = 0;
        for (const auto& [singleArea, batchArea] : areas) {
            const TFields one = fieldsOf(*singleArea, false);
            const TFields all = fieldsOf(*batchArea, true);
            QCOMPARE(all.Captions, one.Captions);
            QCOMPARE(all.Editors, one.Editors);
            QCOMPARE(one.Editors.size(), one.Captions.size());
            count += static_cast<int>(one.Captions.size());
        }
        // Guards the comparisons above: two empty lists are equal, so the total shows that the
        // fields were really found.
        QCOMPARE(count, 29);  // the 28 fields and the ID3v1.1 track
    }

    void pageSwitchEnablesOneNotebook() {
        TMainForm form;
        auto* pages = Child<QTabWidget>(form, "MainPages");
        auto* single = Child<QTabWidget>(form, "SinglePages");
        auto* batch = Child<QTabWidget>(form, "BatchPages");
        // The rename page uses neither notebook, so both must be off. The walk goes 0, 2, 1 to see
        // the batch notebook switched on and off again.
        pages->setCurrentIndex(0);
        QVERIFY(!single->isEnabled());
        QVERIFY(!batch->isEnabled());
        pages->setCurrentIndex(2);
        QVERIFY(!single->isEnabled());
        QVERIFY(batch->isEnabled());
        pages->setCurrentIndex(1);
        QVERIFY(single->isEnabled());
        QVERIFY(!batch->isEnabled());
    }

    void labelsPassTheFocusByTheirAccelerators() {
        TMainForm form;
        form.show();
        // Key shortcuts and the keyboard focus work in an active window only, so the test has to
        // wait until the system has made this one active.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Child<QTabWidget>(form, "MainPages")->setCurrentIndex(0);
        for (const auto& [key, target] : {std::pair{Qt::Key_N, "cbbFileNameMask"}, std::pair{Qt::Key_B, "edtReplace"},
                                          std::pair{Qt::Key_T, "cbbTrackFormat"}}) {
            QTest::keyClick(&form, key, Qt::AltModifier);
            // Tries again for a while, since the focus may arrive after keyClick has returned.
            QTRY_COMPARE(QApplication::focusWidget(), Child<QWidget>(form, target));
        }
        // "&T" is also the batch page's tab: the second press goes there.
        QTest::keyClick(&form, Qt::Key_T, Qt::AltModifier);
        // Index 2 is the batch page. It is reached by the second Alt+T, so another press of that
        // key earlier in this test would shift the result.
        QTRY_COMPARE(Child<QTabWidget>(form, "MainPages")->currentIndex(), 2);
    }

    void columnWidthsSurviveASecondWindow() {
        {
            // The inner block destroys the first window, and the widths have to be in the settings
            // by then. Without the block both windows would be alive together and the second would
            // find nothing new.
            TMainForm form;
            auto* list = Child<QTreeView>(form, "Mp3List");
            list->setColumnWidth(0, 24);
            list->setColumnWidth(4, 300);
        }
        {
            QSettings stored = varnel::ui::test::StoredSettings();
            stored.beginGroup(QStringLiteral("Software/CorvaneSoft/Tools/Varnel/Mp3List"));
            // One key fewer than the list has columns.
            QCOMPARE(stored.childKeys().size(), 9);
            QCOMPARE(stored.value(QStringLiteral("colPath")).toInt(), 300);
            QCOMPARE(stored.value(QStringLiteral("colTitle")).toInt(), 200);
            // The two ways a stored value can be of no use: this one is missing altogether, and
            // the next is a word where a number belongs, which toInt would turn into 0. The second
            // window must answer with 200 and 120.
            stored.remove(QStringLiteral("colTitle"));
            stored.setValue(QStringLiteral("colArtist"), QStringLiteral("wide"));
        }
        // Built after the block above, whose end destroys the QSettings object and so writes the
        // changes out before this window reads them.
        TMainForm second;
        auto* list = Child<QTreeView>(second, "Mp3List");
        QCOMPARE(list->columnWidth(0), 24);
        QCOMPARE(list->columnWidth(4), 300);
        // A missing or damaged value gives the column's own default.
        QCOMPARE(list->columnWidth(1), 200);
        QCOMPARE(list->columnWidth(2), 120);
    }

    void closingAsksWithNoAsDefault() {
        TWindow window;
        TMainForm& form = window.Form();
        {
            TBoxAnswerer answerer(QMessageBox::No);
            // QWidget::close returns false when the window refuses, which is how the answer No
            // shows here.
            QVERIFY(!form.close());
            QCOMPARE(answerer.Seen().size(), 1u);
            QCOMPARE(answerer.Seen()[0].Text, QStringLiteral("您确认要退出吗？"));
            QCOMPARE(answerer.Seen()[0].Title, QStringLiteral("Varnel 3.2"));
            QCOMPARE(answerer.Seen()[0].Default, QMessageBox::No);
            QCOMPARE(answerer.Seen()[0].Icon, QMessageBox::Question);
            QVERIFY(form.isVisible());
        }
        {
            TBoxAnswerer answerer(QMessageBox::No);
            // The menu command must ask the same way and once only. The new answerer starts with
            // an empty record, so the box of the block before isn't counted.
            Child<QAction>(form, "ExitAction")->trigger();
            QCOMPARE(answerer.Seen().size(), 1u);
            QVERIFY(form.isVisible());
        }
        TBoxAnswerer answerer(QMessageBox::Yes);
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
    }

    void helpCommandsOpenTheMakersAddresses() {
        TUrlCatcher catcher;
        // Handlers hold for the whole process and not for one window, and they point to a local
        // object, so both have to be unset before the test ends.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "Open");
        TWindow window;
        TMainForm& form = window.Form();
        // The focus is put into a text field on purpose, so that F1 has to reach the command from
        // there.
        Child<QWidget>(form, "edtReplace")->setFocus();
        QTest::keyClick(&form, Qt::Key_F1);
        Child<QAction>(form, "SupportAction")->trigger();
        // Done before the checks, because a failing QCOMPARE returns at once and would leave the
        // handlers in place for the tests that follow.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(catcher.Opened.size(), 2);
        QVERIFY(catcher.Opened[0].path().endsWith(QStringLiteral("/howto.htm")));
        QCOMPARE(catcher.Opened[1].scheme(), QStringLiteral("mailto"));
    }

    void aboutBoxClosesByEscAndEnter() {
        TWindow window;
        TMainForm& form = window.Form();
        // A new box for each key, so that Esc and Enter are each shown to close it by themselves.
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            bool seen = false;
            // Has to be set up before the trigger, which does not return while the modal box is
            // open. The timer fires inside the box's own event loop, looks at it and presses the
            // key.
            QTimer::singleShot(50, [&] {
                auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(about != nullptr);
                // A failing check in here leaves just the lambda, so the test needs this flag to
                // know that the box did come up.
                seen = true;
                QCOMPARE(about->windowTitle(), QStringLiteral("关于"));
                QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblVersionInfo"))->text(),
                         QStringLiteral("Varnel 3.2"));
                QCOMPARE(about->findChild<QPushButton*>(QStringLiteral("btnOK"))->text(), QStringLiteral("关闭"));
                QTest::keyClick(about, key);
            });
            Child<QAction>(form, "AboutAction")->trigger();
            QVERIFY(seen);
            // The box is gone when trigger returns, so the next round can't meet the old one.
            QVERIFY(QApplication::activeModalWidget() == nullptr);
        }
    }
};

// The .moc include below carries the meta-object code of both classes above, the test and the
// address catcher; without it neither has working slots.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
