#include "ui/main/MainFrm.h"

#include "Version.h"
#include "core/Messages.h"
#include "core/NameMask.h"
#include "ui/dialogs/AboutFrm.h"
#include "ui/dialogs/BatchPlanDialog.h"
#include "ui/dialogs/RenamePlanDialog.h"
#include "ui/list/ListFilterBar.h"
#include "ui/list/Mp3ListModel.h"
#include "ui/list/Mp3ListView.h"
#include "ui/main/CatalogueText.h"
#include "ui/main/MainStatusBar.h"
#include "ui/main/MakerInfo.h"
#include "ui/main/TreeWalkThread.h"
#include "ui/pages/BatchEditorPage.h"
#include "ui/pages/CoverBatchPage.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/RenamerPage.h"
#include "ui/pages/TagEditorPage.h"
#include "ui/widgets/CollapseSplitter.h"
#include "util/gui/DialogUtils.h"
#include "util/gui/FormUtils.h"
#include "util/gui/Language.h"
#include "util/gui/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <vector>

// Resources of a static library are registered by name, outside any namespace.
static void InitVarnelResources() { Q_INIT_RESOURCE(icons); }

namespace varnel::ui {
namespace {

const char* const kMp3Filter = QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "MP3 文件 (*.mp3)");
const char* const kM3uFilter = QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "MP3 列表文件 (*.m3u *.m3u8)");
// The export's two kinds, each giving its suffix to a name typed without one.
const char* const kM3uExportFilters[] = {QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "MP3 列表文件 (*.m3u)"),
                                         QT_TRANSLATE_NOOP("varnel::ui::TMainForm", "MP3 列表文件，UTF-8 (*.m3u8)")};
const char* const kM3uExportSuffixes[] = {"m3u", "m3u8"};

// A row read again takes a few microseconds, far less than letting the
// window's events through: the reload's progress reaches the panel at its
// start, at its end and once per this many milliseconds between, which is
// also the longest that input waits.
constexpr qint64 kReloadEventsMs = 10;

core::TProgressFn Paced(core::TProgressFn progress) {
    return [progress = std::move(progress), since = QElapsedTimer()](const core::TProgress& step) mutable {
        if (since.isValid() && step.Done < step.Total && since.elapsed() < kReloadEventsMs) return;
        since.start();
        progress(step);
    };
}

}  // namespace

