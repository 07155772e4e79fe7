#pragma once

// A pick-only selector of one tag value (genre, track number). A value that is
// none of its entries, such as the ID3v2 genre "(17)" or the track "3/12", is
// shown as an extra entry and handed back unchanged.

#include <QComboBox>
#include <QStringList>

#include "ui/widgets/TagValueEditor.h"

namespace varnel::ui {

class TTagComboBox : public TTagValueEditorOf<QComboBox> {
    Q_OBJECT

public:
    explicit TTagComboBox(QWidget* parent = nullptr);

    // Replaces the entries; the current value becomes the empty text.
    void SetEntries(const QStringList& entries);

    // Whether the shown value is the extra entry that is none of the entries.
    bool ShowsExtraEntry() const { return ExtraIndex_ >= 0; }

private:
    void Show(const std::string& text) override;
    QString ShownText() const override { return currentText(); }
    void RemoveExtraEntry();

    int ExtraIndex_ = -1;
};

}  // namespace varnel::ui
