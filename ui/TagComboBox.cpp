/*
 * Keeps at most one extra entry, in italics at the end of the list, for a given text that matches
 * no entry.
 */
#include "ui/TagComboBox.h"

#include <QFont>

namespace varnel::ui {

TTagComboBox::TTagComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(20);
}

void TTagComboBox::SetEntries(const QStringList& entries) {
    clear();
    // clear() has already removed the extra entry; a stale index would make SetTagText remove one
    // of the new entries.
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
    // Goes first, so that the search below cannot match the old extra entry.
    RemoveExtraEntry();
    Given_ = text;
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
    Shown_ = currentText();
}

std::string TTagComboBox::TagText() const {
    const QString shown = currentText();
    return shown == Shown_ ? Given_ : shown.toStdString();
}

}  // namespace varnel::ui
