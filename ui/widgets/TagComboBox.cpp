/*
 * Shows a value by selecting the entry equal to it, letter case included, or else by appending it
 * in italics as the extra entry. ExtraIndex_ is that entry's row, or -1 without one.
 */
#include "ui/widgets/TagComboBox.h"

#include <QFont>

namespace varnel::ui {

TTagComboBox::TTagComboBox(QWidget* parent) : TTagValueEditorOf<QComboBox>(parent) {
    setEditable(false);
    setMaxVisibleItems(20);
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

void TTagComboBox::Show(const std::string& text) {
    // The former extra entry goes first, so that at most one exists and the search sees only real
    // entries.
    RemoveExtraEntry();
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

}  // namespace varnel::ui
