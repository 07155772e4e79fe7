#pragma once

// What a rename will do, shown before it runs: every checked file with its
// old name, its new name and what happens to it. 确定 runs exactly this plan.

#include <QDialog>

#include "core/RenamePlan.h"

class QLabel;
class QTableWidget;

namespace varnel::ui {

class TRenamePlanDialog : public QDialog {
public:
    explicit TRenamePlanDialog(const core::TRenamePlan& plan, QWidget* parent = nullptr);

    QLabel* lblPlanSummary = nullptr;
    QTableWidget* tblRenamePlan = nullptr;
};

}  // namespace varnel::ui
