#pragma once

// 编辑 → 历史记录…: every command in the history with its time, what it was,
// how many files it changed and whether it is done or undone; 撤销 and 重做
// run the selected one, 清除历史 empties the history, and the size it may take
// is set here (kept in the history's folder, for varnel-cli too). The window runs the
// undo and redo (so that its list shows the files put back); the dialog
// reads the history again after each.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "core/History.h"
#include "core/HistoryUndo.h"
#include "core/HistoryWords.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace varnel::ui {

class THistoryDialog : public QDialog {
    Q_OBJECT

public:
    using TRun = std::function<void(core::THistoryDirection direction, const std::string& id)>;
    THistoryDialog(core::THistoryStore& store, TRun run, QWidget* parent = nullptr);

    // Reads the history again.
    void Refresh();

    QLabel* lblHistorySize = nullptr;
    QTableWidget* tblHistory = nullptr;
    QPushButton* btnHistoryUndo = nullptr;
    QPushButton* btnHistoryRedo = nullptr;
    QPushButton* btnHistoryClear = nullptr;
    QSpinBox* spnHistoryLimit = nullptr;  // MB

private:
    void UpdateButtons();
    void RunSelected(core::THistoryDirection direction);

    core::THistoryStore& Store_;
    TRun Run_;
    std::vector<core::THistoryEntry> Entries_;  // newest first, as the rows show them
};

// The fields by the names the editor pages give them.
core::THistoryFieldNames HistoryFieldNames();

// The entry's words in the window: its Chinese text, else its English one.
QString HistoryDescription(const core::THistoryEntry& entry);

}  // namespace varnel::ui
