// The window's side of the commands that change fields by a rule: the
// choice, the preview, then core's apply path.

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

#include "core/ChineseConvert.h"
#include "core/TextRepair.h"
#include "ui/dialogs/ChangePreviewDialog.h"
#include "ui/dialogs/ChineseConvertDialog.h"
#include "ui/dialogs/RenamePlanDialog.h"
#include "ui/main/MainFrm.h"
#include "ui/pages/BatchEditorPage.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/TagEditorPage.h"

namespace varnel::ui {

// Needs the menus and both editor pages to exist already: the Edit menu is found by its object
// name, and the page pointers are used without a check. If no menu has that name, the actions are
// still created and bound, only not listed there.
void TMainForm::CreateChangeCommands() {
    FixTextAction = Named(new QAction(tr("修复乱码(&X)……"), this), "FixTextAction");
    ConvertChineseAction = Named(new QAction(tr("简繁转换(&J)……"), this), "ConvertChineseAction");
    if (auto* edit = findChild<QMenu*>(QStringLiteral("EditMenu"))) {
        edit->addSeparator();
        edit->addActions({FixTextAction, ConvertChineseAction});
    }
    Mp3TagEditorPage->btnFixText->setText(tr("修复乱码"));
    Mp3TagEditorPage->btnConvertChinese->setText(tr("简繁转换……"));
    UltraTagEditorPage->chkBFixText->setText(tr("修复乱码"));
    UltraTagEditorPage->chkBFixText->setToolTip(
        tr("批处理时把各文件中以旧编码保存或显示为乱码的字段改为正确的 Unicode 文字"));

    Bind(FixTextAction, &TMainForm::FixTextActionExecute);
    Bind(ConvertChineseAction, &TMainForm::ConvertChineseActionExecute);
    // The connected lambda holds its own copy of the handler pointer, so it stays valid after this
    // local helper is gone. RunGuarded gives the buttons the same handling of failures as the menu
    // actions.
    auto click = [this](QPushButton* button, void (TMainForm::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    click(Mp3TagEditorPage->btnFixText, &TMainForm::btnFixTextClick);
    click(Mp3TagEditorPage->btnConvertChinese, &TMainForm::btnConvertChineseClick);
}

void TMainForm::FixTextActionExecute() {
    // Names first: the fields' proposal then names the files as they are now.
    const bool namesOffered = OfferNameRepair();
    // Once a name dialog has been offered, an empty field proposal with nothing to report ends
    // silently instead of adding a second message.
    PreviewAndApply(tr("修复乱码"), core::TextRepairRule({}), core::TFieldSelection::All(), core::TChangeScope::Checked,
                    namesOffered);
}

bool TMainForm::OfferNameRepair() {
    if (!LeaveEditsForCommand()) return true;
    const core::TRenamePlan plan = core::PlanNameRepair(App_.List());
    // The only way to return false: nothing was shown, so the field step must report even an empty
    // result itself.
    if (plan.Steps.empty()) return false;
    TRenamePlanDialog dialog(plan, App_.List(), this);
    dialog.setWindowTitle(tr("修复乱码：把不是 UTF-8 的文件名改为 UTF-8"));
    // Rejecting the plan leaves the names alone but still counts as offered, and the caller goes
    // on to the fields.
    if (dialog.exec() == QDialog::Accepted) RunConfirmedRenamePlan(dialog.ConfirmedPlan());
    return true;
}

// Leaves file names alone, and always reports when the focused file has nothing to change.
void TMainForm::btnFixTextClick() {
    PreviewAndApply(tr("修复乱码"), core::TextRepairRule({}), core::TFieldSelection::All(),
                    core::TChangeScope::Focused);
}

void TMainForm::ConvertChineseActionExecute() { ConvertChinese(core::TChangeScope::Checked); }

void TMainForm::btnConvertChineseClick() { ConvertChinese(core::TChangeScope::Focused); }

void TMainForm::ConvertChinese(core::TChangeScope scope) {
    TChineseConvertDialog choice(this);
    // Cancelling here comes before the question about unsaved edits, so the page is untouched.
    if (choice.exec() != QDialog::Accepted) return;
    PreviewAndApply(tr("简繁转换"), core::ChineseConversionRule(choice.Target()), choice.Fields(), scope);
}

void TMainForm::PreviewAndApply(const QString& title, const core::TChangeRule& rule,
                                const core::TFieldSelection& fields, core::TChangeScope scope, bool quietWhenNothing) {
    // The proposal is made from the files and the editors are refilled
    // after it: edits typed meanwhile are asked about first.
    if (!LeaveEditsForCommand()) return;
    const core::TChangeProposal proposal = App_.ProposeChanges(rule, fields, scope);
    if (proposal.Changes.empty()) {
        // With quietWhenNothing set, a report of no items is dropped but one with a single item is
        // shown; without it, both are shown.
        if (!quietWhenNothing || !proposal.Report.Items().empty()) ShowReport(proposal.Report);
        return;
    }
    TChangePreviewDialog preview(title, proposal.Changes, App_.List(), this);
    if (preview.exec() != QDialog::Accepted) return;
    const std::vector<core::TFieldChange> confirmed = preview.Confirmed();
    // What the proposal could not change is told with what the writes could not do.
    const auto withProposal = [&proposal](const core::TReport& applied) {
        // Works on a copy, with the proposal's items ahead of those from the writes.
        core::TReport report = proposal.Report;
        report.Append(applied);
        return report;
    };
    // A single file is written directly, with an empty progress function and no panel. The editors
    // are refilled before the report is shown.
    if (scope == core::TChangeScope::Focused) {
        const core::TReport report = withProposal(App_.ApplyChanges(confirmed, scope, {}));
        FillTagEditors();
        ShowReport(report);
        return;
    }
    // The command captures the local changes, proposal and scope by reference, so RunLong has to
    // finish calling it before it returns.
    RunLong(
        [&](const core::TProgressFn& progress) { return withProposal(App_.ApplyChanges(confirmed, scope, progress)); },
        [this] { Mp3ListFocusedNodeChanged(); }, core::TMessage::OutcomeSaved);
}

}  // namespace varnel::ui
