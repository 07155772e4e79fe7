/*
 * Turns a finished batch plan into a table the user confirms or cancels; nothing is written to a
 * file here. PlanLines first flattens the settings, values and pictures into display lines, and
 * the constructor then fills the table from them. When the plan has hidden rows, a list of those
 * files and a check box are added, and the caller reads the choice back through ShownOnly. The
 * plan and the track list are read during construction and not kept, so later changes to them do
 * not reach the dialog.
 */
#include "ui/dialogs/BatchPlanDialog.h"

#include <QBrush>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/pages/PageParts.h"
#include "util/FileUtils.h"
#include "util/gui/Colours.h"

namespace varnel::ui {
namespace {

// One table row: the first three texts are its columns from left to right. An empty Tip lets the
// cell's own text serve as tool tip, and Warn colours the row for a deletion or a value that loses
// text.
struct TPlanLine {
    QString Tag;
    QString What;
    QString Value;
    QString Tip;
    bool Warn = false;
};

// An empty value clears the field: the table says so rather than show nothing.
QString ValueText(const std::string& text) {
    return text.empty() ? QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "（清空）") : Q(text);
}

// The lines come in a fixed order: text repair, removal of whole tags, single values, the ID3v1
// track, numbering, pictures. A setting that is off adds no line, so an empty plan gives an empty
// table.
std::vector<TPlanLine> PlanLines(const core::TBatchPlan& plan, const QString& coverFile) {
    const core::TBatchSettings& settings = plan.Settings;
    const QString v1 = QStringLiteral("ID3v1");
    const QString v2 = QStringLiteral("ID3v2");
    std::vector<TPlanLine> lines;
    if (settings.FixText)
        lines.push_back({QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "全部"),
                         QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "修复乱码"),
                         QString(),
                         {},
                         false});
    if (settings.ID3v1 == core::TBatchTagAction::Remove)
        lines.push_back(
            {v1, QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "删除整个标签"), QString(), {}, true});
    if (settings.ID3v2 == core::TBatchTagAction::Remove)
        lines.push_back(
            {v2, QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "删除整个标签"), QString(), {}, true});
    // Index counts within the field table that Id3v1 selects, so the flag and the index must
    // belong together. The row shows Stored, what the file will hold, and not the text typed.
    for (const core::TPlannedValue& value : plan.Values) {
        TPlanLine line{value.Id3v1 ? v1 : v2,
                       TableCaption(value.Id3v1 ? kV1Fields[value.Index].Caption : kV2Fields[value.Index].Caption),
                       ValueText(value.Stored),
                       {},
                       value.Lossy};
        // Both texts go into one arg call, which replaces the two places in a single pass. With
        // two chained calls, a typed text containing "%2" would itself be filled in.
        if (value.Lossy)
            line.Tip =
                QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "输入的是“%1”，ID3v1标签只能存下“%2”。")
                    .arg(Q(value.Text), Q(value.Stored));
        lines.push_back(line);
    }
    // A fixed track gets a line only if it can take effect: automatic numbering replaces it here,
    // and a removed ID3v1 tag has no room for it. Track 0 is shown as a cleared field, track 5 as
    // "5".
    if (settings.Id3v1Track && !settings.Numbering && settings.ID3v1 != core::TBatchTagAction::Remove) {
        lines.push_back({v1, QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "音轨"),
                         *settings.Id3v1Track == 0 ? ValueText("") : QString::number(*settings.Id3v1Track),
                         QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "只写入已有ID3v1标签的文件"),
                         false});
    }
    // The options append to one sentence, so numbering per folder with totals reads as the list
    // order, then the restart in each folder, then the total.
    if (settings.Numbering) {
        QString how = QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "1、2、3……按列表顺序");
        if (settings.Numbering->PerFolder)
            how += QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "，每个文件夹重新编号");
        if (settings.Numbering->Total) how += QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "，加总数");
        lines.push_back(
            {v2, QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "音轨（自动编号）"), how, {}, false});
    }
    // Any kind other than RemoveAll is shown as writing the cover, with the image's full name in
    // the tool tip as well.
    for (const core::TPictureEdit& edit : settings.Pictures) {
        if (edit.Kind == core::TPictureEdit::TKind::RemoveAll)
            lines.push_back({v2,
                             QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "封面"),
                             QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "删除全部图片"),
                             {},
                             true});
        else
            lines.push_back({v2, QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "封面"),
                             QCoreApplication::translate("varnel::ui::TBatchPlanDialog", "写入封面：") + coverFile,
                             coverFile, false});
    }
    return lines;
}

}  // namespace

