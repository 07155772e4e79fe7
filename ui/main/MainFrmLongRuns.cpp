// The window's long runs: the waiting panel over a batch, a rename or a
// reload, and the tree add, whose walk runs on a worker thread while its
// rows come in between events.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "ui/list/Mp3ListView.h"
#include "ui/main/CatalogueText.h"
#include "ui/main/MainFrm.h"
#include "ui/main/MainStatusBar.h"
#include "ui/main/TreeWalkThread.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/TagEditorPage.h"
#include "util/gui/FormUtils.h"

namespace varnel::ui {
namespace {

const QPoint kWaitingPanelPos(231, 165);
const QSize kWaitingPanelSize(316, 150);

// Loaded files the GUI thread adds between two looks at the clock, and the
// time it may spend on its slice, so that input waits at most about that.
constexpr std::size_t kTreeSliceFiles = 256;
constexpr qint64 kTreeSliceMs = 25;
constexpr int kTreeTickMs = 10;

}  // namespace

void TMainForm::CreateWaitingPanel(QWidget* area) {
    WaitingPanel = Named(new QFrame(area), "WaitingPanel");
    WaitingPanel->setFrameShape(QFrame::Panel);
    WaitingPanel->setFrameShadow(QFrame::Raised);
    WaitingPanel->setLineWidth(2);
    WaitingPanel->setAutoFillBackground(true);
    WaitingPanel->setGeometry(QRect(kWaitingPanelPos, kWaitingPanelSize));
    auto* group = Named(new QGroupBox(tr("请稍候"), WaitingPanel), "grpWaiting");
    group->setGeometry(13, 13, 291, 124);
    lblWaitingInfo = Named(new QLabel(group), "lblWaitingInfo");
    QFont bold = lblWaitingInfo->font();
    bold.setBold(true);
    lblWaitingInfo->setFont(bold);
    lblWaitingInfo->setAlignment(Qt::AlignCenter);
    lblWaitingInfo->setGeometry(9, 22, 272, 24);
    pbWaiting = Named(new QProgressBar(group), "pbWaiting");
    pbWaiting->setTextVisible(false);
    pbWaiting->setGeometry(19, 52, 252, 14);
    btnCancelRun = Named(new QPushButton(tr("取消"), group), "btnCancelRun");
    btnCancelRun->setGeometry(105, 80, 81, 28);
    // Pressed while the run lets events through between files: the run
    // stops before the next file.
    connect(btnCancelRun, &QPushButton::clicked, this, [this] {
        App_.StopRequest().Request();
        btnCancelRun->setEnabled(false);
    });
    WaitingPanel->hide();
}

void TMainForm::ShowWaitingPanel(const core::TProgress& progress) {
    lblWaitingInfo->setText(Q(progress.Text));
    btnCancelRun->setEnabled(true);
    // Over the middle of the window, whatever its size.
    const QWidget* area = WaitingPanel->parentWidget();
    WaitingPanel->move(std::max(0, (area->width() - WaitingPanel->width()) / 2),
                       std::max(0, (area->height() - WaitingPanel->height()) / 2));
    UpdateWaitingBar(progress);
    WaitingPanel->show();
    WaitingPanel->raise();
}

void TMainForm::UpdateWaitingPanel(const core::TProgress& progress) {
    lblWaitingInfo->setText(Q(progress.Text));
    UpdateWaitingBar(progress);
    QApplication::processEvents();
}

void TMainForm::UpdateWaitingBar(const core::TProgress& progress) {
    pbWaiting->setRange(0, std::max(progress.Total, 1));
    pbWaiting->setValue(std::clamp(progress.Done, 0, std::max(progress.Total, 1)));
}

void TMainForm::HideWaitingPanel() { WaitingPanel->hide(); }

void TMainForm::SetListCommandsEnabled(bool enabled) {
    enabled = enabled && !TreeWalk_;  // the end of a batch during a tree add leaves them off
    for (QAction* action : {AddFileAction, AddDirAction, AddListAction, RemoveFileAction, ClearListAction}) {
        action->setEnabled(enabled);
    }
    for (QAction* action : {AddTreeAction, RemoveFromListAction}) action->setEnabled(enabled);
    Mp3List->SetDropsEnabled(enabled);
    Mp3TagEditorPage->btnUpdate->setEnabled(enabled);
}

void TMainForm::RunLong(const std::function<core::TReport(const core::TProgressFn&)>& command,
                        const std::function<void()>& atEnd, core::TMessage outcome) {
    // Re-enables the commands and hides the panel however the run ends.
    struct TRunScope {
        TMainForm& Form;
        explicit TRunScope(TMainForm& form) : Form(form) { Form.SetListCommandsEnabled(false); }
        ~TRunScope() {
            Form.HideWaitingPanel();
            Form.SetListCommandsEnabled(true);
        }
        TRunScope(const TRunScope&) = delete;
        TRunScope& operator=(const TRunScope&) = delete;
    };
    const bool outermost = !App_.Busy();
    core::TReport report;
    {
        std::unique_ptr<TRunScope> scope;
        if (outermost) scope = std::make_unique<TRunScope>(*this);
        bool shown = false;
        report = command([this, &shown](const core::TProgress& progress) {
            if (!shown) {
                ShowWaitingPanel(progress);
                shown = true;
            }
            UpdateWaitingPanel(progress);
        });
        if (shown && atEnd) atEnd();
    }
    if (report.Walked > 0) {
        const int failed = TMainStatusBar::FailedFiles(report);
        MainStatusBar->ShowOutcome(outcome, report.Walked - failed, failed);
    }
    ShowReport(report);
    if (outermost && CloseWhenIdle_) {
        // Edits typed while the run lasted are asked about before the close.
        CloseWhenIdle_ = false;
        if (!LeaveEdits()) return;
        CloseConfirmed_ = true;
        close();
    }
}

// The tree add's progress, in the status bar while it runs.
void TMainForm::CreateTreeAddProgress() {
    TreeAddProgress = Named(new QWidget(statusBar()), "TreeAddProgress");
    auto* row = new QHBoxLayout(TreeAddProgress);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(6);
    lblTreeAdd = Named(new QLabel(TreeAddProgress), "lblTreeAdd");
    auto* bar = Named(new QProgressBar(TreeAddProgress), "pbTreeAdd");
    bar->setRange(0, 0);  // the number of files is known at the end only
    bar->setTextVisible(false);
    bar->setFixedSize(120, 14);
    btnTreeAddCancel = Named(new QPushButton(tr("取消"), TreeAddProgress), "btnTreeAddCancel");
    // 20 high at the start's font, as high as its caption needs at a larger one.
    btnTreeAddCancel->setFixedHeight(
        util::GrownButtonSize(*btnTreeAddCancel, {btnTreeAddCancel->sizeHint().width(), 20}).height());
    row->addWidget(lblTreeAdd);
    row->addWidget(bar);
    row->addWidget(btnTreeAddCancel);
    statusBar()->addWidget(TreeAddProgress);
    TreeAddProgress->hide();
    connect(btnTreeAddCancel, &QPushButton::clicked, this, [this] { CancelTreeAdd(); });
    TreeAddTimer = new QTimer(this);
    TreeAddTimer->setInterval(kTreeTickMs);
    connect(TreeAddTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { TreeAddTick(); }); });
}

