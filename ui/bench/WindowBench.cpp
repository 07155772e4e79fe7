// The main window with a long list, offscreen: how long each command takes,
// what it makes the view do (model signals, paints) and how much memory the
// window needs. Prints one line per operation.
//
//     QT_QPA_PLATFORM=offscreen bench-window [--rows N] [--batch B] [--focus-hits F] [--folder DIR]
//                  [--list-height H] [--hanzi] [--no-history]
//                  [--only checks,reload,scroll,focus,cover,batch,sort,filter]
//     QT_QPA_PLATFORM=offscreen bench-window --only addtree [--tree-files N] [--tree DIR]
//
// "batch" sets the title of both tags in every B-th row, then renames those
// files from their tags, then once more to the one name they share.
//
// --no-history runs the commands without the history, for its cost.
//
// "sort" clicks the title's header three times (ascending, descending, back
// to the order of adding), once more, adds 10 files to the sorted list (each
// at its own place), then sorts by path; "filter" types a few letters into
// the filter field one at a time, then clears it.
//
// Without --folder, N small MP3 files (one 417-byte frame and an ID3v1 tag
// each) are made in a temporary folder, which is removed at the end; with
// --hanzi their titles and artists are Chinese.
//
// "addtree" runs alone (it is never part of the default run): it adds a tree
// of folders with the tree add (worker thread, rows in slices) and reports
// the total time and the longest gap between two ticks of a 10 ms timer, the
// longest the window left input waiting. Without --tree it makes N files
// (default 100,000), hard links to eight small files, 100 to a folder, ten
// folders to a parent.

#include "core/HistoryRecording.h"
#include "core/Mp3Cache.h"
#include "tests/support/Mp3Bytes.h"
#include "ui/list/Mp3ListView.h"
#include "ui/main/MainFrm.h"
#include "ui/tests/UiTestSupport.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using varnel::ui::TMainForm;

// Peak and current resident memory of this process, in MiB.
double StatusMiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':') {
            return std::stod(line.substr(length + 1)) / 1024.0;
        }
    }
    return 0;
}

// What the list did while an operation ran.
class TListWatch : public QObject {
public:
    TListWatch(QTreeView& list) : List_(list) {
        QAbstractItemModel* model = list.model();
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { ++DataChanged; });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { ++RowsInserted; });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { ++RowsRemoved; });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { ++Resets; });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { ++Resets; });
        list.viewport()->installEventFilter(this);
    }
    void Reset() { DataChanged = RowsInserted = RowsRemoved = Resets = Paints = 0, PaintedArea = 0; }
    // The painted area in whole viewports.
    double Viewports() const {
        const QSize size = List_.viewport()->size();
        return PaintedArea / std::max(1.0, double(size.width()) * size.height());
    }

    long DataChanged = 0, RowsInserted = 0, RowsRemoved = 0, Resets = 0, Paints = 0;
    double PaintedArea = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                PaintedArea += double(rect.width()) * rect.height();
        }
        return false;
    }

private:
    QTreeView& List_;
};

