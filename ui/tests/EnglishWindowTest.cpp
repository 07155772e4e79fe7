// The window in English: no text it shows holds a Han character or Chinese
// full-width punctuation, in the main window with its menus, pages, tooltips
// and status bar, in each dialog and in the message boxes. The files' values
// are ASCII here, so that anything Chinese is the window's own; only the
// language menu names Chinese in its own words. With VARNEL_SHOT_DIR set, the
// window and the dialogs are saved as pictures there.
//
// Also: how the language is chosen at start-up and kept by the menu.

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "core/FieldChange.h"
#include "core/History.h"
#include "core/TagTypes.h"
#include "core/TrackList.h"
#include "ui/dialogs/ChangePreviewDialog.h"
#include "ui/main/MainFrm.h"
#include "util/gui/Language.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace varnel::ui;
using namespace varnel::ui::test;
using varnel::util::TLanguage;

namespace {

const QRegularExpression kChinese(
    QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{f900}-\\x{faff}\\x{ff00}-"
                   "\\x{ffef}]"));

// The texts of `root` and everything in it that hold Chinese, each as
// "where: text".
class TChineseFinder {
public:
    QStringList Found;

    void Look(const QWidget& root) {
        LookAt(root);
        for (const QWidget* widget : root.findChildren<QWidget*>()) LookAt(*widget);
    }

    void Check(const QString& where, const QString& text) {
        if (text.contains(kChinese)) Found << where + QStringLiteral(": ") + text;
    }

private:
    void LookAt(const QWidget& widget) {
        const QString name =
            widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : widget.objectName();
        if (widget.isWindow()) Check(name + QStringLiteral(" title"), widget.windowTitle());
        Check(name + QStringLiteral(" tip"), widget.toolTip());
        Check(name + QStringLiteral(" status tip"), widget.statusTip());
        if (const auto* label = qobject_cast<const QLabel*>(&widget)) Check(name, label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) Check(name, button->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) Check(name, group->title());
        if (const auto* line = qobject_cast<const QLineEdit*>(&widget)) {
            Check(name, line->text());
            Check(name + QStringLiteral(" placeholder"), line->placeholderText());
        }
        if (const auto* memo = qobject_cast<const QPlainTextEdit*>(&widget)) Check(name, memo->toPlainText());
        if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
            for (int i = 0; i < combo->count(); ++i) Check(name + QStringLiteral(" item"), combo->itemText(i));
        if (const auto* tabs = qobject_cast<const QTabBar*>(&widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                Check(name + QStringLiteral(" tab"), tabs->tabText(i));
                Check(name + QStringLiteral(" tab tip"), tabs->tabToolTip(i));
            }
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget)) LookAtModel(name, *view->model());
        for (const QAction* action : widget.actions()) LookAtAction(*action);
    }

    void LookAtModel(const QString& name, const QAbstractItemModel& model) {
        for (int column = 0; column < model.columnCount(); ++column)
            Check(name + QStringLiteral(" header"), model.headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                const QModelIndex index = model.index(row, column);
                Check(name + QStringLiteral(" cell"), index.data(Qt::DisplayRole).toString());
                Check(name + QStringLiteral(" cell tip"), index.data(Qt::ToolTipRole).toString());
            }
        }
    }

    void LookAtAction(const QAction& action) {
        // A language is named in its own words, whatever the window speaks.
        if (action.objectName() == QStringLiteral("LanguageChineseAction")) return;
        const QString name = action.objectName().isEmpty() ? action.text() : action.objectName();
        Check(name, action.text());
        Check(name + QStringLiteral(" tip"), action.toolTip());
        Check(name + QStringLiteral(" status tip"), action.statusTip());
        if (const QMenu* menu = action.menu()) {
            Check(name + QStringLiteral(" menu"), menu->title());
            for (const QAction* inner : menu->actions()) LookAtAction(*inner);
        }
    }
};

}  // namespace

class EnglishWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TWindow> Window_;
    QStringList Paths_;

    template <class T>
    T* Child(const char* name) {
        return Window_->Get<T>(name);
    }

