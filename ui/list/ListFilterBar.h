#pragma once

// The search field above the track list: what is typed there filters the
// list's rows (core's TTrackList::SetFilter) at every keystroke. Ctrl+F
// (FocusAction, which the window adds to itself) puts the cursor in it, Esc
// clears it.

#include <QWidget>

class QAction;
class QLineEdit;

namespace varnel::ui {

class TListFilterBar : public QWidget {
    Q_OBJECT

public:
    explicit TListFilterBar(QWidget* parent = nullptr);

    QLineEdit* Field() const { return Field_; }
    // Focuses the field and selects its text; shortcut Ctrl+F.
    QAction* FocusAction() const { return FocusAction_; }

signals:
    void FilterChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Field_ = nullptr;
    QAction* FocusAction_ = nullptr;
};

}  // namespace varnel::ui
