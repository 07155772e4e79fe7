#pragma once

// The main window: the track list over the three work pages (renamer,
// single-file tag editor, batch tag editor), the menus, the toolbar and the
// progress panel. It binds widgets to core and holds no logic of its own:
// every command runs through core::TApplication, and what a command could not
// do comes back as a report shown once when the command ends.

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Messages.h"

class QAction;
class QAudioOutput;
class QFrame;
class QLabel;
class QMediaPlayer;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace varnel::util {
class TConfigManager;
}

namespace varnel::ui {

class TBatchEditorPage;
class TCollapseSplitter;
class TListFilterBar;
class TMainStatusBar;
class TMp3ListModel;
class TMp3ListView;
class TRenamerPage;
class TTagEditorPage;
class TTreeWalkThread;

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The steps of the add and export commands after their dialogs, so that
    // they can be driven without one.
    void AddFiles(const QStringList& paths);
    void AddDir(const QString& folder);
    void AddLists(const QStringList& playlistPaths);
    void ExportList(const QString& playlistPath);

    // The number of checked rows.
    int CheckedCount() const;

    // Whether the media player could be created at start-up.
    bool HasMediaPlayer() const { return MediaPlayer != nullptr; }

    // --- opening paths: folders with their subfolders, drops, command line --
    // Starts adding the ".mp3" files of `folders` and all their subfolders:
    // the walk runs on a worker thread, the rows come in slices between
    // events, and the report is shown when the last slice is in or the
    // user cancels.
    void AddTree(const QStringList& folders);
    // What was dropped on the list or named on the command line: files are
    // added, playlists imported, folders added with their subfolders.
    void OpenPaths(const QStringList& paths);
    bool TreeAddRunning() const { return TreeWalk_ != nullptr; }
    void CancelTreeAdd();

signals:
    // A tree add ended (its report, if any, has been shown).
    void TreeAddFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The window coming back: the focused row's file may have been changed
    // meanwhile by another program.
    bool event(QEvent* event) override;
    // Whether the system has a device to play to (the tests give their own answer).
    virtual bool HasAudioOutput() const;

private:
    // --- building the window (FormCreate) ------------------------------------
    void CreateActions();
    void CreateBars();
    void CreateWaitingPanel(QWidget* area);
    void SetMainCaptions();
    void CreateMediaPlayer();
    void FillGenreLists();
    void SetRenamerDefaults();
    void BindCommands();
    // 编辑 → 旧式标签编码: the legacy code page, remembered in the settings.
    void CreateLegacyEncodingMenu(QMenu& edit);
    void LegacyEncodingChosen(int index);

    // --- commands -------------------------------------------------------------
    void AddFileActionExecute();
    void AddDirActionExecute();
    void AddListActionExecute();
    void RemoveFileActionExecute();
    void ClearListActionExecute();
    void ExitActionExecute();
    void CheckAllActionExecute();
    void CheckInvertActionExecute();
    void CheckCancelActionExecute();
    void PlayActionExecute();
    void ExportListActionExecute();
    // 刷新: every row read again from its file.
    void ReloadActionExecute();
    // The focused row's stamp checked; the row and the editors follow its
    // file when another program changed it, except unsaved edits, which stay
    // (the user is told).
    void CheckFocusedFile();
    void HomePageActionExecute();
    void SupportActionExecute();
    void AboutActionExecute();
    // Opens a web or mail address, or shows it to copy when no program can.
    void OpenAddress(const QString& address);
    void UndoRenameActionExecute();

