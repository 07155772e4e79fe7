#pragma once

// What a rename will do, shown before it runs: every checked file with its
// old name, its new name and what happens to it. A file to be renamed has a
// tick; a name that looks built from misread text (core/SuspectName) starts
// unticked, and the checked files the filter hides are marked and can be
// left out. 确定 runs exactly the ticked steps.

#include <QDialog>

#include "core/RenamePlan.h"
#include "core/TrackList.h"

#include <vector>

class QCheckBox;
class QLabel;
class QTableWidget;

namespace varnel::ui {

class TRenamePlanDialog : public QDialog {
    Q_OBJECT

public:
    TRenamePlanDialog(const core::TRenamePlan& plan, const core::TTrackList& list, QWidget* parent = nullptr);

    // The plan with the steps the user left unticked (or hidden, when asked)
    // taken out.
    core::TRenamePlan ConfirmedPlan() const;

    QLabel* lblPlanSummary = nullptr;
    QTableWidget* tblRenamePlan = nullptr;
    QCheckBox* chkShownOnly = nullptr;  // only when the filter hides a checked file

private:
    core::TRenamePlan Plan_;
    std::vector<bool> Hidden_;
};

}  // namespace varnel::ui