// ---------------------------------------------------------------------------
// FormCreate

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    InitVarnelResources();
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/varnel.svg")));
    util::SetFormFont(*this);

    CreateActions();
    CreateBars();

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("ClientArea"));
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);

    // The list with its filter field above it, one pane of the splitter.
    auto* listPane = Named(new QWidget(area), "ListPane");
    auto* listLayout = new QVBoxLayout(listPane);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    ListFilterBar = new TListFilterBar(listPane);
    addAction(ListFilterBar->FocusAction());
    Mp3List = Named(new TMp3ListView(listPane), "Mp3List");
    Mp3ListModel = new TMp3ListModel(App_.List(), this);
    Mp3List->setModel(Mp3ListModel);
    listLayout->addWidget(ListFilterBar);
    listLayout->addWidget(Mp3List, 1);

    MainPages = Named(new QTabWidget(area), "MainPages");
    FileRenamerPage = new TRenamerPage;
    Mp3TagEditorPage = new TTagEditorPage;
    UltraTagEditorPage = new TBatchEditorPage;
    MainPages->addTab(FileRenamerPage, QString());
    MainPages->addTab(Mp3TagEditorPage, QString());
    MainPages->addTab(UltraTagEditorPage, QString());

    MainSplitter = Named(new TCollapseSplitter(Qt::Vertical, area), "MainSplitter");
    MainSplitter->addWidget(listPane);
    MainSplitter->addWidget(MainPages);
    MainSplitter->setCollapsible(0, false);
    MainSplitter->setCollapsible(1, true);
    MainSplitter->setStretchFactor(0, 1);
    MainSplitter->setStretchFactor(1, 0);
    areaLayout->addWidget(MainSplitter);
    setCentralWidget(area);
    CreateWaitingPanel(area);

    SetMainCaptions();
    ApplyStartSizes();
    UltraTagEditorPage->MarkTickedPages();
    CreateMediaPlayer();
    FillGenreLists();

    Mp3List->LoadColumnWidths();
    {
        const auto choices = core::LegacyEncodingChoices();
        QStringList names;
        for (const core::TLegacyEncodingChoice& choice : choices) names << Q(choice.Name);
        const int chosen = util::ReadChoice(util::TSetting::LegacyEncoding, names);
        App_.SetLegacyEncoding(choices[static_cast<std::size_t>(chosen)].Name);
        LegacyEncodingMenu->actions().at(chosen)->setChecked(true);
    }
    {
        QAction* keepTime =
            Named(findChild<QMenu*>(QStringLiteral("EditMenu"))->addAction(tr("保存时保留文件修改时间(&K)")),
                  "KeepFileTimeAction");
        keepTime->setCheckable(true);
        keepTime->setChecked(util::ReadInteger(util::TSetting::KeepFileTime) == 1);
        core::SetKeepFileTime(keepTime->isChecked());
        connect(keepTime, &QAction::toggled, this, [](bool on) {
            core::SetKeepFileTime(on);
            util::WriteInteger(util::TSetting::KeepFileTime, on ? 1 : 0);
        });
    }
    SetRenamerDefaults();

    BindCommands();
    CreateOpenCommands();
    CreateChangeCommands();
    CreateHistoryCommands();
    CreateRecentCommands();
    Mp3TagEditorPage->EnableID3v1Editors();
    Mp3TagEditorPage->EnableID3v2Editors();
    UltraTagEditorPage->EnableBatchID3v1Editors();
    UltraTagEditorPage->EnableBatchID3v2Editors();

    MainPages->setCurrentWidget(Mp3TagEditorPage);
    MainPagesPageChanging(MainPages->currentIndex());

    LoadWindowLayout();
    UpdateStatusCounts();
}

// FormDestroy
TMainForm::~TMainForm() {
    TreeWalk_.reset();  // stops the walk's thread before anything it feeds goes
    // Nothing of the window may react any more while it is taken apart.
    Mp3List->selectionModel()->disconnect(this);
    Mp3ListModel->disconnect(this);
    if (MediaPlayer != nullptr) MediaPlayer->disconnect(this);

    Mp3List->SaveColumnWidths();
    SaveWindowLayout();
    if (MediaPlayer != nullptr) {
        MediaPlayer->stop();
        delete MediaPlayer;
        MediaPlayer = nullptr;
    }
    // The model listens to the list, which is a member and goes first.
    Mp3List->setModel(nullptr);
    delete Mp3ListModel;
    Mp3ListModel = nullptr;
}

void TMainForm::SetRenamerDefaults() {
    FileRenamerPage->cbbFileNameMask->setCurrentIndex(0);
    FileRenamerPage->cbbTrackFormat->setCurrentIndex(1);
    cbbFileNameMaskPropertiesChange();
}

void TMainForm::LegacyEncodingChosen(int index) {
    const auto choices = core::LegacyEncodingChoices();
    // Refused, or left for the edits of the page: the menu keeps showing the setting in use.
    const auto showInUse = [this, &choices] {
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i].Name == core::LegacyEncodingInUse())
                LegacyEncodingMenu->actions().at(static_cast<int>(i))->setChecked(true);
    };
    // Reading the list again refills the page, which would drop its edits.
    if (!LeaveEditsForCommand()) {
        showInUse();
        return;
    }
    const core::TReport report = App_.SetLegacyEncoding(choices[static_cast<std::size_t>(index)].Name);
    if (report.Info.Empty()) {
        util::WriteChoice(util::TSetting::LegacyEncoding, Q(choices[static_cast<std::size_t>(index)].Name));
        FillTagEditors();
    } else {
        showInUse();
    }
    ShowReport(report);
}

// ---------------------------------------------------------------------------
// Reports and failures

void TMainForm::RunGuarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& failure) {
        util::ShowError(WindowFailure(failure));
    } catch (...) {
        util::ShowError(WindowMessage(core::TMessage::UnknownError));
    }
}

