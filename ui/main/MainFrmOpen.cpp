// The window's opening of paths and its keys: the tree add's command, drops
// and the command line, the rows' menu, and the keys of the list.

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QUrl>

#include "core/OpenPaths.h"
#include "ui/list/Mp3ListModel.h"
#include "ui/list/Mp3ListView.h"
#include "ui/main/CommandIcons.h"
#include "ui/main/MainFrm.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/TagEditorPage.h"

namespace varnel::ui {

void TMainForm::CreateOpenCommands() {
    auto make = [this](const char* name, const char* text) {
        auto* action = Named(new QAction(tr(text), this), name);
        addAction(action);
        return action;
    };
    AddTreeAction = make("AddTreeAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "添加文件夹(含子文件夹)"));
    AddTreeAction->setIcon(ThemedIcon(nullptr, "add-dir.svg"));
    RemoveFromListAction = make("RemoveFromListAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "从列表中移除(&R)"));
    RemoveFromListAction->setIcon(RemoveFileAction->icon());
    OpenFolderAction = make("OpenFolderAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "打开所在文件夹(&O)"));
    OpenFolderAction->setIcon(ThemedIcon("folder-open", "add-dir.svg"));
    CopyPathAction = make("CopyPathAction", QT_TRANSLATE_NOOP("varnel::ui::TMainForm",
                                                              "复制路径(&Y)"));  // &C is 全不选's in the rows' menu
    CopyPathAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    const QString notDeleted = tr("从列表中移除，不删除磁盘上的文件");
    RemoveFileAction->setToolTip(notDeleted);
    RemoveFromListAction->setToolTip(notDeleted);

    // The tree add sits after the one-folder add, in the file menu and the
    // add button's menu.
    if (auto* file = findChild<QMenu*>(QStringLiteral("FileMenu"))) file->insertAction(AddListAction, AddTreeAction);
    if (auto* add = findChild<QMenu*>(QStringLiteral("AddFileMenu"))) add->insertAction(AddListAction, AddTreeAction);

    // Keys. The add commands and the check-all key work wherever the focus
    // is in the window (an editor keeps Ctrl+A for its own text); Delete and
    // Space belong to the list, so that the editors keep theirs.
    AddFileAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    AddDirAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    CheckAllAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // The menu shows the list's Delete key beside its remove command (and
    // takes it while it is open).
    RemoveFromListAction->setShortcut(QKeySequence(Qt::Key_Delete));
    RemoveFromListAction->setShortcutContext(Qt::WidgetShortcut);
    auto* removeKey = Named(new QShortcut(QKeySequence(Qt::Key_Delete), Mp3List), "RemoveShortcut");
    removeKey->setContext(Qt::WidgetShortcut);
    connect(removeKey, &QShortcut::activated, this, [this] {
        if (RemoveFileAction->isEnabled()) RemoveFileAction->trigger();
    });
    auto* updateKey = Named(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), "UpdateShortcut");
    updateKey->setContext(Qt::WindowShortcut);
    connect(updateKey, &QShortcut::activated, this, [this] {
        if (MainPages->currentWidget() == Mp3TagEditorPage && Mp3TagEditorPage->btnUpdate->isEnabled())
            Mp3TagEditorPage->btnUpdate->click();
    });
    connect(Mp3List, &TMp3ListView::CheckKeyPressed, this, [this] { RunGuarded([this] { ToggleFocusedCheck(); }); });

    // The rows' menu.
    Mp3ListMenu = Named(new QMenu(this), "Mp3ListMenu");
    Mp3ListMenu->addActions({PlayAction, OpenFolderAction, CopyPathAction});
    Mp3ListMenu->addSeparator();
    Mp3ListMenu->addAction(RemoveFromListAction);
    Mp3ListMenu->addSeparator();
    Mp3ListMenu->addActions({CheckAllAction, CheckInvertAction, CheckCancelAction});
    Mp3List->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Mp3List, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { RunGuarded([&] { Mp3ListContextMenu(point); }); });

    Bind(AddTreeAction, &TMainForm::AddTreeActionExecute);
    Bind(RemoveFromListAction, &TMainForm::RemoveFileActionExecute);
    Bind(OpenFolderAction, &TMainForm::OpenFolderActionExecute);
    Bind(CopyPathAction, &TMainForm::CopyPathActionExecute);
    connect(Mp3List, &TMp3ListView::PathsDropped, this,
            [this](const QStringList& paths) { RunGuarded([&] { OpenPaths(paths); }); });
    CreateTreeAddProgress();
}

void TMainForm::OpenPaths(const QStringList& paths) {
    std::vector<std::string> all;
    for (const QString& path : paths) all.push_back(S(path));
    core::TOpenedPaths sorted = core::SortOpenedPaths(all);
    core::TReport report = std::move(sorted.Missing);
    if (!sorted.Files.empty()) report.Append(App_.AddFiles(sorted.Files));
    if (!sorted.Playlists.empty()) report.Append(App_.ImportLists(sorted.Playlists));
    for (const std::string& playlist : sorted.Playlists) {
        if (!report.ReasonFor(playlist)) RememberPlace(Q(playlist));
    }
    ShowReport(report);
    if (!sorted.Folders.empty()) {
        QStringList folders;
        for (const std::string& folder : sorted.Folders) folders << Q(folder);
        AddTree(folders);
    }
}

void TMainForm::ToggleFocusedCheck() { App_.ToggleFocusedCheck(); }

void TMainForm::OpenFolderActionExecute() {
    const std::optional<std::size_t> row = App_.List().FocusedRow();
    if (!row) return;
    const QString folder = QFileInfo(Q(App_.List().Path(*row))).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TMainForm::CopyPathActionExecute() {
    const std::optional<std::size_t> row = App_.List().FocusedRow();
    if (!row) return;
    QGuiApplication::clipboard()->setText(Q(App_.List().Path(*row)));
}

void TMainForm::Mp3ListContextMenu(const QPoint& point) {
    // The menu is about the row under the pointer: it becomes the focused row.
    const int row = Mp3List->RowAt(point);
    if (row < 0) return;
    const QModelIndex index = Mp3ListModel->index(row, core::colTitle);
    if (Mp3List->currentIndex().row() != row)
        Mp3List->selectionModel()->setCurrentIndex(index,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Mp3ListMenu->popup(Mp3List->viewport()->mapToGlobal(point));
}

}  // namespace varnel::ui
