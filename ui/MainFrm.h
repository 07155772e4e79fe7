#pragma once

// The main window: the track list over the three work pages (renamer,
// single-file tag editor, batch tag editor), the menus, the toolbar and the
// progress panel. It binds widgets to core and holds no logic of its own:
// every command runs through core::TApplication, and what a command could not
// do comes back as a report shown once when the command ends.

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/Application.h"

class QAction;
class QAudioOutput;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMediaPlayer;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace varnel::util {
class TConfigManager;
}

namespace varnel::ui {

class TCollapseSplitter;
class TMp3ListModel;
class TMp3ListView;
class TTagComboBox;
class TTagValueEditor;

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
    QWidget* CreateRenamerPage();
    QWidget* CreateTagEditorPage();
    QWidget* CreateBatchPage();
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

    // --- events -----------------------------------------------------------------
    void Mp3ListMouseDown(bool leftButton, int x, int row);
    void Mp3ListCurrentRowChanged(int row);
    void Mp3ListFocusedNodeChanged();
    void MainPagesPageChanging(int index);
    void cbbFileNameMaskPropertiesChange();
    void btnRenameClick();
    void btnUpdateClick();
    void btnResetClick();
    void btnCopyFromClick();
    void btnCopyToClick();
    void btnBatchClick();
    void MediaPlayerError();

    // --- single-file editor -----------------------------------------------------
    void EnableID3v1Editors();
    void EnableID3v2Editors();
    // The focused row's record, or an empty record when it cannot be loaded
    // (focus change, Reset, the end of a batch).
    void FillTagEditors();
    core::TTagEditorState EditorState() const;
    void ShowEditorState(const core::TTagEditorState& state);
    // Gives only the editors whose text differs a new text.
    void ShowEditorTexts(const core::TTagEditorState& state);

    // --- batch editor -----------------------------------------------------------
    void EnableBatchID3v1Editors();
    void EnableBatchID3v2Editors();
    core::TBatchSettings BatchSettings() const;

    // --- renamer ------------------------------------------------------------------
    core::TRenameSettings RenameSettings() const;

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
    QToolButton* AddFileButton = nullptr;

    // --- list and pages ---------------------------------------------------------------
    TMp3ListView* Mp3List = nullptr;
    TMp3ListModel* Mp3ListModel = nullptr;
    TCollapseSplitter* MainSplitter = nullptr;
    QTabWidget* MainPages = nullptr;
    QWidget* FileRenamerPage = nullptr;
    QWidget* Mp3TagEditorPage = nullptr;
    QWidget* UltraTagEditorPage = nullptr;

    // renamer
    QComboBox* cbbFileNameMask = nullptr;
    QLineEdit* edtPreview = nullptr;
    QComboBox* cbbTrackFormat = nullptr;
    QLineEdit* edtReplace = nullptr;
    QPushButton* btnRename = nullptr;
    QLabel* lblHint = nullptr;

    // single-file editor
    QPlainTextEdit* memMp3Info = nullptr;
    QCheckBox* chkID3v1 = nullptr;
    QCheckBox* chkID3v2 = nullptr;
    QTabWidget* SinglePages = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnCopyFrom = nullptr;
    QPushButton* btnCopyTo = nullptr;
    std::array<TTagValueEditor*, tags::kId3v1FieldCount> V1Editors_{};
    std::array<TTagValueEditor*, core::kEditorId3v2Count> V2Editors_{};

    // batch editor
    QCheckBox* chkBID3v1 = nullptr;
    QCheckBox* chkBID3v2 = nullptr;
    QTabWidget* BatchPages = nullptr;
    QPushButton* btnBatch = nullptr;
    std::array<QCheckBox*, tags::kId3v1FieldCount> BatchV1Ticks_{};
    std::array<TTagValueEditor*, tags::kId3v1FieldCount> BatchV1Editors_{};
    std::array<QCheckBox*, core::kEditorId3v2Count> BatchV2Ticks_{};
    std::array<TTagValueEditor*, core::kEditorId3v2Count> BatchV2Editors_{};

    // the four genre selectors and the two track selectors
    std::array<TTagComboBox*, 4> GenreLists_{};
    std::array<TTagComboBox*, 2> TrackLists_{};

    // progress panel
    QFrame* WaitingPanel = nullptr;
    QLabel* lblWaitingInfo = nullptr;

    // playback
    QMediaPlayer* MediaPlayer = nullptr;
    QAudioOutput* AudioOutput = nullptr;
};

}  // namespace varnel::ui