namespace {

// A header and the files below it, one a line; a long list shows its first
// files and the number of the others.
QString FileListing(const QString& header, const std::vector<std::string>& files) {
    constexpr std::size_t kShownFiles = 12;
    QString text = header;
    for (std::size_t i = 0; i < std::min(files.size(), kShownFiles); ++i)
        text += QLatin1Char('\n') + QString::fromStdString(files[i]);
    if (files.size() > kShownFiles)
        text += QLatin1Char('\n') + WindowMessage(core::TMessage::MoreFiles).arg(files.size() - kShownFiles);
    return text;
}

}  // namespace

void TMainForm::ShowReport(const core::TReport& report) {
    if (!report.Empty()) {
        // A long report shows its first lines; the whole of it unfolds below.
        constexpr qsizetype kShownLines = 12;
        const QString text = WindowReportText(report).trimmed();
        const QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() <= kShownLines) {
            util::ShowError(text);
        } else {
            util::ShowError(lines.first(kShownLines).join(QLatin1Char('\n')) + QLatin1Char('\n') +
                                WindowMessage(core::TMessage::MoreLines).arg(lines.size() - kShownLines),
                            text);
        }
    }
    if (!report.SavedInPlace().empty()) {
        // Saved, but without the safety of a new file: the user should know
        // that a crash during such a save could have damaged the file.
        util::ShowInfo(FileListing(WindowMessage(core::TMessage::SavedInPlace), report.SavedInPlace()));
    }
    if (report.Cancelled) {
        util::ShowInfo(FileListing(Q(core::TReport::CancelledHeader(*report.Cancelled, CatalogueLanguage())),
                                   report.Cancelled->NotDone));
    }
    if (!report.Id3v1Cut().empty())
        util::ShowInfo(FileListing(WindowMessage(core::TMessage::Id3v1Cut), report.Id3v1Cut()));
    if (!report.Info.Empty()) util::ShowInfo(WindowWords(report.Info));
}

// ---------------------------------------------------------------------------
// Commands

void TMainForm::AddFiles(const QStringList& paths) {
    if (!LeaveEditsForCommand()) return;
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) files.push_back(S(path));
    const std::size_t before = App_.List().RowCount();
    const core::TReport report = App_.AddFiles(files);
    ShowAddOutcome(before, report);
    ShowReport(report);
}

void TMainForm::AddDir(const QString& folder) {
    if (!LeaveEditsForCommand()) return;
    const std::size_t before = App_.List().RowCount();
    const core::TReport report = App_.AddFolder(S(folder));
    if (!report.ReasonFor(S(folder))) RememberPlace(folder);
    ShowAddOutcome(before, report);
    ShowReport(report);
}

void TMainForm::AddLists(const QStringList& playlistPaths) {
    if (!LeaveEditsForCommand()) return;
    std::vector<std::string> files;
    for (const QString& path : playlistPaths) files.push_back(S(path));
    const std::size_t before = App_.List().RowCount();
    const core::TReport report = App_.ImportLists(files);
    for (const QString& path : playlistPaths) {
        if (!report.ReasonFor(S(path))) RememberPlace(path);
    }
    // Said also when every entry was listed already.
    MainStatusBar->ShowOutcome(core::TMessage::OutcomeAdded, static_cast<int>(App_.List().RowCount() - before),
                               TMainStatusBar::FailedFiles(report));
    ShowReport(report);
}

