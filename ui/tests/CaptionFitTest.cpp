// No caption of the window or of its dialogs is cut, at the desktop's font
// size and at 12 points; ctest runs it again at a doubled scale
// (QT_SCALE_FACTOR=2). With VARNEL_SHOT_DIR set, every view is kept as a
// picture named after the font size and the scale.

#include "CaptionCheck.h"
#include "UiTestSupport.h"
#include "ui/main/MainFrm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace varnel::ui;
using varnel::ui::test::Child;
using varnel::ui::test::TDialogAnswerer;

class CaptionFitTest : public QObject {
    Q_OBJECT

    QFont Desktop_;
    QString Songs_;                   // the folder of the songs
    QString Run_;                     // the font size and scale, for the pictures' names
    QMap<QString, QStringList> Cut_;  // each cut caption, with the views that show it cut

    void Look(QWidget& view, const QString& where) {
        // A wrapped text's new minimum reaches the splitter through layout
        // requests posted one level at a time.
        for (int level = 0; level < 20; ++level) QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        varnel::ui::test::SaveShot(view, Run_ + QLatin1Char('-') + where);
        for (const QString& caption : varnel::ui::test::CutCaptions(view)) Cut_[caption] << where;
    }

    // Looks at the dialog named `name` that `open` brings up, then closes it
    // (accepting it when `accept`).
    void LookAtDialog(const char* name, const std::function<void()>& open, bool accept = false) {
        const TDialogAnswerer answerer(name, accept, [&](QDialog& dialog) { Look(dialog, QString::fromLatin1(name)); });
        open();
        QVERIFY2(answerer.Seen() == 1, name);
    }

    // Every page of the window's notebook, with every page of the notebooks on it.
    void LookAtPages(TMainForm& form, const QString& prefix) {
        auto* pages = Child<QTabWidget>(form, "MainPages");
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            const QString where = prefix + pages->currentWidget()->objectName();
            Look(form, where);
            for (QTabWidget* notebook : pages->currentWidget()->findChildren<QTabWidget*>()) {
                for (int sub = 1; sub < notebook->count(); ++sub) {
                    notebook->setCurrentIndex(sub);
                    Look(form, where + QLatin1Char('-') + notebook->objectName() + QString::number(sub));
                }
                notebook->setCurrentIndex(0);
            }
        }
    }

private slots:
    void initTestCase() {
        static const QTemporaryDir& settings = varnel::ui::test::IsolateSettings();
        QDir folder(settings.path());
        QVERIFY(folder.mkpath(QStringLiteral("songs")));
        QVERIFY(folder.cd(QStringLiteral("songs")));
        Songs_ = folder.path();
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            varnel::ui::test::WriteMp3(folder, QStringLiteral("歌曲%1.mp3").arg(i), 12,
                                       varnel::ui::test::TV1{"头发 " + n, "歌手", "专辑", "2024", "", 0},
                                       {{"TIT2", "头发与发展 " + n}, {"TPE1", "鼠标乐队"}, {"TRCK", n}});
        }
    }

    void init() { Desktop_ = QApplication::font(); }
    // The desktop's font again for the next case, however this one ended.
    void cleanup() { QApplication::setFont(Desktop_); }

    void everyCaptionFits_data() {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("the desktop's size") << 0;
        QTest::newRow("12 points") << 12;
    }

    void everyCaptionFits() {
        QFETCH(int, pointSize);
        if (pointSize > 0) {
            QFont large = Desktop_;
            large.setPointSize(pointSize);
            QApplication::setFont(large);
        }
        Cut_.clear();
        {
            TMainForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            Run_ = QStringLiteral("fit-%1pt-x%2").arg(QFontInfo(form.font()).pointSize()).arg(form.devicePixelRatio());
            // The songs come in through the tree add, whose progress the status
            // bar shows while its walk runs (the layouts settle without it going on).
            form.AddTree({Songs_});
            QVERIFY(Child<QWidget>(form, "TreeAddProgress")->isVisible());
            Look(form, QStringLiteral("TreeAdd"));
            QVERIFY(QTest::qWaitFor([&] { return !form.TreeAddRunning(); }, 20000));
            QCOMPARE(Child<QAbstractItemView>(form, "Mp3List")->model()->rowCount(), 3);
            Child<QAction>(form, "CheckAllAction")->trigger();
            LookAtPages(form, QString());

            // The renamer's other direction shows the names' preview instead of the hint.
            auto* pages = Child<QTabWidget>(form, "MainPages");
            pages->setCurrentIndex(0);
            Child<QRadioButton>(form, "rbNameToTags")->click();
            Look(form, pages->currentWidget()->objectName() + QStringLiteral("-names"));
            Child<QRadioButton>(form, "rbTagsToName")->click();

            LookAtDialog("AboutForm", [&] { Child<QAction>(form, "AboutAction")->trigger(); });
            Child<QComboBox>(form, "cbbFileNameMask")->setEditText(QStringLiteral("%1 - %2"));
            LookAtDialog("RenamePlanDialog", [&] { Child<QPushButton>(form, "btnRename")->click(); });
            pages->setCurrentIndex(2);
            Child<QCheckBox>(form, "chkTitle2")->setChecked(true);
            // The panel over the window while the batch runs, caught between two files.
            bool panelSeen = false;
            QTimer watch;
            watch.setInterval(0);
            connect(&watch, &QTimer::timeout, this, [&] {
                auto* panel = Child<QWidget>(form, "WaitingPanel");
                if (panelSeen || !panel->isVisible()) return;
                panelSeen = true;
                Look(*panel, panel->objectName());
            });
            watch.start();
            LookAtDialog(
                "BatchPlanDialog", [&] { Child<QPushButton>(form, "btnBatch")->click(); }, true);
            watch.stop();
            QVERIFY(panelSeen);
            LookAtDialog("HistoryDialog", [&] { Child<QAction>(form, "HistoryAction")->trigger(); });
            const TDialogAnswerer preview("ChangePreviewDialog", false,
                                          [&](QDialog& dialog) { Look(dialog, dialog.objectName()); });
            LookAtDialog(
                "ChineseConvertDialog", [&] { Child<QAction>(form, "ConvertChineseAction")->trigger(); }, true);
            QCOMPARE(preview.Seen(), 1);
        }
        QString cut;
        for (auto caption = Cut_.cbegin(); caption != Cut_.cend(); ++caption)
            cut += QStringLiteral("\n%1 in %2").arg(caption.key(), caption.value().join(QStringLiteral(", ")));
        if (!cut.isEmpty()) qWarning().noquote() << Run_ << cut;
        QVERIFY2(Cut_.isEmpty(), "captions are cut; the warning above names them");
    }
};

QTEST_MAIN(CaptionFitTest)
#include "CaptionFitTest.moc"
