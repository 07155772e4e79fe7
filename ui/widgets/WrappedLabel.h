#pragma once

// A word-wrapped label that asks its layout for the height its text needs
// at the width it was given. Layouts below the window never ask a label how
// tall it must be at its width, so a page would give a wrapped text only the
// height it prefers at a width of its own choosing, and cut its last lines
// at a larger font or in a longer language.

#include <QLabel>

namespace varnel::ui {

class TWrappedLabel : public QLabel {
public:
    explicit TWrappedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace varnel::ui
