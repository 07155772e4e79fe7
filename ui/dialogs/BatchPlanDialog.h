#pragma once

// What a batch will write, shown before it runs: the number of files, the
// checked files the filter hides, and every value and picture it writes with
// what the files will hold of it. 确定 runs exactly this plan, on every
// checked file or, when the user asks, on the shown ones only.

#include <QDialog>

#include "core/BatchPlan.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QTableWidget;

namespace varnel::ui {

class TBatchPlanDialog : public QDialog {
    Q_OBJECT

public:
    // `coverFile` names the image the cover tab sets ("" for none).
    TBatchPlanDialog(const core::TBatchPlan& plan, const core::TTrackList& list, const QString& coverFile,
                     QWidget* parent = nullptr);

    // The user asked to leave the hidden checked files alone.
    bool ShownOnly() const;

    QLabel* lblBatchSummary = nullptr;
    QTableWidget* tblBatchPlan = nullptr;
    QListWidget* lstHiddenFiles = nullptr;
    QCheckBox* chkShownOnly = nullptr;
};

}  // namespace varnel::ui
