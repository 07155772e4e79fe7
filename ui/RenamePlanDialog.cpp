/*
 * Turns a rename plan into a read-only table with one row per step, a line of totals above it and
 * two buttons below. The constructor does all the work: it counts the steps by status, fills the
 * rows in plan order and connects the buttons to accept and reject. No file is renamed here; the
 * caller learns the choice from the dialog's result. The plan is read only during construction,
 * and no reference to it is kept.
 */
#include "ui/RenamePlanDialog.h"

#include <QBrush>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <optional>

#include "core/Messages.h"
#include "core/TextRepair.h"
#include "ui/Mp3ListModel.h"
#include "ui/pages/PageParts.h"
#include "util/FileUtils.h"

namespace varnel::ui {
namespace {

// The words of the status column, in the order of core::TRenameStatus.
constexpr std::array<const char*, 4> kStatusWords = {"不变", "重命名", "编号（重名）", "不重命名"};

// The status value is used directly as an index, so a new status needs its own word above and a
// slot in the constructor's counts. Only a refused step adds its reason, after a full-width colon.
QString StatusText(const core::TRenameStep& step) {
    const QString word = Q(kStatusWords[static_cast<std::size_t>(step.Status)]);
    if (step.Status != core::TRenameStatus::Refused) return word;
    return word + QStringLiteral("：") + Q(core::ReasonInChinese(step.Reason));
}

}  // namespace

TRenamePlanDialog::TRenamePlanDialog(const core::TRenamePlan& plan, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RenamePlanDialog"));
    setWindowTitle(QStringLiteral("重命名计划"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(720, 420);

    // The slots follow the status words: 0 unchanged, 1 rename, 2 numbered, 3 refused. A plan of 3
    // renames and 2 refusals gives {0, 3, 0, 2}. The summary names the renames first, so its
    // arguments are not in slot order.
    std::array<int, 4> counts{};
    for (const core::TRenameStep& step : plan.Steps) ++counts[static_cast<std::size_t>(step.Status)];
    lblPlanSummary = Named(new QLabel(this), "lblPlanSummary");
    lblPlanSummary->setText(QStringLiteral("共 %1 个文件：重命名 %2 个，编号 %3 个，不变 %4 个，不重命名 %5 个。"
                                           "按“确定”执行以下计划。")
                                .arg(plan.Steps.size())
                                .arg(counts[1])
                                .arg(counts[2])
                                .arg(counts[0])
                                .arg(counts[3]));
    lblPlanSummary->setWordWrap(true);

    tblRenamePlan = Named(new QTableWidget(static_cast<int>(plan.Steps.size()), 3, this), "tblRenamePlan");
    tblRenamePlan->setHorizontalHeaderLabels(
        {QStringLiteral("原文件名"), QStringLiteral("新文件名"), QStringLiteral("状态")});
    tblRenamePlan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblRenamePlan->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblRenamePlan->verticalHeader()->setVisible(false);
    tblRenamePlan->setWordWrap(false);
    const QBrush dimmed = palette().brush(QPalette::Disabled, QPalette::Text);
    const QBrush refused(QColor(0xB0, 0x20, 0x20));
    const QBrush numbered(QColor(0xA0, 0x60, 0x00));
    for (int row = 0; row < static_cast<int>(plan.Steps.size()); ++row) {
        const core::TRenameStep& step = plan.Steps[static_cast<std::size_t>(row)];
        const std::optional<core::TLegacyPath> legacy = core::ReadLegacyPath(step.OldPath);
        const QString oldName = Q(util::ExtractFileName(legacy ? legacy->Shown : step.OldPath));
        // Unchanged and refused steps leave this cell blank, so a name here means that the file is
        // to be renamed.
        const QString newName =
            step.Status == core::TRenameStatus::Rename || step.Status == core::TRenameStatus::Numbered
                ? Q(util::ExtractFileName(step.NewPath))
                : QString();
        auto* oldItem = new QTableWidgetItem(oldName);
        oldItem->setToolTip(Q(step.OldPath));
        if (legacy) {
            // Marked as the list marks it: its bytes would show as boxes.
            oldItem->setIcon(TMp3ListModel::LegacyPathData(*legacy, Qt::DecorationRole).value<QIcon>());
            oldItem->setToolTip(TMp3ListModel::LegacyPathData(*legacy, Qt::ToolTipRole).toString());
        }
        auto* newItem = new QTableWidgetItem(newName);
        auto* statusItem = new QTableWidgetItem(StatusText(step));
        // The column starts 200 pixels wide and a refusal's reason can be longer; the tooltip
        // keeps the full text readable.
        statusItem->setToolTip(statusItem->text());
        if (step.Status == core::TRenameStatus::Unchanged) statusItem->setForeground(dimmed);
        if (step.Status == core::TRenameStatus::Numbered) statusItem->setForeground(numbered);
        if (step.Status == core::TRenameStatus::Refused) statusItem->setForeground(refused);
        // The table takes ownership of the items. Sorting is off by default; were it turned on
        // before this loop, a row could move between these calls and its cells would land in
        // different rows.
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
    Named(buttons->button(QDialogButtonBox::Ok), "btnPlanOk")->setText(QStringLiteral("确定"));
    Named(buttons->button(QDialogButtonBox::Cancel), "btnPlanCancel")->setText(QStringLiteral("取消"));
    // A plan with nothing to rename can only be cancelled: 4 unchanged and 1 refused give 0 + 0,
    // and the button stays disabled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(counts[1] + counts[2] > 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPlanSummary);
    // The stretch of 1 gives the table the extra height when the dialog grows.
    layout->addWidget(tblRenamePlan, 1);
    layout->addWidget(buttons);
}

}  // namespace varnel::ui
