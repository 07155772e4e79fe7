/*
 * Lists the commands of the history store and lets the user undo, redo or clear them and set the
 * store's size limit. Refresh() is the centre: it reads the store into Entries_, rebuilds the rows
 * from it and settles the buttons, and it runs at the end of construction and after each action
 * that may change the store. Row n of the table is always Entries_[n], which UpdateButtons() and
 * RunSelected() rely on, so the table must not be sorted by itself. The undo or redo is done by
 * the callback given to the constructor, while clearing and the limit go straight to the store.
 */
#include "ui/dialogs/HistoryDialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Messages.h"
#include "ui/main/CatalogueText.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/TagFields.h"
#include "util/gui/Language.h"

namespace varnel::ui {
namespace {

// A running entry is reported as such before its state is looked at. A partly undone one shows its
// counts: 2 of 5 files put back gives 部分撤销（2/5）.
QString StateText(const core::THistoryEntry& entry) {
    if (entry.Running) return QCoreApplication::translate("varnel::ui::THistoryDialog", "进行中");
    switch (entry.State()) {
        case core::THistoryState::Done: return QCoreApplication::translate("varnel::ui::THistoryDialog", "已完成");
        case core::THistoryState::Undone: return QCoreApplication::translate("varnel::ui::THistoryDialog", "已撤销");
        case core::THistoryState::Partly:
            return QCoreApplication::translate("varnel::ui::THistoryDialog", "部分撤销（%1/%2）")
                .arg(entry.UndoneCount())
                .arg(entry.ChangedCount());
    }
    // Reached only by a value outside the cases above; the cell then stays blank.
    return {};
}

// Units are steps of 1024, with one decimal from 1 MB up: 1572864 bytes gives "1.5 MB", 2147483648
// gives "2.0 GB", and 2048 falls through to "2 KB".
QString SizeText(std::uint64_t bytes) {
    const double mib = static_cast<double>(bytes) / (1024.0 * 1024.0);
    if (mib >= 1024.0) return QStringLiteral("%1 GB").arg(mib / 1024.0, 0, 'f', 1);
    if (mib >= 1.0) return QStringLiteral("%1 MB").arg(mib, 0, 'f', 1);
    return QStringLiteral("%1 KB").arg(static_cast<double>(bytes) / 1024.0, 0, 'f', 0);
}

// The stored text needs its UTC mark (a trailing Z) for the shift to local time to happen, since
// Qt reads an ISO time without an offset as local. Text that does not parse is shown as it stands.
QString LocalTime(const std::string& utc) {
    const QDateTime time = QDateTime::fromString(Q(utc), Qt::ISODate);
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : Q(utc);
}

}  // namespace

core::THistoryFieldNames HistoryFieldNames() {
    const auto plain = [](const char* caption) {
        // Takes out the mnemonic marks of the editor captions: a bracketed one goes with its
        // brackets, so "歌名(&T)" becomes "歌名", and otherwise just the & goes, so "&Title" becomes
        // "Title".
        return S(Q(caption).remove(QRegularExpression(QStringLiteral("\\(&.\\)|&"))));
    };
    core::THistoryFieldNames names;
    // Names are paired with captions by index, so the caption tables must have the same order as
    // V1 and V2 and be at least as long.
    for (std::size_t i = 0; i < names.V1.size(); ++i) names.V1[i] = plain(rows::kV1Fields[i].Caption);
    for (std::size_t i = 0; i < names.V2.size(); ++i) names.V2[i] = plain(rows::kV2Fields[i].Caption);
    return names;
}

QString HistoryDescription(const core::THistoryEntry& entry) {
    // The Chinese words are kept beside the English ones; an entry of an
    // older history may have only the English.
    if (util::WindowInEnglish() || entry.Command.TextChinese.empty()) return util::AsSentence(Q(entry.Command.Text));
    return Q(entry.Command.TextChinese);
}

// Keeps a reference to the store, which must outlive the dialog. Refresh() has to come last,
// because it fills the label and the table and sets the buttons made before it.
THistoryDialog::THistoryDialog(core::THistoryStore& store, TRun run, QWidget* parent)
    : QDialog(parent), Store_(store), Run_(std::move(run)) {
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(tr("历史记录"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 420);

    lblHistorySize = Named(new QLabel(this), "lblHistorySize");
    lblHistorySize->setWordWrap(true);
    tblHistory = Named(new QTableWidget(0, 4, this), "tblHistory");
    tblHistory->setHorizontalHeaderLabels({tr("时间"), tr("操作"), tr("文件数"), tr("状态")});
    tblHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    tblHistory->verticalHeader()->setVisible(false);
    tblHistory->setWordWrap(false);
    QHeaderView* header = tblHistory->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    connect(tblHistory, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });

    btnHistoryUndo = Named(new QPushButton(tr("撤销(&U)"), this), "btnHistoryUndo");
    btnHistoryRedo = Named(new QPushButton(tr("重做(&R)"), this), "btnHistoryRedo");
    btnHistoryClear = Named(new QPushButton(tr("清除历史(&C)"), this), "btnHistoryClear");
    auto* close = Named(new QPushButton(tr("关闭"), this), "btnHistoryClose");
    auto* limitLabel = new QLabel(tr("占用上限(&M)："), this);
    spnHistoryLimit = Named(new QSpinBox(this), "spnHistoryLimit");
    spnHistoryLimit->setRange(1, 1 << 20);
    spnHistoryLimit->setSuffix(QStringLiteral(" MB"));
    // The limit is in bytes and the box in MB, hence the shift by 20: 209715200 bytes shows as
    // 200. Capping at 1 << 20 before the cast keeps a huge limit within int, and the box's range
    // raises anything below 1 MB to 1.
    spnHistoryLimit->setValue(static_cast<int>(std::min<std::uint64_t>(Store_.Limit() >> 20, 1 << 20)));
    limitLabel->setBuddy(spnHistoryLimit);
    connect(spnHistoryLimit, &QSpinBox::editingFinished, this, [this] {
        const auto bytes = static_cast<std::uint64_t>(spnHistoryLimit->value()) << 20;
        // editingFinished also comes when the box merely loses the focus, so an unchanged limit
        // must not be written again.
        if (bytes == Store_.Limit()) return;
        try {
            Store_.SetLimit(bytes);
        } catch (const std::exception& failure) {
            QMessageBox::warning(this, windowTitle(), WindowFailure(failure));
        }
        Refresh();
    });
    connect(btnHistoryUndo, &QPushButton::clicked, this, [this] { RunSelected(core::THistoryDirection::Undo); });
    connect(btnHistoryRedo, &QPushButton::clicked, this, [this] { RunSelected(core::THistoryDirection::Redo); });
    connect(btnHistoryClear, &QPushButton::clicked, this, [this] {
        if (QMessageBox::question(this, windowTitle(), tr("清除全部历史记录后将无法再撤销这些操作。确定清除吗？")) !=
            QMessageBox::Yes)
            return;
        const core::TReport failed = Store_.Clear();
        if (!failed.Empty()) QMessageBox::warning(this, windowTitle(), WindowReportText(failed));
        // Runs after a failure too, so the table shows whatever the store still holds.
        Refresh();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHistoryUndo);
    buttons->addWidget(btnHistoryRedo);
    buttons->addStretch(1);
    buttons->addWidget(limitLabel);
    buttons->addWidget(spnHistoryLimit);
    buttons->addWidget(btnHistoryClear);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHistorySize);
    layout->addWidget(tblHistory, 1);
    layout->addLayout(buttons);
    Refresh();
}

void THistoryDialog::Refresh() {
    core::TReport problems;
    Entries_ = Store_.Entries(problems);
    // Puts the newest entry in row 0. This must be done before the rows are filled, as rows and
    // Entries_ share their index.
    std::reverse(Entries_.begin(), Entries_.end());
    // Dropping rows can change the selection and so call UpdateButtons() in the middle of this
    // method. Entries_ is already the new list by then, and the range check there covers a row
    // that no longer exists.
    tblHistory->setRowCount(static_cast<int>(Entries_.size()));
    const QBrush dimmed = palette().brush(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < static_cast<int>(Entries_.size()); ++row) {
        const core::THistoryEntry& entry = Entries_[static_cast<std::size_t>(row)];
        auto* description = new QTableWidgetItem(HistoryDescription(entry));
        description->setToolTip(description->text());
        auto* count = new QTableWidgetItem(QString::number(entry.ChangedCount()));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* state = new QTableWidgetItem(StateText(entry));
        if (entry.State() == core::THistoryState::Undone) state->setForeground(dimmed);
        // The table takes ownership of the items and deletes those they replace, so a refresh
        // needs no clearing first.
        tblHistory->setItem(row, 0, new QTableWidgetItem(LocalTime(entry.Time)));
        tblHistory->setItem(row, 1, description);
        tblHistory->setItem(row, 2, count);
        tblHistory->setItem(row, 3, state);
    }
    QString text = tr("共 %1 条记录，占用 %2（上限 %3，至少保留最近 %4 条）。")
                       .arg(Entries_.size())
                       .arg(SizeText(Store_.Size()))
                       .arg(SizeText(Store_.Limit()))
                       .arg(core::kHistoryKeptCommands);
    // Damaged records do not stop the listing; their report is added below the totals.
    if (!problems.Empty()) text += tr("\n以下记录已损坏，未列出或不完整：\n") + WindowReportText(problems).trimmed();
    lblHistorySize->setText(text);
    if (!Entries_.empty()) tblHistory->selectRow(0);
    // Called directly because selecting row 0 sends no signal if it was selected already, though
    // its entry may have changed, and because an empty list selects nothing.
    UpdateButtons();
}

void THistoryDialog::UpdateButtons() {
    const int row = tblHistory->currentRow();
    // The current row can remain set after its selection is gone, so both are checked; otherwise
    // the buttons would act on a row that does not look selected.
    const bool chosen =
        row >= 0 && row < static_cast<int>(Entries_.size()) && !tblHistory->selectionModel()->selectedRows().isEmpty();
    const core::THistoryEntry* entry = chosen ? &Entries_[static_cast<std::size_t>(row)] : nullptr;
    // The two counts decide. With 5 files changed and 2 undone, both buttons are on; with 0
    // undone, only undo; with 5 undone, only redo. An entry that changed no file offers neither,
    // and a running one is left alone.
    btnHistoryUndo->setEnabled(entry != nullptr && !entry->Running && entry->UndoneCount() < entry->ChangedCount());
    btnHistoryRedo->setEnabled(entry != nullptr && !entry->Running && entry->UndoneCount() > 0);
    btnHistoryClear->setEnabled(!Entries_.empty());
}

void THistoryDialog::RunSelected(core::THistoryDirection direction) {
    const int row = tblHistory->currentRow();
    if (row < 0 || row >= static_cast<int>(Entries_.size())) return;
    // The id is copied because Refresh() replaces Entries_, which would leave a reference into it
    // dangling.
    const std::string id = Entries_[static_cast<std::size_t>(row)].Id;
    Run_(direction, id);
    Refresh();
    // Refresh() has just selected row 0, so the entry acted on is found again by its id, wherever
    // it now stands. If it is gone, row 0 stays selected.
    for (int i = 0; i < static_cast<int>(Entries_.size()); ++i)
        if (Entries_[static_cast<std::size_t>(i)].Id == id) tblHistory->selectRow(i);
}

}  // namespace varnel::ui
