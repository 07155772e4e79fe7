#pragma once

// The window's status bar: on the left the outcome of the last command
// ("已保存 12 个文件，2 个失败"), on the right, always shown, the list's counts
// ("共 N 个文件，已勾选 M 个", and how many checked rows the filter hides).
// Further permanent texts go in with QStatusBar::addPermanentWidget.

#include <QStatusBar>

#include "core/Messages.h"

class QLabel;

namespace varnel::ui {

class TMainStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit TMainStatusBar(QWidget* parent = nullptr);

    // The counts label's text; unchanged texts are not set again, so that
    // a long batch may call this for every row.
    void ShowCounts(int total, int checked, int hiddenChecked);
    // The outcome of a command, until the next one.
    void ShowOutcome(const QString& text);
    // `done` (OutcomeSaved, OutcomeRenamed, OutcomeAdded) with its count of
    // files, followed by the count of files that failed when there are any.
    void ShowOutcome(core::TMessage done, int count, int failed);
    // The files a report names as failed.
    static int FailedFiles(const core::TReport& report);

    QString CountsText() const;
    QString OutcomeText() const;

private:
    QLabel* Outcome_ = nullptr;
    QLabel* Counts_ = nullptr;
};

}  // namespace varnel::ui