private slots:
    void initTestCase() {
        IsolateSettings();
        varnel::util::UseLanguage(TLanguage::English);
    }

    void init() {
        Window_ = std::make_unique<TWindow>(QSize(1000, 700));
        const QDir folder = Window_->Folder();
        Paths_ = {WriteMp3(folder, QStringLiteral("one.mp3"), 10, TV1{"Song", "Singer", "Album", "2001", "", 3},
                           {{"TIT2", "Song"}, {"TPE1", "Singer"}}),
                  WriteMp3(folder, QStringLiteral("two.mp3"), 10)};
        Window_->Add(Paths_);
        Child<QAction>("CheckAllAction")->trigger();
        // The single-file page shows the first file's MPEG facts.
        auto* list = Child<QAbstractItemView>("Mp3List");
        list->setCurrentIndex(list->model()->index(0, 1));
    }

    void cleanup() { Window_.reset(); }

    void mainWindowMenusPagesAndStatusBarSpeakEnglish() {
        auto* pages = Child<QTabWidget>("MainPages");
        TChineseFinder finder;
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QTest::qWait(20);
            finder.Look(Window_->Form());
            SaveShot(Window_->Form(), QStringLiteral("english-main-%1").arg(page));
        }
        QVERIFY2(finder.Found.isEmpty(), qPrintable(finder.Found.join(QLatin1Char('\n'))));
        QVERIFY(!Window_->Form().statusBar()->findChildren<QLabel*>().isEmpty());
    }

    // Each dialog as a command opens it, looked at while it is open; the boxes
    // that come up on the way are looked at too.
    void eachDialogAndBoxSpeaksEnglish() {
        struct TCase {
            const char* Name;
            const char* Dialog;  // its objectName
            std::function<void()> Open;
        };
        const TCase cases[] = {
            {"about", "AboutForm", [this] { Child<QAction>("AboutAction")->trigger(); }},
            {"batch plan", "BatchPlanDialog",
             [this] {
                 Child<QTabWidget>("MainPages")->setCurrentIndex(2);
                 Child<QCheckBox>("chkAlbum2")->setChecked(true);
                 Child<QLineEdit>("edtBAlbum2")->setText(QStringLiteral("New Album"));
                 Child<QPushButton>("btnBatch")->click();
             }},
            {"rename plan", "RenamePlanDialog",
             [this] {
                 Child<QTabWidget>("MainPages")->setCurrentIndex(0);
                 Child<QPushButton>("btnRename")->click();
             }},
            {"history", "HistoryDialog", [this] { Child<QAction>("HistoryAction")->trigger(); }},
            {"chinese conversion", "ChineseConvertDialog",
             [this] { Child<QAction>("ConvertChineseAction")->trigger(); }},
        };
        TBoxAnswerer boxes;
        boxes.ShootNext(QStringLiteral("english-box"));
        for (const TCase& c : cases) {
            TChineseFinder finder;
            TDialogAnswerer answerer(c.Dialog, false, [&finder, &c](QDialog& dialog) {
                finder.Look(dialog);
                SaveShot(dialog, QStringLiteral("english-%1").arg(QString::fromLatin1(c.Dialog)));
            });
            c.Open();
            QTRY_COMPARE_WITH_TIMEOUT(answerer.Seen(), 1, 5000);
            QVERIFY2(finder.Found.isEmpty(), qPrintable(QString::fromLatin1(c.Name) + QStringLiteral(":\n") +
                                                        finder.Found.join(QLatin1Char('\n'))));
        }
        // The preview of field changes, with every kind of source it names.
        std::vector<varnel::core::TFieldChange> changes;
        for (const char* from : {"gbk", "cp949", "utf-8 read as cp1252", "t2s", "s2t", "s2twp", "s2hk"}) {
            varnel::core::TFieldChange change;
            change.FileName = Paths_[0].toStdString();
            change.Old = "a";
            change.New = "b";
            change.From = from;
            changes.push_back(change);
        }
        const varnel::core::TTrackList noList;
        TChangePreviewDialog preview(QStringLiteral("Repair Text"), changes, noList);
        TChineseFinder previewFinder;
        previewFinder.Look(preview);
        QVERIFY2(previewFinder.Found.isEmpty(), qPrintable(previewFinder.Found.join(QLatin1Char('\n'))));

        // A failure worded by the catalogue: the second file is gone when its
        // tags are to be shown.
        QVERIFY(QFile::remove(Paths_[1]));
        auto* list = Child<QAbstractItemView>("Mp3List");
        list->setCurrentIndex(list->model()->index(1, 1));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.Seen().size(), std::size_t{1}, 5000);
        // A question of the catalogue, as it closes.
        Child<QAction>("ExitAction")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.Seen().size(), std::size_t{2}, 5000);
        TChineseFinder boxFinder;
        for (const TSeenBox& box : boxes.Seen()) {
            boxFinder.Check(QStringLiteral("box"), box.Title + QLatin1Char(' ') + box.Text + box.Details);
            for (const QString& button : box.Buttons) boxFinder.Check(QStringLiteral("box button"), button);
        }
        QVERIFY2(boxFinder.Found.isEmpty(), qPrintable(boxFinder.Found.join(QLatin1Char('\n'))));
    }

    // The language stays out of the files: the genre list is the names the
    // tags hold, a batch writes exactly what was typed and chosen, and the
    // history keeps its Chinese words beside the English.
    void filesGetTheValuesNotTheLanguage() {
        auto* genre = Child<QComboBox>("cbbBGenre2");
        QStringList genres;
        for (const std::string_view name : varnel::core::GenreNames)
            genres << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        QStringList items;
        for (int i = 0; i < genre->count(); ++i)
            if (!genre->itemText(i).isEmpty()) items << genre->itemText(i);
        items.sort();
        genres.sort();
        QCOMPARE(items, genres);
        Child<QTabWidget>("MainPages")->setCurrentIndex(2);
        Child<QCheckBox>("chkAlbum2")->setChecked(true);
        Child<QLineEdit>("edtBAlbum2")->setText(QStringLiteral("New Album"));
        Child<QCheckBox>("chkGenre2")->setChecked(true);
        genre->setCurrentIndex(genre->findText(QStringLiteral("Blues")));
        {
            const TDialogAnswerer plan("BatchPlanDialog");
            const TBoxAnswerer boxes;
            Child<QPushButton>("btnBatch")->click();
            QTRY_COMPARE_WITH_TIMEOUT(plan.Seen(), 1, 5000);
        }
        const std::string bytes = ReadBytes(Paths_[0]);
        QVERIFY(bytes.find("New Album") != std::string::npos);
        QVERIFY(bytes.find("Blues") != std::string::npos);
        varnel::core::TReport problems;
        const auto entries = varnel::core::THistoryStore().Entries(problems);
        QVERIFY(!entries.empty());
        QVERIFY2(QString::fromStdString(entries.back().Command.TextChinese).contains(kChinese),
                 entries.back().Command.TextChinese.c_str());
    }

    // --lang, then VARNEL_LANG, then the menu's saved choice; the menu keeps
    // its choice in the settings.
    void languageChoiceAtStartUp() {
        auto* english = Child<QAction>("LanguageEnglishAction");
        auto* chinese = Child<QAction>("LanguageChineseAction");
        QCOMPARE(chinese->text(), QStringLiteral("简体中文"));
        QVERIFY(english->isChecked());  // the language shown, not the one saved
        const auto stored = [] {
            return StoredSettings()
                .value(QStringLiteral("Software/CorvaneSoft/Tools/Varnel/Options/Language"))
                .toString();
        };
        {
            // Another language than the window's: kept, and told it comes
            // with the next start.
            TBoxAnswerer boxes;
            chinese->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(boxes.Seen().size(), std::size_t{1}, 5000);
            QCOMPARE(stored(), QStringLiteral("zh"));
            // The window's own: kept without a word.
            english->trigger();
            QTest::qWait(50);
            QCOMPARE(boxes.Seen().size(), std::size_t{1});
            QCOMPARE(stored(), QStringLiteral("en"));
        }

        struct TCase {
            const char* Name;
            QStringList Arguments;
            const char* Environment;
            std::optional<TLanguage> Expected;
        };
        const QString program = QStringLiteral("varnel");
        const TCase cases[] = {
            {"saved choice", {program}, "", TLanguage::English},
            {"variable over the saved choice", {program}, "zh_CN.UTF-8", TLanguage::Chinese},
            {"unknown variable passed over", {program}, "fr", TLanguage::English},
            {"option over the variable",
             {program, QStringLiteral("--lang"), QStringLiteral("en")},
             "zh",
             TLanguage::English},
            {"option with its value joined", {program, QStringLiteral("--lang=zh")}, "en", TLanguage::Chinese},
            {"unknown option value", {program, QStringLiteral("--lang"), QStringLiteral("fr")}, "", std::nullopt},
            {"option after -- is a path",
             {program, QStringLiteral("--"), QStringLiteral("--lang=zh")},
             "",
             TLanguage::English},
        };
        for (const TCase& c : cases) {
            qputenv("VARNEL_LANG", c.Environment);
            QVERIFY2(varnel::util::StartupLanguage(c.Arguments) == c.Expected, c.Name);
        }
        qunsetenv("VARNEL_LANG");
        const TBoxAnswerer boxes;
        chinese->trigger();
        QCOMPARE(varnel::util::SavedLanguage(), TLanguage::Chinese);
    }
};

QTEST_MAIN(EnglishWindowTest)
#include "EnglishWindowTest.moc"
