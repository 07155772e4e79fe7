#pragma once

// The window's status bar: on the left the outcome of the last command
// ("已保存 12 个文件，2 个失败"), on the right, always shown, the list's counts
// ("共 N 个文件，已勾选 M 个", and how many checked rows the filter hides),
// and left of the counts what the preview plays ("正在试听：NAME") or why it
// could not play, shown only while it has something to say.
// Further permanent texts go in with QStatusBar::addPermanentWidget.

#include <QStatusBar>

#include <optional>

#include "core/Report.h"

class QLabel;

namespace varnel::ui {

class TMainStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit TMainStatusBar(QWidget* parent = nullptr);

    // The counts label's text; unchanged texts are not set again, so that
    // a long batch may call this for every row.
    // `shown` while a filter is on: the rows it shows.
    void ShowCounts(int total, int checked, int hiddenChecked, std::optional<int> shown = std::nullopt);
    // The outcome of a command, until the next one.
    void ShowOutcome(const QString& text);
    // `done` (OutcomeSaved, OutcomeReloaded ...) with its count of
    // files, followed by the count of files that failed when there are any.
    void ShowOutcome(core::TMessage done, int count, int failed);
    // The files a report names as failed.
    static int FailedFiles(const core::TReport& report);

    // The file that plays, by its name as the list shows it.
    void ShowPlaying(const QString& name);
    // Playback ended; why the last file could not play stays until the next
    // one plays, as the player's stop follows its error.
    void ShowPlayingStopped();
    void ShowPlayFailed(const QString& reason);

    QString CountsText() const;
    QString OutcomeText() const;
    QString PlayingText() const;

protected:
    // Watches each widget put into the bar.
    bool event(QEvent* event) override;

private:
    // The main window makes its status bar as high as its minimum: that
    // grows by what a widget of the bar, placed, lacks (a label the height
    // of its text, another its minimum height) at a larger font.
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* Outcome_ = nullptr;
    QLabel* Counts_ = nullptr;
    QLabel* Playing_ = nullptr;
    bool PlayFailed_ = false;
};

}  // namespace varnel::ui
