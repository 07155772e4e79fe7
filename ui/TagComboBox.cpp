#include "ui/TagComboBox.h"

#include <QFont>

namespace varnel::ui {

TTagComboBox::TTagComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(20);
    // Only the user's own choice counts as a change of the value.
    connect(this, &QComboBox::activated, this, [this](int) { Picked_ = true; });
}

void TTagComboBox::SetEntries(const QStringList& entries) {
    clear();
    ExtraIndex_ = -1;
    addItems(entries);
    SetTagText({});
}

void TTagComboBox::RemoveExtraEntry() {
    if (ExtraIndex_ < 0) return;
    removeItem(ExtraIndex_);
    ExtraIndex_ = -1;
}

void TTagComboBox::SetTagText(const std::string& text) {
    RemoveExtraEntry();
    Given_ = text;
    Picked_ = false;
    const QString shown = QString::fromStdString(text);
    int index = findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        addItem(shown);
        index = count() - 1;
        ExtraIndex_ = index;
        QFont font = this->font();
        font.setItalic(true);
        setItemData(index, font, Qt::FontRole);
    }
    setCurrentIndex(index);
}

std::string TTagComboBox::TagText() const {
    return Picked_ ? currentText().toStdString() : Given_;
}

}  // namespace varnel::ui