// Lets the window run what an operation left for later: the view's delayed
// layout, then the paint.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class TBench {
public:
    TBench(TMainForm& form) : Form_(form), List_(Child<QTreeView>("Mp3List")), Watch_(List_) {}

    template <class T>
    T& Child(const char* name) {
        T* child = Form_.findChild<T*>(QString::fromLatin1(name));
        if (child == nullptr) qFatal("no control named %s", name);
        return *child;
    }
    QTreeView& List() { return List_; }
    TListWatch& Watch() { return Watch_; }

    // Times `command`, then the paint it causes; prints one line.
    template <class F>
    double Run(const char* name, F&& command, long count = 1, const char* unit = nullptr) {
        Settle();
        Watch_.Reset();
        QElapsedTimer timer;
        timer.start();
        command();
        const double commandMs = double(timer.nsecsElapsed()) / 1e6;
        Settle();
        const double totalMs = double(timer.nsecsElapsed()) / 1e6;
        Print(name, commandMs, totalMs, count, unit);
        return totalMs;
    }

    void Print(const char* name, double commandMs, double totalMs, long count, const char* unit) {
        std::printf("%-26s %10.2f ms %10.2f ms", name, commandMs, totalMs);
        if (unit != nullptr) {
            std::printf(" %9.3f ms/%s", totalMs / double(std::max(1L, count)), unit);
        } else {
            std::printf(" %12s", "");
        }
        std::printf("  signals %ld/%ld/%ld/%ld  paints %ld (%.1f viewports)\n", Watch_.DataChanged, Watch_.RowsInserted,
                    Watch_.RowsRemoved, Watch_.Resets, Watch_.Paints, Watch_.Viewports());
        std::fflush(stdout);
    }

    void Trigger(const char* action) { Child<QAction>(action).trigger(); }

    void Focus(int row) {
        QAbstractItemModel* model = List_.model();
        List_.selectionModel()->setCurrentIndex(model->index(row, 1),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private:
    TMainForm& Form_;
    QTreeView& List_;
    TListWatch Watch_;
};

int Arg(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

const char* StringArg(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return nullptr;
}

// Whether a group of operations is to run: all of them without --only.
bool Wanted(int argc, char** argv, const char* group) {
    const char* only = StringArg(argc, argv, "--only");
    if (only == nullptr) return true;
    const QStringList groups = QString::fromLatin1(only).split(QLatin1Char(','));
    return groups.contains(QString::fromLatin1(group));
}

// A tree of `files` hard links to eight small MP3 files under `root` (a file
// system allows some 65,000 links to one file).
void MakeTree(const QString& root, int files) {
    namespace fs = std::filesystem;
    std::vector<std::string> seeds;
    for (int i = 0; i < 8; ++i) {
        seeds.push_back(varnel::ui::test::WriteMp3(QDir(root), QStringLiteral("seed%1.bin").arg(i), 1,
                                                   varnel::ui::test::TV1{"Title", "Artist", "Album", "2001", "", 1})
                            .toStdString());
    }
    for (int i = 0; i < files; ++i) {
        const QString folder = QStringLiteral("%1/p%2/f%3").arg(root).arg(i / 1000).arg(i / 100);
        if (i % 100 == 0) QDir().mkpath(folder);
        fs::create_hard_link(seeds[std::size_t(i % 8)], QStringLiteral("%1/t%2.mp3").arg(folder).arg(i).toStdString());
    }
}

// The longest the window leaves input waiting while it works, from its
// start to Stop: the longest gap between two ticks of a 10 ms timer, or
// between the start or the end and the tick next to it.
class TStallWatch {
public:
    TStallWatch() {
        Ticker_.setInterval(10);
        QObject::connect(&Ticker_, &QTimer::timeout, [this] { Tick(); });
        Clock_.start();
        Ticker_.start();
    }
    double ElapsedMs() const { return double(Clock_.nsecsElapsed()) / 1e6; }
    // The longest gap, in ms; no tick after.
    double StopMs() {
        Tick();
        Ticker_.stop();
        return double(Longest_) / 1e6;
    }

private:
    void Tick() {
        const qint64 now = Clock_.nsecsElapsed();
        Longest_ = std::max(Longest_, now - Last_);
        Last_ = now;
    }
    QElapsedTimer Clock_;
    QTimer Ticker_;
    qint64 Last_ = 0;
    qint64 Longest_ = 0;
};

// The tree add from start to its end, with the event loop running as a
// user's window would.
int RunAddTree(TMainForm& form, const QString& root) {
    QEventLoop loop;
    QObject::connect(&form, &TMainForm::TreeAddFinished, &loop, &QEventLoop::quit);
    TStallWatch stalls;
    form.AddTree({root});
    if (form.TreeAddRunning()) loop.exec();
    const double totalMs = stalls.ElapsedMs();
    const double longestMs = stalls.StopMs();
    const int rows = form.findChild<QTreeView*>(QStringLiteral("Mp3List"))->model()->rowCount();
    std::printf("%-26s %10.2f ms %10.3f ms/row  longest stall %.1f ms  rows %d\n", "add tree", totalMs,
                totalMs / std::max(1, rows), longestMs, rows);
    std::printf("memory: peak %.1f MiB\n", StatusMiB("VmHWM"));
    return 0;
}

bool Flag(int argc, char** argv, const char* name) {
    return std::find_if(argv, argv + argc, [name](const char* a) { return std::strcmp(a, name) == 0; }) != argv + argc;
}

// The made file of row i, its title and artist numbered i.
QString WriteTrack(const QDir& dir, const QString& name, int i, bool hanzi) {
    const char* const singers[] = {"周杰伦", "张学友", "阿杜", "蔡依林", "陈奕迅", "王菲", "刘德华", "邓丽君"};
    const char* const titles[] = {"晴天", "吻别", "天黑", "日不落", "十年", "红豆", "忘情水", "月亮代表我的心"};
    const std::string n = std::to_string(i);
    const std::string title = hanzi ? titles[(i * 7) % 8] + n : "Title " + n;
    const std::string artist = hanzi ? singers[i % 8] + n : "Artist " + n;
    return varnel::ui::test::WriteMp3(
        dir, name, 1, varnel::ui::test::TV1{title, artist, "Album", "2001", "Comment " + n, std::uint8_t(i % 80)});
}

// A folder that cannot be made (a full disk) stops the run: its empty path
// would put the files and the history into the current folder.
QString TemporaryPath(const QTemporaryDir& dir) {
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench-window: cannot make a temporary folder: %s\n", qPrintable(dir.errorString()));
        std::exit(1);
    }
    return dir.path();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    int rows = std::max(1, Arg(argc, argv, "--rows", 10000));
    const int focusHits = std::max(2, Arg(argc, argv, "--focus-hits", 40));
    QApplication app(argc, argv);
    QTemporaryDir settings;
    const QString settingsPath = TemporaryPath(settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsPath);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsPath);

    // A box would stop the run: each is answered and counted.
    const varnel::ui::test::TBoxAnswerer boxes;
    // The rename's and the batch's plans are accepted as shown; the rename's
    // journals and the history stay with the settings.
    const varnel::ui::test::TDialogAnswerer plans("RenamePlanDialog");
    const varnel::ui::test::TDialogAnswerer batchPlans("BatchPlanDialog");
    qputenv("XDG_STATE_HOME", QDir(settingsPath).filePath(QStringLiteral("state")).toLocal8Bit());
    if (Flag(argc, argv, "--no-history")) varnel::core::DisableHistory();
    if (const char* only = StringArg(argc, argv, "--only"); only != nullptr && std::strcmp(only, "addtree") == 0) {
        QTemporaryDir madeTree;
        QString root = QString::fromLocal8Bit(StringArg(argc, argv, "--tree"));
        if (root.isEmpty()) {
            root = TemporaryPath(madeTree);
            MakeTree(root, std::max(1, Arg(argc, argv, "--tree-files", 100000)));
        }
        TMainForm form;
        form.show();
        Settle();
        const int status = RunAddTree(form, root);
        if (!boxes.Seen().empty()) std::printf("!! %zu message boxes\n", boxes.Seen().size());
        return status;
    }
    QTemporaryDir made;
    QString folder = QString::fromLocal8Bit(StringArg(argc, argv, "--folder"));
    if (folder.isEmpty()) {
        folder = TemporaryPath(made);
        const QDir dir(folder);
        const bool hanzi = Flag(argc, argv, "--hanzi");
        for (int i = 0; i < rows; ++i) {
            WriteTrack(dir, QStringLiteral("track%1.mp3").arg(i, 5, 10, QLatin1Char('0')), i, hanzi);
        }
    }
    const double baseMiB = StatusMiB("VmRSS");

    TMainForm form;
    form.show();
    Settle();
    TBench bench(form);
    QTreeView& list = bench.List();
    // A taller window and list, as when the user enlarges them: more rows to
    // paint, and the progress panel lying over the list.
    if (const int height = Arg(argc, argv, "--list-height", 0); height > 0) {
        form.resize(form.width(), form.height() + height);
        Settle();
        auto& splitter = bench.Child<QSplitter>("MainSplitter");
        splitter.setSizes({height, splitter.sizes().at(1)});
        Settle();
    }
    const double windowMiB = StatusMiB("VmRSS");

    std::printf("%-26s %13s %13s %15s  %s\n", "operation", "command", "with paint", "per unit",
                "signals changed/inserted/removed/reset");
    bench.Run(
        "add folder", [&] { form.AddDir(folder); }, rows, "row");
    const int listed = list.model()->rowCount();
    if (made.path() != folder) {
        rows = std::max(1, listed);
    } else if (listed != rows) {
        std::printf("!! %d rows listed of %d\n", listed, rows);
    }
    const int batch = std::clamp(Arg(argc, argv, "--batch", 1000), 1, rows);
    // A few files more at the end of the long list.
    QTemporaryDir extra;
    QStringList extraPaths;
    for (int i = 0; i < 10; ++i) {
        extraPaths << varnel::ui::test::WriteMp3(QDir(extra.path()), QStringLiteral("extra%1.mp3").arg(i), 1,
                                                 varnel::ui::test::TV1{"Extra", "Artist", "", "", "", 0});
    }
    bench.Run(
        "add 10 files more", [&] { form.AddFiles(extraPaths); }, 10, "row");
    const double addedMiB = StatusMiB("VmRSS");

    if (Wanted(argc, argv, "checks")) {
        bench.Run("check all", [&] { bench.Trigger("CheckAllAction"); });
        bench.Run("invert", [&] { bench.Trigger("CheckInvertAction"); });
        bench.Run("invert again", [&] { bench.Trigger("CheckInvertAction"); });
        bench.Run("uncheck all", [&] { bench.Trigger("CheckCancelAction"); });
        constexpr int kRounds = 50;
        bench.Run(
            "invert, 50 times",
            [&] {
                for (int i = 0; i < kRounds; ++i) {
                    bench.Trigger("CheckInvertAction");
                    QCoreApplication::processEvents();
                }
            },
            kRounds, "op");
    }

    // 文件 → 刷新 over the whole list, with a 10 ms timer ticking as in a
    // user's window: the time of the reload and the longest gap between two
    // ticks (or the start or end of the reload), the longest input waited.
    if (Wanted(argc, argv, "reload")) {
        double stallMs = 0;
        bench.Run(
            "reload",
            [&] {
                TStallWatch stalls;
                bench.Trigger("ReloadAction");
                stallMs = stalls.StopMs();
            },
            rows, "row");
        std::printf("%-26s %10.2f ms %10.2f ms\n", "reload, longest stall", stallMs, stallMs);
        std::fflush(stdout);
    }

    // Scrolling: a page at a time from the top to the bottom, each page painted.
    QScrollBar* bar = list.verticalScrollBar();
    if (Wanted(argc, argv, "scroll")) {
        const int pages = bar->maximum() / std::max(1, bar->pageStep()) + 1;
        bench.Run(
            "scroll by pages",
            [&] {
                for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
                    bar->setValue(value);
                    list.viewport()->repaint();
                }
            },
            pages, "page");
        // Three rows at a time, as the mouse wheel does, over the last 3,000 rows.
        const int wheelSteps = std::min(1000, bar->maximum() / 3);
        bench.Run(
            "scroll by wheel steps",
            [&] {
                bar->setValue(bar->maximum() - 3 * wheelSteps);
                for (int i = 0; i < wheelSteps; ++i) {
                    bar->setValue(bar->value() + 3);
                    list.viewport()->repaint();
                }
            },
            wheelSteps, "step");
        // A whole repaint of the viewport at the top and at the bottom of the list.
        for (const bool top : {true, false}) {
            bar->setValue(top ? 0 : bar->maximum());
            Settle();
            bench.Run(
                top ? "repaint at top" : "repaint at bottom",
                [&] {
                    for (int i = 0; i < 200; ++i) list.viewport()->repaint();
                },
                200, "paint");
        }
    }

    QTemporaryDir sortedIn;  // its files stay listed to the end
    // Sorting by a header click: the first sort by a column makes each row's
    // key; the next ones compare the keys kept.
    if (Wanted(argc, argv, "sort")) {
        QHeaderView* header = list.header();
        bench.Run(
            "sort by title", [&] { emit header->sectionClicked(1); }, rows, "row");
        bench.Run(
            "sort by title descending", [&] { emit header->sectionClicked(1); }, rows, "row");
        bench.Run(
            "sort back to adding", [&] { emit header->sectionClicked(1); }, rows, "row");
        bench.Run(
            "sort by title again", [&] { emit header->sectionClicked(1); }, rows, "row");
        // Ten files whose titles fall between rows spread over the sorted
        // list: each goes to its own place.
        QStringList sortedInPaths;
        for (int i = 0; i < 10; ++i) {
            sortedInPaths << WriteTrack(QDir(sortedIn.path()), QStringLiteral("in%1.mp3").arg(i),
                                        int(std::int64_t(i) * rows / 10), Flag(argc, argv, "--hanzi"));
        }
        bench.Run(
            "add 10 files, sorted in", [&] { form.AddFiles(sortedInPaths); }, 10, "row");
        bench.Run(
            "sort by path", [&] { emit header->sectionClicked(4); }, rows, "row");
        emit header->sectionClicked(4);
        emit header->sectionClicked(4);
    }

    // The filter field, one keystroke at a time: the first searches every
    // row's match text (made when the row was added), the next ones the rows
    // the one before left, as each narrows.
    if (Wanted(argc, argv, "filter")) {
        auto& field = bench.Child<QLineEdit>("edtFilter");
        const QString typed = StringArg(argc, argv, "--filter-text") != nullptr
                                  ? QString::fromUtf8(StringArg(argc, argv, "--filter-text"))
                                  : QStringLiteral("1234");
        for (qsizetype i = 1; i <= typed.size(); ++i) {
            const QString text = typed.left(i);
            const std::string name = "filter keystroke \"" + text.toStdString() + "\"";
            bench.Run(name.c_str(), [&] { field.setText(text); });
            if (i == typed.size()) std::printf("   (%d rows shown)\n", list.model()->rowCount());
        }
        bench.Run("filter cleared", [&] { field.clear(); });
        bench.Run("filter one keystroke \"x\"", [&] { field.setText(QStringLiteral("x")); });
        field.clear();
    }

    // Focusing rows spread over the list: the first visit to a row loads its
    // file (the cache keeps 50 records), filling the editors from it.
    constexpr int kFocusCount = 200;
    if (Wanted(argc, argv, "focus")) {
        bench.Run(
            "focus (cache misses)",
            [&] {
                for (int i = 0; i < kFocusCount; ++i) {
                    bench.Focus(int(std::int64_t(i) * (rows - 1) / (kFocusCount - 1)));
                    QCoreApplication::processEvents();
                }
            },
            kFocusCount, "row");
        bench.Run(
            "focus (cache hits)",
            [&] {
                for (int i = 0; i < focusHits; ++i) {
                    bench.Focus(i % 2 == 0 ? rows - 1 : rows - 2);
                    QCoreApplication::processEvents();
                }
            },
            focusHits, "row");
    }

    // Focusing a row whose file holds a 3,000 x 3,000 JPEG cover, the cover
    // tab shown, each time after a row without pictures: the picture is read
    // from the file and decoded for its box. Each focus of the cover row is
    // timed on its own, with the paint it causes.
    QTemporaryDir covers;  // its files stay listed to the end
    if (Wanted(argc, argv, "cover")) {
        QImage image(3000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        const QString withCover = QDir(covers.path()).filePath(QStringLiteral("cover.mp3"));
        {
            using namespace varnel::testing;
            WriteBytes(withCover.toStdString(),
                       Id3v2(3, Frame23("TIT2", Text(0, "Cover")) +
                                    Frame23("APIC", ApicContent(0, "image/jpeg", 3, "", jpeg.toStdString()))) +
                           NoisyFrames(40));
        }
        const QString plain =
            varnel::ui::test::WriteMp3(QDir(covers.path()), QStringLiteral("plain.mp3"), 40, {}, {{"TIT2", "Plain"}});
        form.AddFiles({withCover, plain});
        const int coverRow = list.model()->rowCount() - 2;
        auto& pagesWidget = bench.Child<QTabWidget>("MainPages");
        pagesWidget.setCurrentWidget(&bench.Child<QWidget>("Mp3TagEditorPage"));
        bench.Child<QTabWidget>("SinglePages").setCurrentWidget(&bench.Child<QWidget>("CoverPage"));
        Settle();
        std::vector<double> times;
        std::vector<double> plainTimes;
        const auto timedFocus = [&](int row) {
            QElapsedTimer timer;
            timer.start();
            bench.Focus(row);
            Settle();
            return double(timer.nsecsElapsed()) / 1e6;
        };
        bench.Watch().Reset();
        for (int i = 0; i < focusHits; ++i) {
            plainTimes.push_back(timedFocus(coverRow + 1));
            times.push_back(timedFocus(coverRow));
        }
        std::sort(times.begin(), times.end());
        std::sort(plainTimes.begin(), plainTimes.end());
        std::printf("%-26s %10.2f ms median %7.2f ms max  (%zu KB JPEG, %d focuses)\n", "focus 3000x3000 cover",
                    times[times.size() / 2], times.back(), std::size_t(jpeg.size()) / 1024, focusHits);
        std::printf("%-26s %10.2f ms median %7.2f ms max\n", "focus, no picture", plainTimes[plainTimes.size() / 2],
                    plainTimes.back());
        std::fflush(stdout);
        pagesWidget.setCurrentIndex(0);
    }

    // The batch over `batch` checked rows spread over the list: the title of
    // both tags set.
    bar->setValue(0);
    if (Wanted(argc, argv, "batch")) {
        auto& pagesWidget = bench.Child<QTabWidget>("MainPages");
        pagesWidget.setCurrentWidget(&bench.Child<QWidget>("UltraTagEditorPage"));
        bench.Child<QCheckBox>("chkTitle").setChecked(true);
        bench.Child<QLineEdit>("edtBTitle").setText(QStringLiteral("批处理"));
        bench.Child<QCheckBox>("chkTitle2").setChecked(true);
        bench.Child<QLineEdit>("edtBTitle2").setText(QStringLiteral("批处理"));
        bench.Run(
            "check rows by mouse rule",
            [&] {
                for (int i = 0; i < batch; ++i) {
                    emit static_cast<varnel::ui::TMp3ListView&>(list).CheckStripPressed(
                        int(std::int64_t(i) * rows / batch));
                }
            },
            batch, "row");
        if (form.CheckedCount() != batch) std::printf("!! %d rows checked of %d\n", form.CheckedCount(), batch);
        bench.Run(
            "batch", [&] { bench.Child<QPushButton>("btnBatch").click(); }, batch, "file");
        const QString first = list.model()->index(0, 1).data().toString();
        if (first != QStringLiteral("批处理")) std::printf("!! the batch left row 0 titled %s\n", qPrintable(first));
        // The same rows renamed to "artist - title.mp3".
        pagesWidget.setCurrentWidget(&bench.Child<QWidget>("FileRenamerPage"));
        bench.Child<QComboBox>("cbbFileNameMask").setCurrentIndex(0);
        bench.Run(
            "rename", [&] { bench.Child<QPushButton>("btnRename").click(); }, batch, "file");
        const QString path = list.model()->index(0, 4).data().toString();
        if (!path.endsWith(QStringLiteral(" - 批处理.mp3")))
            std::printf("!! the rename left row 0 at %s\n", qPrintable(path));
        // Once more, to the album, which all files share: "Album.mp3",
        // "Album(1).mp3" ...
        bench.Child<QComboBox>("cbbFileNameMask").setEditText(QStringLiteral("%3"));
        bench.Run(
            "rename to one name", [&] { bench.Child<QPushButton>("btnRename").click(); }, batch, "file");
        const QString last = list.model()->index(int(std::int64_t(batch - 1) * rows / batch), 4).data().toString();
        if (!last.endsWith(QStringLiteral("Album(%1).mp3").arg(batch - 1)))
            std::printf("!! the rename left the last row at %s\n", qPrintable(last));
    }

    bench.Run("remove focused row", [&] { bench.Trigger("RemoveFileAction"); });
    bench.Run("clear", [&] { bench.Trigger("ClearListAction"); });

    if (!boxes.Seen().empty()) {
        std::printf("!! %zu message boxes, the first: %s\n", boxes.Seen().size(),
                    qPrintable(boxes.Seen().front().Text));
    }
    std::printf("memory: %.1f MiB before the window, %.1f with it, %.1f with %d rows; peak %.1f MiB\n", baseMiB,
                windowMiB, addedMiB, rows, StatusMiB("VmHWM"));
    return 0;
}
