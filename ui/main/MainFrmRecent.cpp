// The window's recent places: 文件 → 最近打开 lists the folders and playlists
// added last and adds one again; the start-up option reopens the last one;
// the file dialogs open in the folder used last.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/RecentPlaces.h"
#include "ui/main/MainFrm.h"
#include "ui/pages/PageParts.h"
#include "util/FileUtils.h"
#include "util/gui/Settings.h"

namespace varnel::ui {
void TMainForm::CreateRecentCommands() {
    for (const QString& place : util::ReadTextList(util::TSetting::RecentPlaces)) {
        RecentPlaces_.push_back(S(place));
    }
    // A list edited by hand, or by an older run, is put in shape.
    std::vector<std::string> tidy;
    // Goes from the oldest to the newest, because core::RememberPlace puts its place at the front:
    // a stored A, B, C is fed in as C, B, A and comes out as A, B, C.
    for (auto place = RecentPlaces_.rbegin(); place != RecentPlaces_.rend(); ++place) {
        tidy = core::RememberPlace(std::move(tidy), *place);
    }
    RecentPlaces_ = std::move(tidy);
    // Trees are matched to places by comparing whole strings, so the paths read back are first
    // made absolute and normal.
    for (const QString& tree : util::ReadTextList(util::TSetting::RecentTrees)) {
        RecentTrees_.push_back(util::AbsoluteNormalPath(S(tree)));
    }

    RecentMenu = Named(new QMenu(tr("最近打开(&T)"), this), "RecentMenu");
    ReopenAtStartAction = Named(new QAction(tr("启动时打开上次的文件夹(&S)"), this), "ReopenAtStartAction");
    ReopenAtStartAction->setCheckable(true);
    ReopenAtStartAction->setChecked(util::ReadInteger(util::TSetting::ReopenAtStart) == 1);
    // Connected after setChecked, so that restoring the saved state does not write it back.
    connect(ReopenAtStartAction, &QAction::toggled, this,
            [](bool on) { util::WriteInteger(util::TSetting::ReopenAtStart, on ? 1 : 0); });
    if (auto* file = findChild<QMenu*>(QStringLiteral("FileMenu"))) {
        const QList<QAction*> actions = file->actions();
        const qsizetype after = actions.indexOf(AddListAction);
        // The menu goes right after AddListAction. A null `before` puts it at the end, both when
        // that action is the last and when indexOf gives -1.
        QAction* before = after >= 0 && after + 1 < actions.size() ? actions.at(after + 1) : nullptr;
        file->insertMenu(before, RecentMenu);
    }
    FillRecentMenu();

    if (ReopenAtStartAction->isChecked() && !RecentPlaces_.empty()) {
        // After the constructor, so that the window shows while it reads.
        QTimer::singleShot(0, this, [this] {
            if (!RecentPlaces_.empty()) OpenRecentPlace(RecentPlaces_.front());
        });
    }
}

void TMainForm::FillRecentMenu() {
    // Deletes the entries made below, which belong to the menu; ReopenAtStartAction belongs to the
    // window, so it survives and is added again.
    RecentMenu->clear();
    int number = 0;
    for (const std::string& place : RecentPlaces_) {
        ++number;
        QString shown = Q(place);
        // A single & would mark a menu key: "R&B" becomes "R&&B" and shows as R&B.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // 1 … 9, then 1&0: the tenth keeps a key of its own.
        const QString key = number < 10 ? QStringLiteral("&%1").arg(number) : QStringLiteral("1&0");
        QAction* entry = Named(RecentMenu->addAction(key + QLatin1Char(' ') + shown), "RecentPlaceAction");
        entry->setData(Q(place));
        // The place is captured by copy: RememberPlace rebuilds RecentPlaces_, and a reference to
        // its element would dangle.
        connect(entry, &QAction::triggered, this, [this, place] { OpenRecentPlace(place); });
    }
    if (RecentPlaces_.empty()) {
        Named(RecentMenu->addAction(tr("（无）")), "RecentNoneAction")->setEnabled(false);
    }
    RecentMenu->addSeparator();
    RecentMenu->addAction(ReopenAtStartAction);
}

// The tree mark follows the latest add: a folder added with its subfolders and later without them
// loses the mark, and reopens as a single folder.
void TMainForm::RememberPlace(const QString& path, bool withSubfolders) {
    RecentPlaces_ = core::RememberPlace(std::move(RecentPlaces_), S(path));
    const std::string& place = RecentPlaces_.front();
    std::erase(RecentTrees_, place);
    if (withSubfolders) RecentTrees_.push_back(place);
    SaveRecentPlaces();
}

void TMainForm::SaveRecentPlaces() {
    // Drops the marks of trees whose place has left the list before both lists are written, so
    // that no mark outlives its place.
    std::erase_if(RecentTrees_, [this](const std::string& tree) {
        return std::find(RecentPlaces_.begin(), RecentPlaces_.end(), tree) == RecentPlaces_.end();
    });
    QStringList places;
    for (const std::string& place : RecentPlaces_) places << Q(place);
    util::WriteTextList(util::TSetting::RecentPlaces, places);
    QStringList trees;
    for (const std::string& tree : RecentTrees_) trees << Q(tree);
    util::WriteTextList(util::TSetting::RecentTrees, trees);
    FillRecentMenu();
}

void TMainForm::OpenRecentPlace(const std::string& place) {
    std::vector<std::string> picked{place};
    const core::TReport missing = core::DropMissingPlaces(picked);
    if (!missing.Empty()) {
        std::erase(RecentPlaces_, place);
        SaveRecentPlaces();
        ShowReport(missing);
        return;
    }
    std::error_code error;
    // Asked before the directory test, which a marked tree would pass too and so be added without
    // its subfolders.
    if (std::find(RecentTrees_.begin(), RecentTrees_.end(), place) != RecentTrees_.end()) {
        AddTree({Q(place)});
    } else if (std::filesystem::is_directory(std::filesystem::path(place), error)) {
        AddDir(Q(place));
    } else {
        // Whatever is not found to be a directory is taken as a playlist; a failing test sets
        // `error` instead of throwing and also ends here.
        AddLists({Q(place)});
    }
}

QString TMainForm::DialogFolder() const {
    const QString last = util::ReadText(util::TSetting::DialogFolder);
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

void TMainForm::RememberDialogFolder(const QString& chosen) {
    const QFileInfo info(chosen);
    // A folder is kept as it is, a file gives its folder: /music/a.m3u becomes /music. A path that
    // does not exist yet counts as a file.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    util::WriteText(util::TSetting::DialogFolder, folder);
}

}  // namespace varnel::ui
