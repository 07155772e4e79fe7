/*
 * Shows a long value from its beginning by putting the cursor there after setText.
 */
#include "ui/widgets/TagEdit.h"

namespace varnel::ui {

TTagEdit::TTagEdit(QWidget* parent) : TTagValueEditorOf<QLineEdit>(parent) {}

void TTagEdit::Show(const std::string& text) {
    setText(QString::fromStdString(text));
    setCursorPosition(0);
}

}  // namespace varnel::ui
