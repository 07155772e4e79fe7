/*
 * Shows a rename plan as a table and gives back the part of it the user agreed to. The constructor
 * copies the plan, works out which steps look suspect or are hidden by the list's filter, and
 * makes one row a step with a tick where a file would be renamed. Plan_.Steps, Hidden_ and the
 * table rows share one index, so the table must keep the order of the plan. ConfirmedPlan() reads
 * the ticks back through that index; it serves both the caller and the dialog itself, which uses
 * it to switch 确定 on and off.
 */
#include "ui/dialogs/RenamePlanDialog.h"

#include <QBrush>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>

#include "core/GarbledName.h"
#include "core/Messages.h"
#include "core/TextRepair.h"
#include "ui/list/Mp3ListModel.h"
#include "ui/main/CatalogueText.h"
#include "ui/pages/PageParts.h"
#include "util/FileUtils.h"
#include "util/gui/Colours.h"

namespace varnel::ui {
namespace {

// The words of the status column, in the order of core::TRenameStatus.
constexpr std::array<const char*, 4> kStatusWords = {QT_TRANSLATE_NOOP("varnel::ui::TRenamePlanDialog", "不变"),
                                                     QT_TRANSLATE_NOOP("varnel::ui::TRenamePlanDialog", "重命名"),
                                                     QT_TRANSLATE_NOOP("varnel::ui::TRenamePlanDialog", "编号（重名）"),
                                                     QT_TRANSLATE_NOOP("varnel::ui::TRenamePlanDialog", "不重命名")};

const char* const kSuspectWord = QT_TRANSLATE_NOOP("varnel::ui::TRenamePlanDialog", "疑似乱码");
const char* const kSuspectHint =
    QT_TRANSLATE_NOOP("varnel::ui::TRenamePlanDialog",
                      "新文件名可能来自读错的文字。请将“编辑 → 旧式标签编码”选为“自动”，或先用“修复乱码”修正标签；"
                      "确实要用这个文件名时，请勾选它。");

// The one test for a step that touches a file. It decides which rows get a tick and a new name,
// what ConfirmedPlan() may leave out and whether 确定 is on, so a new renaming status must be added
// here.
bool Renames(const core::TRenameStep& step) {
    return step.Status == core::TRenameStatus::Rename || step.Status == core::TRenameStatus::Numbered;
}

// Builds the text from the inside out: the status word, then the reason of a refusal, then the
// suspect mark around both, then the filter note. A suspect, numbered and hidden step reads
// 疑似乱码（编号（重名）），被筛选隐藏.
QString StatusText(const core::TRenameStep& step, bool suspect, bool hidden) {
    QString word = QCoreApplication::translate("varnel::ui::TRenamePlanDialog",
                                               kStatusWords[static_cast<std::size_t>(step.Status)]);
    if (step.Status == core::TRenameStatus::Refused)
        word += QCoreApplication::translate("varnel::ui::TRenamePlanDialog", "：") + WindowWords(step.Reason);
    if (suspect)
        word = QCoreApplication::translate("varnel::ui::TRenamePlanDialog", kSuspectWord) +
               QCoreApplication::translate("varnel::ui::TRenamePlanDialog", "（") + word +
               QCoreApplication::translate("varnel::ui::TRenamePlanDialog", "）");
    if (hidden) word += QCoreApplication::translate("varnel::ui::TRenamePlanDialog", "，被筛选隐藏");
    return word;
}

}  // namespace

TRenamePlanDialog::TRenamePlanDialog(const core::TRenamePlan& plan, const core::TTrackList& list, QWidget* parent)
    : QDialog(parent), Plan_(plan) {
    setObjectName(QStringLiteral("RenamePlanDialog"));
    setWindowTitle(tr("重命名计划"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(720, 420);

    // Indexed by step below, like Hidden_.
    const std::vector<bool> suspect = core::SuspectNames(plan, list);
    std::array<int, 4> counts{};
    int suspects = 0;
    int hiddenCount = 0;
    for (std::size_t i = 0; i < plan.Steps.size(); ++i) {
        const core::TRenameStep& step = plan.Steps[i];
        ++counts[static_cast<std::size_t>(step.Status)];
        suspects += suspect[i] ? 1 : 0;
        // A step counts as hidden only if a filter is on, its row still lies within the list, and
        // that row has no place among the shown ones. A row beyond the end of the list is treated
        // as not hidden.
        Hidden_.push_back(list.Filtered() && step.Row < list.RowCount() && !list.ShownIndexOf(step.Row));
        hiddenCount += Hidden_.back() ? 1 : 0;
    }
    lblPlanSummary = Named(new QLabel(this), "lblPlanSummary");
    // The counts are indexed by status value, while the sentence names them in another order.
    // Steps of Unchanged, Rename, Rename and Numbered give counts of 1, 2, 1, 0, which reads as 4
    // files: 2 renamed, 1 numbered, 1 unchanged, 0 refused.
    QString summary = tr("共 %1 个文件：重命名 %2 个，编号 %3 个，不变 %4 个，不重命名 %5 个。")
                          .arg(plan.Steps.size())
                          .arg(counts[1])
                          .arg(counts[2])
                          .arg(counts[0])
                          .arg(counts[3]);
    if (suspects > 0) summary += tr("其中 %1 个新文件名疑似乱码，未勾选；").arg(suspects) + tr(kSuspectHint);
    if (hiddenCount > 0) summary += tr("%1 个文件被筛选隐藏。").arg(hiddenCount);
    lblPlanSummary->setText(summary + tr("按“确定”执行勾选的重命名。"));
    lblPlanSummary->setWordWrap(true);

    tblRenamePlan = Named(new QTableWidget(static_cast<int>(plan.Steps.size()), 3, this), "tblRenamePlan");
    tblRenamePlan->setHorizontalHeaderLabels({tr("原文件名"), tr("新文件名"), tr("状态")});
    tblRenamePlan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblRenamePlan->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblRenamePlan->verticalHeader()->setVisible(false);
    tblRenamePlan->setWordWrap(false);
    const QBrush dimmed = palette().brush(QPalette::Disabled, QPalette::Text);
    const QColor base = tblRenamePlan->palette().color(QPalette::Base);
    const QBrush refused(util::Legible(QColor(0xB0, 0x20, 0x20), base));
    const QBrush numbered(util::Legible(QColor(0xA0, 0x60, 0x00), base));
    for (int row = 0; row < static_cast<int>(plan.Steps.size()); ++row) {
        const std::size_t i = static_cast<std::size_t>(row);
        const core::TRenameStep& step = plan.Steps[i];
        // Set for an old path that has a separate readable form. The row then shows that form,
        // while the step keeps its real OldPath for the rename.
        const std::optional<core::TLegacyPath> legacy = core::ReadLegacyPath(step.OldPath);
        const QString oldName = Q(util::ExtractFileName(legacy ? legacy->Shown : step.OldPath));
        const QString newName = Renames(step) ? Q(util::ExtractFileName(step.NewPath)) : QString();
        auto* oldItem = new QTableWidgetItem(oldName);
        oldItem->setToolTip(Q(step.OldPath));
        if (legacy) {
            // Marked as the list marks it: its bytes would show as boxes.
            oldItem->setIcon(TMp3ListModel::LegacyPathData(*legacy, Qt::DecorationRole).value<QIcon>());
            oldItem->setToolTip(TMp3ListModel::LegacyPathData(*legacy, Qt::ToolTipRole).toString());
        }
        if (Renames(step)) {
            oldItem->setFlags(oldItem->flags() | Qt::ItemIsUserCheckable);
            // Setting a state is what makes the box appear: an item without one shows no box and
            // reports Unchecked. ConfirmedPlan() therefore has to ask Renames() before it trusts a
            // missing tick.
            oldItem->setCheckState(suspect[i] ? Qt::Unchecked : Qt::Checked);
        }
        auto* newItem = new QTableWidgetItem(newName);
        newItem->setToolTip(newName);
        auto* statusItem = new QTableWidgetItem(StatusText(step, suspect[i], Hidden_[i]));
        statusItem->setToolTip(suspect[i] ? tr(kSuspectHint) : statusItem->text());
        if (step.Status == core::TRenameStatus::Unchanged) statusItem->setForeground(dimmed);
        if (step.Status == core::TRenameStatus::Numbered) statusItem->setForeground(numbered);
        // Set last so that it wins: a numbered step with a suspect name shows in this colour, not
        // in that of the numbered ones.
        if (step.Status == core::TRenameStatus::Refused || suspect[i]) statusItem->setForeground(refused);
        if (Hidden_[i]) oldItem->setForeground(dimmed);
        tblRenamePlan->setItem(row, 0, oldItem);
        tblRenamePlan->setItem(row, 1, newItem);
        tblRenamePlan->setItem(row, 2, statusItem);
    }
    QHeaderView* header = tblRenamePlan->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Interactive);
    header->resizeSection(2, 200);

    auto* buttons =
        Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "btnsRenamePlan");
    Named(buttons->button(QDialogButtonBox::Ok), "btnPlanOk")->setText(tr("确定"));
    Named(buttons->button(QDialogButtonBox::Cancel), "btnPlanCancel")->setText(tr("取消"));
    if (hiddenCount > 0) {
        chkShownOnly =
            Named(new QCheckBox(tr("只重命名显示的文件，不重命名被筛选隐藏的 %1 个文件").arg(hiddenCount), this),
                  "chkShownOnly");
    }
    // 确定 is on while some step would rename a file.
    const auto enableOk = [this, buttons] {
        const std::vector<core::TRenameStep> steps = ConfirmedPlan().Steps;
        buttons->button(QDialogButtonBox::Ok)->setEnabled(std::any_of(steps.begin(), steps.end(), Renames));
    };
    // Connected after the rows are filled, as each setCheckState() or setItem() would otherwise
    // run the check on a half-built table. The direct call below sets the first state.
    connect(tblRenamePlan, &QTableWidget::itemChanged, this, enableOk);
    if (chkShownOnly != nullptr) connect(chkShownOnly, &QCheckBox::toggled, this, enableOk);
    enableOk();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPlanSummary);
    layout->addWidget(tblRenamePlan, 1);
    if (chkShownOnly != nullptr) layout->addWidget(chkShownOnly);
    layout->addWidget(buttons);
}

// Copies the whole plan and refills just its steps, so whatever else the plan carries is kept. The
// ticks are read from the table at the time of the call, and the kept steps stay in plan order.
core::TRenamePlan TRenamePlanDialog::ConfirmedPlan() const {
    core::TRenamePlan confirmed = Plan_;
    confirmed.Steps.clear();
    const bool shownOnly = chkShownOnly != nullptr && chkShownOnly->isChecked();
    for (std::size_t i = 0; i < Plan_.Steps.size(); ++i) {
        // The steps that rename nothing stay, so that the run reports the refused ones.
        const QTableWidgetItem* item = tblRenamePlan->item(static_cast<int>(i), 0);
        // A missing item counts as unticked, so a file is renamed only on an explicit tick. With
        // chkShownOnly on, a hidden step is left out even if ticked, but its tick stays and counts
        // again once the box is cleared.
        const bool left = item == nullptr || item->checkState() != Qt::Checked || (shownOnly && Hidden_[i]);
        if (Renames(Plan_.Steps[i]) && left) continue;
        confirmed.Steps.push_back(Plan_.Steps[i]);
    }
    return confirmed;
}

}  // namespace varnel::ui