    // --- events -----------------------------------------------------------------
    // A left press in the check strip of the view's `row`.
    void Mp3ListMouseDown(int row);
    void Mp3ListCurrentRowChanged(int row);
    void Mp3ListFocusedNodeChanged();
    void MainPagesPageChanging(int index);
    void cbbFileNameMaskPropertiesChange();
    void btnRenameClick();
    // Runs a plan the user saw in the plan dialog, through the panel.
    void RunConfirmedRenamePlan(const core::TRenamePlan& plan);
    void btnWriteTagsClick();
    void ShowNamePreview();
    void btnUpdateClick();
    void btnResetClick();
    void btnCopyFromClick();
    void btnCopyToClick();
    void btnBatchClick();
    void chkID3v1PropertiesChange();
    void chkID3v2PropertiesChange();
    void chkBID3v1PropertiesChange();
    void chkBID3v2PropertiesChange();
    void MediaPlayerError();
    // The status bar's playing text and the command's stop or play look,
    // from the player's state.
    void MediaPlayerStateChanged();

    // --- field changes by a rule: 修复乱码, 简繁转换 (MainFrmChanges.cpp) ---------
    // The Edit menu's commands work on the checked files, the single-file
    // page's buttons on the focused one; both show the preview first.
    void CreateChangeCommands();
    void FixTextActionExecute();
    void ConvertChineseActionExecute();
    void btnFixTextClick();
    void btnConvertChineseClick();
    void ConvertChinese(core::TChangeScope scope);
    // `quietWhenNothing`: no report when nothing is to change (another part
    // of the command has shown what it did).
    void PreviewAndApply(const QString& title, const core::TChangeRule& rule, const core::TFieldSelection& fields,
                         core::TChangeScope scope, bool quietWhenNothing = false);
    // 修复乱码's names: the checked files whose names are not UTF-8 are
    // renamed to their reading through the rename's plan dialog and journal
    // (撤销上次重命名 gives the old names back). False when no name needs it.
    bool OfferNameRepair();
    QAction* FixTextAction = nullptr;
    QAction* ConvertChineseAction = nullptr;

    // --- 撤销, 重做 and 历史记录… of the commands' history (MainFrmHistory.cpp) --
    void CreateHistoryCommands();
    void RunHistory(core::THistoryDirection direction, const std::optional<std::string>& id);
    QAction* UndoAction = nullptr;
    QAction* RedoAction = nullptr;
    QAction* HistoryAction = nullptr;

    // The focused row's record, or an empty record when it cannot be loaded
    // (focus change, Reset, the end of a batch).
    void FillTagEditors();

    // --- unsaved edits of the single-file page --------------------------------
    // Before a command that would drop the page's unsaved edits: asks
    // whether to save them. True to go on: saved (Update succeeded),
    // discarded (the page filled afresh), or nothing to ask; false to stay
    // (Cancel, or a save that failed and was reported).
    bool LeaveEdits();
    // Before Update: true to save when no changed ID3v1 value loses a
    // character, else the user's answer to the question that names them.
    bool AskId3v1Losses(const std::vector<core::TId3v1Loss>& losses);
    // Whether an export over a filtered list writes the shown rows only
    // (asked when the filter hides rows); none when the user cancelled.
    std::optional<bool> AskExportShownOnly();
    // The same before a command that a running batch or rename refuses
    // anyway: then nothing is asked.
    bool LeaveEditsForCommand();
    // The Update button's caption and the list's mark follow core's answer.
    void RefreshEditedMarks();

    // --- list order, filter, status bar and the window's geometry -------------
    void Mp3ListHeaderClicked(int column);
    void ShowSortIndicator();
    void FilterChanged(const QString& text);
    void UpdateStatusCounts();
    // After an add: how many rows it added and how many files failed.
    void ShowAddOutcome(std::size_t rowsBefore, const core::TReport& report);
    void LoadWindowLayout();
    void SaveWindowLayout() const;

    // --- progress panel -----------------------------------------------------------
    void ShowWaitingPanel(const core::TProgress& progress);
    void UpdateWaitingPanel(const core::TProgress& progress);
    void HideWaitingPanel();
    void UpdateWaitingBar(const core::TProgress& progress);
    // The commands that add or remove rows (and start another long run), and
    // Update, whose save could be undone by a batch's pending rename of the
    // same file, are off while a batch or a rename runs.
    void SetListCommandsEnabled(bool enabled);
    // `outcome` names what the command did to each file, for the status bar.
    void RunLong(const std::function<core::TReport(const core::TProgressFn&)>& command,
                 const std::function<void()>& atEnd, core::TMessage outcome);

