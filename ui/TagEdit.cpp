#include "ui/TagEdit.h"

namespace varnel::ui {

TTagEdit::TTagEdit(QWidget* parent) : QLineEdit(parent) {}

void TTagEdit::SetTagText(const std::string& text) {
    Given_ = text;
    setText(QString::fromStdString(text));  // clears isModified()
    setCursorPosition(0);
}

std::string TTagEdit::TagText() const {
    return isModified() ? text().toStdString() : Given_;
}

}  // namespace varnel::ui
