// The window's side of the history: 编辑 → 撤销 and 重做 run the last
// command's undo and redo, 历史记录… lists every command; the files put back
// show their tags again in the list and on the page.

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "ui/dialogs/HistoryDialog.h"
#include "ui/main/MainFrm.h"
#include "ui/pages/PageParts.h"

namespace varnel::ui {

void TMainForm::CreateHistoryCommands() {
    UndoAction = Named(new QAction(QIcon::fromTheme(QStringLiteral("edit-undo")), tr("撤销(&U)"), this), "UndoAction");
    RedoAction = Named(new QAction(QIcon::fromTheme(QStringLiteral("edit-redo")), tr("重做(&R)"), this), "RedoAction");
    HistoryAction = Named(new QAction(tr("历史记录(&H)…"), this), "HistoryAction");
    UndoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    RedoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    UndoAction->setToolTip(tr("撤销上一个写入标签的操作（Ctrl+Z）"));
    RedoAction->setToolTip(tr("重做上一个撤销的操作（Ctrl+Shift+Z）"));
    if (auto* edit = findChild<QMenu*>(QStringLiteral("EditMenu"))) {
        QAction* first = edit->actions().isEmpty() ? nullptr : edit->actions().front();
        edit->insertActions(first, {UndoAction, RedoAction, HistoryAction});
        edit->insertSeparator(first);
    }
    App_.SetHistoryFieldNames(HistoryFieldNames());
    connect(UndoAction, &QAction::triggered, this,
            [this] { RunGuarded([this] { RunHistory(core::THistoryDirection::Undo, std::nullopt); }); });
    connect(RedoAction, &QAction::triggered, this,
            [this] { RunGuarded([this] { RunHistory(core::THistoryDirection::Redo, std::nullopt); }); });
    connect(HistoryAction, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            THistoryDialog dialog(
                App_.History(),
                [this](core::THistoryDirection direction, const std::string& id) { RunHistory(direction, id); }, this);
            dialog.exec();
        });
    });
}

void TMainForm::RunHistory(core::THistoryDirection direction, const std::optional<std::string>& id) {
    // The page is filled afresh from the files put back.
    if (!LeaveEditsForCommand()) return;
    RunLong(
        [this, direction, &id](const core::TProgressFn&) {
            const core::THistoryRunResult result = App_.RunHistory(direction, id);
            core::TReport report = result.Report;
            report.Walked = static_cast<int>(result.Files.size() + report.Items().size());
            return report;
        },
        nullptr, core::TMessage::OutcomeSaved);
    Mp3ListFocusedNodeChanged();
}

}  // namespace varnel::ui