    // --- reports and failures -------------------------------------------------------
    // Every command runs through here: a failure that escapes it is shown in
    // the general error box, and the program goes on.
    void RunGuarded(const std::function<void()>& command);
    void ShowReport(const core::TReport& report);
    void Bind(QAction* action, void (TMainForm::*handler)());

    // --- opening paths and the keyboard (one block) ---------------------------
    void CreateOpenCommands();
    void AddTreeActionExecute();
    void OpenFolderActionExecute();
    void CopyPathActionExecute();
    void Mp3ListContextMenu(const QPoint& point);
    void ToggleFocusedCheck();
    void TreeAddTick();
    void EndTreeAdd();
    QAction* AddTreeAction = nullptr;
    QAction* RemoveFromListAction = nullptr;
    QAction* OpenFolderAction = nullptr;
    QAction* CopyPathAction = nullptr;
    QMenu* Mp3ListMenu = nullptr;
    QWidget* TreeAddProgress = nullptr;
    QLabel* lblTreeAdd = nullptr;
    QPushButton* btnTreeAddCancel = nullptr;
    QTimer* TreeAddTimer = nullptr;
    std::unique_ptr<TTreeWalkThread> TreeWalk_;
    core::TReport TreeAddReport_;
    std::size_t TreeAddRows_ = 0;

    // --- owned state ------------------------------------------------------------------
    // The list, the cache and every command the handlers run.
    core::TApplication App_;
    std::unique_ptr<util::TConfigManager> ConfigManager_;
    bool CloseConfirmed_ = false;
    bool CloseWhenIdle_ = false;

    // --- actions --------------------------------------------------------------------
    QAction* AddFileAction = nullptr;
    QAction* AddDirAction = nullptr;
    QAction* AddListAction = nullptr;
    QAction* RemoveFileAction = nullptr;
    QAction* ClearListAction = nullptr;
    QAction* ExitAction = nullptr;
    QAction* CheckAllAction = nullptr;
    QAction* CheckInvertAction = nullptr;
    QAction* CheckCancelAction = nullptr;
    QAction* PlayAction = nullptr;
    QAction* ExportListAction = nullptr;
    QAction* ReloadAction = nullptr;
    QAction* HomePageAction = nullptr;
    QAction* SupportAction = nullptr;
    QAction* AboutAction = nullptr;
    QAction* UndoRenameAction = nullptr;
    QToolButton* AddFileButton = nullptr;
    QMenu* LegacyEncodingMenu = nullptr;

    // --- list and pages ---------------------------------------------------------------
    TMp3ListView* Mp3List = nullptr;
    TMp3ListModel* Mp3ListModel = nullptr;
    TListFilterBar* ListFilterBar = nullptr;
    TMainStatusBar* MainStatusBar = nullptr;
    TCollapseSplitter* MainSplitter = nullptr;
    QTabWidget* MainPages = nullptr;
    // The three work pages hold their controls; the handlers here reach
    // them through the pages.
    TRenamerPage* FileRenamerPage = nullptr;
    TTagEditorPage* Mp3TagEditorPage = nullptr;
    TBatchEditorPage* UltraTagEditorPage = nullptr;

    // progress panel
    QFrame* WaitingPanel = nullptr;
    QLabel* lblWaitingInfo = nullptr;
    QProgressBar* pbWaiting = nullptr;
    // Stops the batch or the rename after the file in hand.
    QPushButton* btnCancelRun = nullptr;

    // playback
    QMediaPlayer* MediaPlayer = nullptr;
    QAudioOutput* AudioOutput = nullptr;
    // The name of the file given to the player, as the list showed it then.
    QString PlayingName;
};

}  // namespace varnel::ui