TBatchPlanDialog::TBatchPlanDialog(const core::TBatchPlan& plan, const core::TTrackList& list, const QString& coverFile,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("BatchPlanDialog"));
    setWindowTitle(tr("批处理计划"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(640, plan.HiddenRows.empty() ? 360 : 460);

    lblBatchSummary = Named(new QLabel(this), "lblBatchSummary");
    // Rows counts all files to write, the hidden ones included: 10 rows with 3 hidden give "10"
    // here and "3" in the added clause.
    QString summary = tr("将写入 %1 个文件").arg(plan.Rows.size());
    if (!plan.HiddenRows.empty()) summary += tr("，其中 %1 个被筛选隐藏（列在下方）").arg(plan.HiddenRows.size());
    lblBatchSummary->setText(summary + tr("。按“确定”写入以下内容："));
    lblBatchSummary->setWordWrap(true);

    const std::vector<TPlanLine> lines = PlanLines(plan, coverFile);
    tblBatchPlan = Named(new QTableWidget(static_cast<int>(lines.size()), 3, this), "tblBatchPlan");
    tblBatchPlan->setHorizontalHeaderLabels({tr("标签"), tr("项目"), tr("写入的值")});
    tblBatchPlan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblBatchPlan->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblBatchPlan->verticalHeader()->setVisible(false);
    tblBatchPlan->setWordWrap(false);
    const QBrush warn(util::Legible(QColor(0xB0, 0x20, 0x20), tblBatchPlan->palette().color(QPalette::Base)));
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        const TPlanLine& line = lines[static_cast<std::size_t>(row)];
        const QString texts[] = {line.Tag, line.What, line.Value};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            // With word wrap off a long text is cut in its cell, so the tool tip repeats it unless
            // the line brings its own explanation.
            item->setToolTip(line.Tip.isEmpty() ? texts[column] : line.Tip);
            // The tag column keeps the normal colour; the warning marks what is done and the
            // value.
            if (line.Warn && column > 0) item->setForeground(warn);
            tblBatchPlan->setItem(row, column, item);
        }
    }
    QHeaderView* header = tblBatchPlan->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblBatchSummary);
    layout->addWidget(tblBatchPlan, 2);
    // Deletions are red too, but this note explains lossy values and so depends on those alone.
    if (std::any_of(plan.Values.begin(), plan.Values.end(), [](const core::TPlannedValue& v) { return v.Lossy; })) {
        auto* lossy = Named(new QLabel(tr("红色的ID3v1值：标签容纳不下输入的全部文字，文件中将保存所示的值。"), this),
                            "lblBatchLossy");
        lossy->setWordWrap(true);
        layout->addWidget(lossy);
    }
    // Without hidden rows the list and the check box are not created and their pointers stay null,
    // which ShownOnly and the button wiring below test for.
    if (!plan.HiddenRows.empty()) {
        auto* hiddenLabel = Named(new QLabel(tr("被筛选隐藏的勾选文件："), this), "lblHiddenFiles");
        lstHiddenFiles = Named(new QListWidget(this), "lstHiddenFiles");
        for (const std::size_t row : plan.HiddenRows) {
            // Giving the list as parent adds the item to it, and the list then owns it. Each
            // hidden row must be a valid row of the track list.
            auto* item = new QListWidgetItem(Q(util::ExtractFileName(list.Path(row))), lstHiddenFiles);
            item->setToolTip(Q(list.Path(row)));
        }
        // HiddenRows has to be a part of Rows: the subtraction is unsigned and would wrap to a
        // huge number otherwise. 10 rows with 3 hidden leave 7.
        const std::size_t shown = plan.Rows.size() - plan.HiddenRows.size();
        chkShownOnly =
            Named(new QCheckBox(tr("只写入显示的 %1 个文件，不写入隐藏的文件").arg(shown), this), "chkShownOnly");
        layout->addWidget(hiddenLabel);
        layout->addWidget(lstHiddenFiles, 1);
        layout->addWidget(chkShownOnly);
    }

    auto* buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "btnsBatchPlan");
    Named(buttons->button(QDialogButtonBox::Ok), "btnPlanOk")->setText(tr("确定"));
    Named(buttons->button(QDialogButtonBox::Cancel), "btnPlanCancel")->setText(tr("取消"));
    if (chkShownOnly != nullptr) {
        // Nothing shown is left to write once the hidden files are left out.
        const bool noneShown = plan.Rows.size() == plan.HiddenRows.size();
        // With 3 rows, all hidden, ticking the box disables OK and unticking enables it again;
        // with one file shown OK stays enabled.
        connect(chkShownOnly, &QCheckBox::toggled, this, [buttons, noneShown](bool only) {
            buttons->button(QDialogButtonBox::Ok)->setEnabled(!(only && noneShown));
        });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// False when the plan hid nothing. The answer does not depend on how the dialog was closed, so the
// caller has to check the result of the dialog first.
bool TBatchPlanDialog::ShownOnly() const { return chkShownOnly != nullptr && chkShownOnly->isChecked(); }

}  // namespace varnel::ui
