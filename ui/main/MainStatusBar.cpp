/*
 * Shows the outcome of the last command, the playback text and the list's counts in three labels,
 * and keeps the bar high enough for them. The playback methods share PlayFailed_, which lets the
 * reason of a failure outlast the player's stop. Apart from the texts, event() puts a filter on
 * each child widget as it is added, and eventFilter() raises the bar's minimum height when a
 * resize leaves such a widget too low.
 */
#include "ui/main/MainStatusBar.h"

#include "ui/main/CatalogueText.h"
#include "ui/pages/PageParts.h"

#include <QChildEvent>
#include <QEvent>
#include <QLabel>

#include <string>

namespace varnel::ui {

TMainStatusBar::TMainStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    Outcome_ = Named(new QLabel(this), "lblOutcome");
    Counts_ = Named(new QLabel(this), "lblCounts");
    Playing_ = Named(new QLabel(this), "lblPlaying");
    // Plain, so that a file name that looks like HTML shows as it is written.
    for (QLabel* label : {Outcome_, Counts_, Playing_}) label->setTextFormat(Qt::PlainText);
    Outcome_->setContentsMargins(4, 0, 4, 0);
    Counts_->setContentsMargins(4, 0, 8, 0);
    Playing_->setContentsMargins(4, 0, 8, 0);
    addWidget(Outcome_, 1);
    addPermanentWidget(Playing_);
    addPermanentWidget(Counts_);
    Playing_->hide();
}

bool TMainStatusBar::event(QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        // The child may still be under construction here, so only whether it is a widget is asked;
        // whether it is a label is looked up in eventFilter().
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    }
    return QStatusBar::event(event);
}

bool TMainStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const auto* widget = static_cast<QWidget*>(watched);
        int lack = widget->minimumSizeHint().height() - widget->height();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            // Measured with a Han character too: the texts name files, and
            // the family that shows Chinese is often taller than the bar's own.
            lack =
                label->fontMetrics().size(0, label->text() + QChar(0x4E2D)).height() - label->contentsRect().height();
        }
        // The minimum is raised and never lowered: a bar 24 high whose label needs 22 and has 18
        // gets a minimum of 28.
        if (lack > 0) setMinimumHeight(height() + lack);
    }
    return QStatusBar::eventFilter(watched, event);
}

void TMainStatusBar::ShowCounts(int total, int checked, int hiddenChecked, std::optional<int> shown) {
    QString text = WindowMessage(core::TMessage::ListCounts, {std::to_string(total), std::to_string(checked)});
    if (hiddenChecked > 0) text += WindowMessage(core::TMessage::HiddenChecked, {std::to_string(hiddenChecked)});
    // A `shown` of 0, a filter that matches no row, is still written; only an unset one is left
    // out.
    if (shown) text += WindowMessage(core::TMessage::ShownRows, {std::to_string(*shown), std::to_string(total)});
    if (Counts_->text() != text) Counts_->setText(text);
}

void TMainStatusBar::ShowOutcome(const QString& text) { Outcome_->setText(text); }

void TMainStatusBar::ShowOutcome(core::TMessage done, int count, int failed) {
    QString text = WindowMessage(done, {std::to_string(count)});
    if (failed > 0) text += WindowMessage(core::TMessage::OutcomeFailed, {std::to_string(failed)});
    ShowOutcome(text);
}

int TMainStatusBar::FailedFiles(const core::TReport& report) { return static_cast<int>(report.ReasonsByPath().size()); }

void TMainStatusBar::ShowPlaying(const QString& name) {
    PlayFailed_ = false;
    Playing_->setText(WindowMessage(core::TMessage::Playing, {S(name)}));
    Playing_->show();
}

void TMainStatusBar::ShowPlayingStopped() {
    // Only ShowPlaying clears the flag, so a stop that comes after a failure leaves the reason in
    // place.
    if (PlayFailed_) return;
    Playing_->clear();
    Playing_->hide();
}

void TMainStatusBar::ShowPlayFailed(const QString& reason) {
    PlayFailed_ = true;
    Playing_->setText(WindowMessage(core::TMessage::CannotPlay, {S(reason)}));
    Playing_->show();
}

QString TMainStatusBar::PlayingText() const { return Playing_->text(); }

QString TMainStatusBar::CountsText() const { return Counts_->text(); }

QString TMainStatusBar::OutcomeText() const { return Outcome_->text(); }

}  // namespace varnel::ui
