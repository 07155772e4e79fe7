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
#include "util/gui/RegistryUtils.h"

namespace varnel::ui {
namespace {

const char* const kOptionsKey = "Options";
const char* const kRecentPlacesValue = "RecentPlaces";
const char* const kRecentTreesValue = "RecentTreePlaces";
const char* const kDialogFolderValue = "DialogFolder";
const char* const kReopenAtStartValue = "ReopenAtStart";

QString OptionsKey() { return QString::fromLatin1(kOptionsKey); }

}  // namespace

void TMainForm::CreateRecentCommands() {
    for (const QString& place : util::ReadSettingTextList(OptionsKey(), QString::fromLatin1(kRecentPlacesValue))) {
        RecentPlaces_.push_back(S(place));
    }
    // A list edited by hand, or by an older run, is put in shape.
    std::vector<std::string> tidy;
    for (auto place = RecentPlaces_.rbegin(); place != RecentPlaces_.rend(); ++place) {
        tidy = core::RememberPlace(std::move(tidy), *place);
    }
    RecentPlaces_ = std::move(tidy);
    for (const QString& tree : util::ReadSettingTextList(OptionsKey(), QString::fromLatin1(kRecentTreesValue))) {
        RecentTrees_.push_back(util::AbsoluteNormalPath(S(tree)));
    }

    RecentMenu = Named(new QMenu(QStringLiteral("最近打开(&T)"), this), "RecentMenu");
    ReopenAtStartAction = Named(new QAction(QStringLiteral("启动时打开上次的文件夹(&S)"), this), "ReopenAtStartAction");
    ReopenAtStartAction->setCheckable(true);
    // Off unless chosen: a start-up that reads a large folder is the user's call.
    ReopenAtStartAction->setChecked(
        util::ReadStoredInteger(OptionsKey(), QString::fromLatin1(kReopenAtStartValue)).value_or(0) == 1);
    connect(ReopenAtStartAction, &QAction::toggled, this, [](bool on) {
        util::WriteSettingInteger(OptionsKey(), QString::fromLatin1(kReopenAtStartValue), on ? 1 : 0);
    });
    if (auto* file = findChild<QMenu*>(QStringLiteral("FileMenu"))) {
        const QList<QAction*> actions = file->actions();
        const qsizetype after = actions.indexOf(AddListAction);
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
    RecentMenu->clear();
    int number = 0;
    for (const std::string& place : RecentPlaces_) {
        ++number;
        QString shown = Q(place);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // 1 … 9, then 1&0: the tenth keeps a key of its own.
        const QString key = number < 10 ? QStringLiteral("&%1").arg(number) : QStringLiteral("1&0");
        QAction* entry = Named(RecentMenu->addAction(key + QLatin1Char(' ') + shown), "RecentPlaceAction");
        entry->setData(Q(place));
        connect(entry, &QAction::triggered, this, [this, place] { OpenRecentPlace(place); });
    }
    if (RecentPlaces_.empty()) {
        Named(RecentMenu->addAction(QStringLiteral("（无）")), "RecentNoneAction")->setEnabled(false);
    }
    RecentMenu->addSeparator();
    RecentMenu->addAction(ReopenAtStartAction);
}

void TMainForm::RememberPlace(const QString& path, bool withSubfolders) {
    RecentPlaces_ = core::RememberPlace(std::move(RecentPlaces_), S(path));
    const std::string& place = RecentPlaces_.front();
    std::erase(RecentTrees_, place);
    if (withSubfolders) RecentTrees_.push_back(place);
    SaveRecentPlaces();
}

void TMainForm::SaveRecentPlaces() {
    std::erase_if(RecentTrees_, [this](const std::string& tree) {
        return std::find(RecentPlaces_.begin(), RecentPlaces_.end(), tree) == RecentPlaces_.end();
    });
    QStringList places;
    for (const std::string& place : RecentPlaces_) places << Q(place);
    util::WriteSettingTextList(OptionsKey(), QString::fromLatin1(kRecentPlacesValue), places);
    QStringList trees;
    for (const std::string& tree : RecentTrees_) trees << Q(tree);
    util::WriteSettingTextList(OptionsKey(), QString::fromLatin1(kRecentTreesValue), trees);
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
    if (std::find(RecentTrees_.begin(), RecentTrees_.end(), place) != RecentTrees_.end()) {
        AddTree({Q(place)});
    } else if (std::filesystem::is_directory(std::filesystem::path(place), error)) {
        AddDir(Q(place));
    } else {
        AddLists({Q(place)});
    }
}

QString TMainForm::DialogFolder() const {
    const QString last = util::ReadSettingText(OptionsKey(), QString::fromLatin1(kDialogFolderValue));
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

void TMainForm::RememberDialogFolder(const QString& chosen) {
    const QFileInfo info(chosen);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    util::WriteSettingText(OptionsKey(), QString::fromLatin1(kDialogFolderValue), folder);
}

}  // namespace varnel::ui