std::optional<bool> TMainForm::AskExportShownOnly() {
    const core::TTrackList& list = App_.List();
    const std::size_t hidden = list.RowCount() - list.ShownCount();
    if (hidden == 0) return false;
    // The hidden files are named, a few of them, so that the user sees what
    // a whole export would add to what the list shows.
    constexpr std::size_t kNamed = 10;
    QString names;
    std::size_t named = 0;
    for (std::size_t row = 0; row < list.RowCount() && named < kNamed; ++row) {
        if (list.ShownIndexOf(row)) continue;
        names += QLatin1Char('\n') + QFileInfo(QString::fromStdString(list.Path(row))).fileName();
        ++named;
    }
    if (hidden > named) names += tr("\n……");
    QMessageBox box(
        QMessageBox::Question, Q(varnel::kApplicationTitle),
        tr("筛选隐藏了 %1 个文件：").arg(hidden) + names +
            tr("\n\n只导出显示的 %1 个文件，还是导出全部 %2 个文件？").arg(list.ShownCount()).arg(list.RowCount()),
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("ExportHiddenQuestion"));
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(tr("只导出显示的文件"));
    box.button(QMessageBox::YesToAll)->setText(tr("全部导出"));
    box.button(QMessageBox::Cancel)->setText(tr("取消"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes: return true;
        case QMessageBox::YesToAll: return false;
        default: return std::nullopt;
    }
}

void TMainForm::ExportList(const QString& playlistPath) {
    const std::optional<bool> shownOnly = AskExportShownOnly();
    if (!shownOnly) return;
    const core::TReport report = App_.ExportList(S(playlistPath), *shownOnly);
    // Rows whose files could not be read are written from their cells; only
    // a playlist that could not be written is no export.
    const bool written = report.ReasonsByPath().count(S(playlistPath)) == 0;
    if (written) {
        const std::size_t count = *shownOnly ? App_.List().ShownCount() : App_.List().RowCount();
        MainStatusBar->ShowOutcome(WindowMessage(core::TMessage::OutcomeExported,
                                                 {std::to_string(count), S(QFileInfo(playlistPath).fileName())}));
    }
    ShowReport(report);
}

void TMainForm::AddFileActionExecute() {
    const QStringList paths = QFileDialog::getOpenFileNames(this, QString(), DialogFolder(), tr(kMp3Filter));
    if (paths.isEmpty()) return;
    RememberDialogFolder(paths.front());
    AddFiles(paths);
}

void TMainForm::AddDirActionExecute() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("选择目录"), DialogFolder(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return;
    RememberDialogFolder(folder);
    AddDir(folder);
}

void TMainForm::AddListActionExecute() {
    QFileDialog dialog(this, QString(), DialogFolder(), tr(kM3uFilter));
    dialog.setObjectName(QStringLiteral("AddListDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    RememberDialogFolder(dialog.selectedFiles().front());
    AddLists(dialog.selectedFiles());
}

void TMainForm::RemoveFileActionExecute() {
    if (!LeaveEditsForCommand()) return;
    ShowReport(App_.RemoveFocused());
}

void TMainForm::ClearListActionExecute() {
    if (!LeaveEditsForCommand()) return;
    ShowReport(App_.Clear());
}

void TMainForm::ExitActionExecute() { close(); }

void TMainForm::CheckAllActionExecute() { App_.CheckAll(); }

void TMainForm::CheckInvertActionExecute() { App_.CheckInvert(); }

void TMainForm::CheckCancelActionExecute() { App_.CheckCancel(); }

void TMainForm::ExportListActionExecute() {
    QFileDialog dialog(this, QString(), DialogFolder());
    dialog.setObjectName(QStringLiteral("ExportListDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({tr(kM3uExportFilters[0]), tr(kM3uExportFilters[1])});
    dialog.setDefaultSuffix(Q(kM3uExportSuffixes[0]));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(Q(kM3uExportSuffixes[filter == tr(kM3uExportFilters[1]) ? 1 : 0]));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    RememberDialogFolder(dialog.selectedFiles().front());
    ExportList(dialog.selectedFiles().front());
}

void TMainForm::OpenAddress(const QString& address) {
    if (QDesktopServices::openUrl(QUrl(address))) return;
    // No browser or mail program: the address, selectable, to copy.
    QString shown = address;
    if (shown.startsWith(QStringLiteral("mailto:"))) shown.remove(0, 7);
    QMessageBox box(QMessageBox::Information, Q(varnel::kApplicationTitle),
                    WindowMessage(core::TMessage::CannotOpenAddress) + QLatin1Char('\n') + shown, QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("AddressBox"));
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.button(QMessageBox::Ok)->setText(tr("确定"));
    box.exec();
}

void TMainForm::HomePageActionExecute() { OpenAddress(Q(kHomePageUrl)); }

void TMainForm::SupportActionExecute() { OpenAddress(Q(kSupportMailUrl)); }

void TMainForm::AboutActionExecute() {
    TAboutForm about(this);
    util::SetFormFont(about);
    about.exec();
}

// ---------------------------------------------------------------------------
// The list

int TMainForm::CheckedCount() const { return App_.List().CheckedCount(); }

void TMainForm::Mp3ListMouseDown(int row) {
    if (const std::optional<std::size_t> listRow = Mp3ListModel->ListRow(row)) App_.ToggleCheck(*listRow);
}

void TMainForm::Mp3ListCurrentRowChanged(int row) {
    // While the list reports a change of its own, the view only follows it.
    if (Mp3ListModel->Notifying()) return;
    const std::optional<std::size_t> focused = Mp3ListModel->ListRow(row);
    if (focused == App_.List().FocusedRow()) return;
    if (!LeaveEdits()) {
        // The edited row stays focused: the view goes back to it once the
        // click or key that moved it is handled.
        QTimer::singleShot(0, this, [this] {
            const int edited = Mp3ListModel->ModelRow(App_.List().FocusedRow());
            if (edited < 0) return;
            const QModelIndex target = Mp3ListModel->index(edited, core::colTitle);
            Mp3List->selectionModel()->setCurrentIndex(target,
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            Mp3List->scrollTo(target);
        });
        return;
    }
    App_.SetFocusedRow(focused);
}

void TMainForm::Mp3ListFocusedNodeChanged() {
    // The editors were left before the focus moved: the row only has to
    // catch up with its file, whose failures FillTagEditors reports itself.
    if (const std::optional<std::size_t> row = App_.List().FocusedRow(); row && !App_.Busy()) {
        core::TReport ignored;
        App_.RefreshIfChanged(*row, ignored);
    }
    FillTagEditors();
}

void TMainForm::ReloadActionExecute() {
    if (App_.Busy()) return;
    // The editors show the focused file afresh afterwards: edits not saved
    // are asked about first.
    if (!LeaveEdits()) return;
    RunLong([this](const core::TProgressFn& progress) { return App_.Reload(Paced(progress)); }, {},
            core::TMessage::OutcomeReloaded);
    FillTagEditors();
}

void TMainForm::CheckFocusedFile() {
    const std::optional<std::size_t> row = App_.List().FocusedRow();
    if (!row || App_.Busy()) return;
    const bool edited = App_.EditorRow() == row && App_.EditorChanged(Mp3TagEditorPage->EditorState());
    core::TReport report;
    if (!App_.RefreshIfChanged(*row, report)) return;
    if (edited) {
        const QString name = QFileInfo(QString::fromStdString(App_.List().Path(*row))).fileName();
        util::ShowInfo(tr("“%1”已被其他程序修改。编辑框中尚未保存的修改仍然保留；"
                          "按“取消更新”可显示磁盘上的内容。")
                           .arg(name));
        ShowReport(report);
        return;
    }
    FillTagEditors();
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) RunGuarded([this] { CheckFocusedFile(); });
    return QMainWindow::event(event);
}

void TMainForm::MainPagesPageChanging(int index) {
    QWidget* shown = MainPages->widget(index);
    Mp3TagEditorPage->SinglePages->setEnabled(shown == Mp3TagEditorPage);
    UltraTagEditorPage->BatchPages->setEnabled(shown == UltraTagEditorPage);
}

void TMainForm::Mp3ListHeaderClicked(int column) {
    // The indicator shows core's order, also when the sort was refused.
    struct TIndicatorScope {
        TMainForm& Form;
        ~TIndicatorScope() { Form.ShowSortIndicator(); }
    } indicator{*this};
    App_.Sort(core::NextSortOnClick(App_.List().SortState(), column));
    // The edited file's mark follows it to its new row.
    RefreshEditedMarks();
}

void TMainForm::FilterChanged(const QString& text) {
    App_.SetFilter(S(text));
    UpdateStatusCounts();
    // The editors show no file the list hides: the focus goes to the first
    // shown row, or nowhere. Unsaved edits keep their row until they are
    // saved or dropped, so that typing in the filter never loses them.
    const core::TTrackList& list = App_.List();
    const std::optional<std::size_t> focused = list.FocusedRow();
    if (!focused || list.ShownIndexOf(*focused) || App_.EditorChanged(Mp3TagEditorPage->EditorState())) return;
    App_.SetFocusedRow(list.ShownCount() > 0 ? std::optional<std::size_t>(list.ShownRow(0)) : std::nullopt);
}

void TMainForm::ShowSortIndicator() {
    const core::TListSort& sort = App_.List().SortState();
    QHeaderView* header = Mp3List->header();
    if (sort.Order == core::TSortOrder::Added) {
        header->setSortIndicator(-1, Qt::AscendingOrder);
    } else {
        header->setSortIndicator(sort.Column,
                                 sort.Order == core::TSortOrder::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void TMainForm::UpdateStatusCounts() {
    const core::TTrackList& list = App_.List();
    MainStatusBar->ShowCounts(static_cast<int>(list.RowCount()), list.CheckedCount(), list.HiddenCheckedCount(),
                              list.Filtered() ? std::optional<int>(static_cast<int>(list.ShownCount())) : std::nullopt);
}

void TMainForm::ShowAddOutcome(std::size_t rowsBefore, const core::TReport& report) {
    const int added = static_cast<int>(App_.List().RowCount() - rowsBefore);
    const int failed = TMainStatusBar::FailedFiles(report);
    if (added > 0 || failed > 0) MainStatusBar->ShowOutcome(core::TMessage::OutcomeAdded, added, failed);
}

// ---------------------------------------------------------------------------
// Single-file editor

void TMainForm::chkID3v1PropertiesChange() { Mp3TagEditorPage->EnableID3v1Editors(); }

void TMainForm::chkID3v2PropertiesChange() { Mp3TagEditorPage->EnableID3v2Editors(); }

void TMainForm::FillTagEditors() {
    const core::TFocusView view = App_.ShowFocused();
    Mp3TagEditorPage->SetId3v1Held(App_.FocusedId3v1Held());
    Mp3TagEditorPage->ShowMp3Info(view.Info);
    Mp3TagEditorPage->ShowEditorState(view.State);
    ShowReport(view.Report);
}

void TMainForm::btnUpdateClick() {
    const core::TTagEditorState state = Mp3TagEditorPage->EditorState();
    const std::vector<core::TId3v1Loss> losses =
        App_.Busy() ? std::vector<core::TId3v1Loss>{} : App_.FocusedId3v1Losses(state);
    if (!AskId3v1Losses(losses)) return;
    const core::TTagEditorSession::TUpdated updated = App_.Update(state);
    // The file holds less than was typed, or its pictures changed: the
    // editors show what it holds now.
    if (updated.Info && updated.Report.Empty() && (!losses.empty() || !state.PictureEdits.empty()))
        Mp3TagEditorPage->ShowEditorState(App_.ShowFocused().State);
    if (updated.Info) Mp3TagEditorPage->ShowMp3Info(*updated.Info);
    RefreshEditedMarks();
    if (updated.Info || !updated.Report.Empty()) {
        const int failed = TMainStatusBar::FailedFiles(updated.Report);
        MainStatusBar->ShowOutcome(core::TMessage::OutcomeSaved, failed > 0 ? 0 : 1, failed);
    }
    ShowReport(updated.Report);
}

bool TMainForm::AskId3v1Losses(const std::vector<core::TId3v1Loss>& losses) {
    QString fields;
    for (const core::TId3v1Loss& loss : losses) {
        if (!loss.Lossy) continue;
        fields += tr("\n%1：“%2”将保存为“%3”")
                      .arg(TableCaption(kV1Fields[static_cast<std::size_t>(loss.Field)].Caption), Q(loss.Typed),
                           Q(loss.Stored));
    }
    if (fields.isEmpty()) return true;
    QMessageBox box(QMessageBox::Warning, Q(varnel::kApplicationTitle),
                    tr("ID3v1标签所用的编码（%1）容纳不下以下文字中的部分字符，这些字符将保存为“?”：")
                            .arg(LegacyCaption(core::CodePageCaption(App_.FocusedId3v1Shape().CodePage))) +
                        fields + tr("\n\n仍然保存吗？"),
                    QMessageBox::Save | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("Id3v1LossQuestion"));
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Save)->setText(tr("仍然保存"));
    box.button(QMessageBox::Cancel)->setText(tr("取消"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Save;
}

bool TMainForm::LeaveEdits() {
    const core::TTagEditorState state = Mp3TagEditorPage->EditorState();
    const std::optional<std::size_t> row = App_.EditorRow();
    if (!row || !App_.EditorChanged(state)) return true;
    const QString name = QFileInfo(QString::fromStdString(App_.List().Path(*row))).fileName();
    const QString question = WindowMessage(core::TMessage::SaveQuestion, {name.toStdString()});
    switch (util::AskSaveDiscardCancel(question)) {
        case util::TSaveAnswer::Save:
            btnUpdateClick();
            // A refused or failed save has been reported; the edits stay.
            return !App_.EditorChanged(Mp3TagEditorPage->EditorState());
        case util::TSaveAnswer::Discard: FillTagEditors(); return true;
        case util::TSaveAnswer::Cancel: return false;
    }
    return false;
}

bool TMainForm::LeaveEditsForCommand() { return App_.Busy() || LeaveEdits(); }

void TMainForm::RefreshEditedMarks() {
    const bool changed = App_.EditorChanged(Mp3TagEditorPage->EditorState());
    Mp3TagEditorPage->ShowChanged(changed);
    Mp3ListModel->SetEditedRow(changed ? App_.EditorRow() : std::nullopt);
}

void TMainForm::btnResetClick() { FillTagEditors(); }

void TMainForm::btnCopyFromClick() {
    core::TTagEditorState state = Mp3TagEditorPage->EditorState();
    core::CopyFromID3v1(state);
    Mp3TagEditorPage->ShowEditorTexts(state);
}

void TMainForm::btnCopyToClick() {
    core::TTagEditorState state = Mp3TagEditorPage->EditorState();
    core::CopyToID3v1(state);
    Mp3TagEditorPage->ShowEditorTexts(state);
}

// ---------------------------------------------------------------------------
// Batch editor

void TMainForm::chkBID3v1PropertiesChange() { UltraTagEditorPage->EnableBatchID3v1Editors(); }

void TMainForm::chkBID3v2PropertiesChange() { UltraTagEditorPage->EnableBatchID3v2Editors(); }

void TMainForm::btnBatchClick() {
    if (!LeaveEditsForCommand()) return;
    // While a run holds the list the batch refuses at once; otherwise it
    // writes only what its plan showed, read from the page once.
    core::TBatchPlan plan;
    std::optional<core::TShownRowsOnly> shownOnly;
    if (!App_.Busy()) {
        plan = core::PlanBatch(App_.List(), UltraTagEditorPage->BatchSettings());
        if (!plan.Info.Empty()) {
            core::TReport report;
            report.Info = plan.Info;
            ShowReport(report);
            return;
        }
        const QString cover = UltraTagEditorPage->Cover->chkBCover->isChecked()
                                  ? UltraTagEditorPage->Cover->edtBCover->text()
                                  : QString();
        TBatchPlanDialog dialog(plan, App_.List(), cover, this);
        if (dialog.exec() != QDialog::Accepted) return;
        if (dialog.ShownOnly()) shownOnly.emplace(App_.List());
    }
    RunLong([this, &plan](
                const core::TProgressFn& progress) { return App_.Batch([&plan] { return plan.Settings; }, progress); },
            // The single-file page shows the focused row as the batch left it:
            // its information text too, as the file's size may have changed.
            // Edits typed meanwhile are asked about first.
            [this] {
                if (LeaveEdits()) Mp3ListFocusedNodeChanged();
            },
            core::TMessage::OutcomeSaved);
}

// ---------------------------------------------------------------------------
// Renamer

void TMainForm::cbbFileNameMaskPropertiesChange() {
    QLineEdit* preview = FileRenamerPage->edtPreview;
    preview->setText(Q(core::PreviewFileName(S(FileRenamerPage->cbbFileNameMask->currentText()))));
    preview->setCursorPosition(0);
    // The whole preview, where the field is too narrow for it.
    const bool fits = preview->fontMetrics().horizontalAdvance(preview->text()) + 12 <= preview->width();
    preview->setToolTip(fits ? QString() : preview->text());
    ShowNamePreview();
}

void TMainForm::ShowNamePreview() {
    if (!FileRenamerPage->NameToTags() || App_.Busy()) return;
    FileRenamerPage->ShowNamePreview(
        core::PreviewTagsFromNames(App_.List(), FileRenamerPage->TagFromNameSettings().Mask));
}

void TMainForm::btnWriteTagsClick() {
    // The written tags refill the page.
    if (!LeaveEditsForCommand()) return;
    RunLong(
        [this](const core::TProgressFn& progress) {
            return App_.TagsFromNames(FileRenamerPage->TagFromNameSettings(), progress);
        },
        [this] { Mp3ListFocusedNodeChanged(); }, core::TMessage::OutcomeSaved);
    ShowNamePreview();
}

void TMainForm::btnRenameClick() {
    if (!LeaveEditsForCommand()) return;
    // The plan loads the files (the long part, behind the panel); the run of
    // what the user saw is quick, as it only renames.
    core::TRenamePlan plan;
    RunLong(
        [this, &plan](const core::TProgressFn& progress) {
            plan = App_.PlanRename([this] { return FileRenamerPage->RenameSettings(); }, progress);
            core::TReport report;
            report.Info = plan.Info;
            report.Cancelled = plan.Cancelled;
            return report;
        },
        nullptr, core::TMessage::OutcomeRenamed);
    if (plan.Steps.empty() || CloseConfirmed_) return;
    TRenamePlanDialog dialog(plan, App_.List(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    RunConfirmedRenamePlan(dialog.ConfirmedPlan());
}

void TMainForm::RunConfirmedRenamePlan(const core::TRenamePlan& plan) {
    // Through the panel, so that a long run can be stopped too.
    RunLong(
        [this, &plan](const core::TProgressFn& progress) {
            try {
                return App_.RunRenamePlan(plan, progress);
            } catch (const core::EJournalUnwritable& refused) {
                // Nothing was renamed: the error box says why.
                core::TReport report;
                report.Add(refused.FileName(), refused.Reason());
                return report;
            }
        },
        nullptr, core::TMessage::OutcomeRenamed);
}

void TMainForm::UndoRenameActionExecute() {
    // The rows get their old paths and the page is filled afresh.
    if (!LeaveEditsForCommand()) return;
    std::size_t restored = 0;
    core::TReport report;
    RunLong(
        [this, &restored, &report](const core::TProgressFn&) {
            core::TUndoResult undone = App_.UndoRename();
            restored = undone.Restored.size();
            report = undone.Report;
            return undone.Report;
        },
        nullptr, core::TMessage::OutcomeRenamed);
    // The bar tells the undo, not the rename before it.
    if (restored > 0 || TMainStatusBar::FailedFiles(report) > 0)
        MainStatusBar->ShowOutcome(core::TMessage::OutcomeRestored, static_cast<int>(restored),
                                   TMainStatusBar::FailedFiles(report));
    Mp3ListFocusedNodeChanged();
}

// ---------------------------------------------------------------------------
// FormCloseQuery

void TMainForm::closeEvent(QCloseEvent* event) {
    if (CloseConfirmed_) {
        event->accept();
        return;
    }
    // One question: about the unsaved edits when there are some (their
    // 取消 keeps the window), else whether to quit.
    const std::optional<std::size_t> row = App_.EditorRow();
    const bool edits = row && App_.EditorChanged(Mp3TagEditorPage->EditorState());
    if (!edits && !util::AskYesNo(WindowMessage(core::TMessage::CloseQuestion))) {
        event->ignore();
        return;
    }
    if (App_.Busy()) {
        // A batch or rename is in the middle of its walk: close at its end,
        // where the edits are asked about.
        CloseWhenIdle_ = true;
        event->ignore();
        return;
    }
    if (edits && !LeaveEdits()) {
        event->ignore();
        return;
    }
    CloseConfirmed_ = true;
    event->accept();
}

}  // namespace varnel::ui