void TMainForm::AddTreeActionExecute() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("选择文件夹"), DialogFolder(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return;
    RememberDialogFolder(folder);
    AddTree({folder});
}

void TMainForm::AddTree(const QStringList& folders) {
    if (TreeWalk_ || App_.Busy()) {
        core::TReport refused;
        refused.Info = core::Cause(TreeWalk_ ? core::TMessage::TreeAddRunning : core::TMessage::Busy);
        ShowReport(refused);
        return;
    }
    std::vector<std::string> roots;
    for (const QString& folder : folders) roots.push_back(S(folder));
    TreeAddReport_ = {};
    TreeAddRows_ = 0;
    TreeWalk_ = std::make_unique<TTreeWalkThread>(std::move(roots));
    SetListCommandsEnabled(false);
    lblTreeAdd->setText(WindowMessage(core::TMessage::AddingTree).arg(0));
    btnTreeAddCancel->setEnabled(true);
    TreeAddProgress->show();
    TreeAddTimer->start();
    for (const QString& folder : folders) RememberPlace(folder, true);
}

void TMainForm::CancelTreeAdd() {
    if (!TreeWalk_) return;
    TreeWalk_->Cancel();
    btnTreeAddCancel->setEnabled(false);
    // The rows added so far stay; the walk ends at its next folder.
    TreeAddTick();
}

void TMainForm::TreeAddTick() {
    if (!TreeWalk_) return;
    // A batch or a rename started meanwhile holds the list: the found files
    // wait for its end.
    if (App_.Busy()) return;
    QElapsedTimer spent;
    spent.start();
    const std::size_t before = App_.List().RowCount();
    bool drained = false;
    while (spent.elapsed() < kTreeSliceMs) {
        std::vector<core::TLoadedFile> files = TreeWalk_->Take(kTreeSliceFiles);
        TreeAddReport_.Append(App_.AddLoaded(files));
        drained = files.size() < kTreeSliceFiles;
        if (drained) break;
    }
    // More found files waiting: the next slice as soon as the events are
    // seen to; else a look at the walk now and then.
    TreeAddTimer->setInterval(drained ? kTreeTickMs : 0);
    TreeAddRows_ += App_.List().RowCount() - before;
    lblTreeAdd->setText(WindowMessage(core::TMessage::AddingTree).arg(TreeAddRows_));
    if (TreeWalk_->Done()) EndTreeAdd();
}

void TMainForm::EndTreeAdd() {
    TreeAddTimer->stop();
    // The folders that could not be listed, then the files that could not be
    // loaded; a cancelled walk reports what it had met.
    core::TReport report = TreeWalk_->Report();
    report.Append(TreeAddReport_);
    TreeAddReport_ = {};
    TreeWalk_.reset();
    // The slices were added unsorted, so that no slice pays for a sort.
    App_.KeepSorted();
    TreeAddProgress->hide();
    SetListCommandsEnabled(!App_.Busy());
    ShowReport(report);
    emit TreeAddFinished();
}

}  // namespace varnel::ui
