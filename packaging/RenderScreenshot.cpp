// Saves a picture of the main window, at its start size and holding a few
// songs, for the software centres' page of the program (the AppStream
// metadata). Made at build time so that it shows the window as built.

#include "core/TrackList.h"
#include "ui/list/Mp3ListDelegate.h"
#include "ui/main/MainFrm.h"
#include "ui/tests/UiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <string>

namespace {

// The songs are written to a temporary folder, and nothing goes into the
// builder's home; the list shows them where a user keeps such songs.
class TShownFolderDelegate : public varnel::ui::TMp3ListDelegate {
public:
    TShownFolderDelegate(QString written, QString shown, QObject* parent)
        : TMp3ListDelegate(parent), Written_(std::move(written)), Shown_(std::move(shown)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        TMp3ListDelegate::initStyleOption(option, index);
        if (index.column() == varnel::core::colPath && option->text.startsWith(Written_ + QLatin1Char('/')))
            option->text.replace(0, Written_.size(), Shown_);
    }

private:
    QString Written_;
    QString Shown_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnel-render-screenshot PNG\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Neither the builder's settings nor their recent folders reach the picture.
    varnel::ui::test::IsolateSettings();

    struct TSong {
        const char* File;
        const char* Title;
        const char* Artist;
        const char* Album;
        int Seconds;
    };
    const TSong songs[] = {
        {"01 春风.mp3", "春风", "林小雨", "四季", 192}, {"02 夏夜.mp3", "夏夜", "林小雨", "四季", 245},
        {"03 秋叶.mp3", "秋叶", "林小雨", "四季", 201}, {"04 月光下的城市.mp3", "月光下的城市", "陈默", "夜行", 268},
        {"05 远方.mp3", "远方", "陈默", "夜行", 230},
    };
    constexpr double kFramesPerSecond = 44100.0 / 1152.0;  // of the fixture's 44.1 kHz Layer III frames
    QTemporaryDir temporary;
    const QDir folder(temporary.path());
    folder.mkpath(QStringLiteral("音乐"));
    QStringList paths;
    int track = 0;
    for (const TSong& song : songs) {
        ++track;
        paths << varnel::ui::test::WriteMp3(
            QDir(folder.filePath(QStringLiteral("音乐"))), QString::fromUtf8(song.File),
            static_cast<int>(song.Seconds * kFramesPerSecond + 0.5),
            varnel::ui::test::TV1{song.Title, song.Artist, song.Album, "2024", "", 13},
            {{"TIT2", song.Title}, {"TPE1", song.Artist}, {"TALB", song.Album}, {"TRCK", std::to_string(track)}});
    }

    varnel::ui::TMainForm form;
    form.show();
    // The start size on a usual desktop: the offscreen screen is smaller, and
    // the window would shrink to it.
    form.resize(1024, 720);
    form.AddFiles(paths);
    auto* list = form.findChild<QTreeView*>(QStringLiteral("Mp3List"));
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("MainPages"));
    if (list == nullptr || pages == nullptr) {
        std::fprintf(stderr, "varnel-render-screenshot: the window has no file list or pages\n");
        return 1;
    }
    list->setItemDelegateForColumn(varnel::core::colPath,
                                   new TShownFolderDelegate(folder.path(), QStringLiteral("/home/user"), list));
    // The single-file editor with the first song's tags.
    pages->setCurrentIndex(1);
    list->setCurrentIndex(list->model()->index(0, 1));
    QApplication::processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "varnel-render-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
