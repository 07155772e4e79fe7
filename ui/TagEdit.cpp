/*
 * Compares the shown text with what setText left behind, read back from the widget, to tell an
 * edit from a conversion.
 */
#include "ui/TagEdit.h"

namespace varnel::ui {

TTagEdit::TTagEdit(QWidget* parent) : QLineEdit(parent) {}

void TTagEdit::SetTagText(const std::string& text) {
    Given_ = text;
    setText(QString::fromStdString(text));
    setCursorPosition(0);
    Shown_ = this->text();
}

std::string TTagEdit::TagText() const {
    const QString shown = text();
    return shown == Shown_ ? Given_ : shown.toStdString();
}

}  // namespace varnel::ui
