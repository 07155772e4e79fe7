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
#include <string>

#include "core/Application.h"

class QAction;
class QAudioOutput;
class QFrame;
class QLabel;
class QMediaPlayer;
class QTabWidget;
class QToolButton;

namespace varnel::util {
class TConfigManager;
}

namespace varnel::ui {

class TBatchEditorPage;
class TCollapseSplitter;
class TMp3ListModel;
class TMp3ListView;
class TRenamerPage;
class TTagEditorPage;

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

protected:
    void closeEvent(QCloseEvent* event) override;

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
    void HomePageActionExecute();
    void SupportActionExecute();
    void AboutActionExecute();
    void UndoRenameActionExecute();

    // --- events -----------------------------------------------------------------
    void Mp3ListMouseDown(bool leftButton, int x, int row);
    void Mp3ListCurrentRowChanged(int row);
    void Mp3ListFocusedNodeChanged();
    void MainPagesPageChanging(int index);
    void cbbFileNameMaskPropertiesChange();
    void btnRenameClick();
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

    // The focused row's record, or an empty record when it cannot be loaded
    // (focus change, Reset, the end of a batch).
    void FillTagEditors();

    // --- progress panel -----------------------------------------------------------
    void ShowWaitingPanel(const core::TProgress& progress);
    void UpdateWaitingPanel(const core::TProgress& progress);
    void HideWaitingPanel();
    // The commands that add or remove rows (and start another long run), and
    // Update, whose save could be undone by a batch's pending rename of the
    // same file, are off while a batch or a rename runs.
    void SetListCommandsEnabled(bool enabled);
    void RunLong(const std::function<core::TReport(const core::TProgressFn&)>& command,
                 const std::function<void()>& atEnd);

    // --- reports and failures -------------------------------------------------------
    // Every command runs through here: a failure that escapes it is shown in
    // the general error box, and the program goes on.
    void RunGuarded(const std::function<void()>& command);
    void ShowReport(const core::TReport& report);
    void Bind(QAction* action, void (TMainForm::*handler)());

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
    QAction* HomePageAction = nullptr;
    QAction* SupportAction = nullptr;
    QAction* AboutAction = nullptr;
    QAction* UndoRenameAction = nullptr;
    QToolButton* AddFileButton = nullptr;

    // --- list and pages ---------------------------------------------------------------
    TMp3ListView* Mp3List = nullptr;
    TMp3ListModel* Mp3ListModel = nullptr;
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

    // playback
    QMediaPlayer* MediaPlayer = nullptr;
    QAudioOutput* AudioOutput = nullptr;
};

}  // namespace varnel::ui
