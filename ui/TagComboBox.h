#pragma once

// A pick-only selector of one tag value (genre, track number). A value that is
// none of its entries, such as the ID3v2 genre "(17)" or the track "3/12", is
// shown as an extra entry and handed back unchanged; as long as the selector
// shows what it was given, it hands back exactly that text.

#include <QComboBox>
#include <QStringList>

#include <string>

#include "ui/TagValueEditor.h"

namespace varnel::ui {

class TTagComboBox : public QComboBox, public TTagValueEditor {
    Q_OBJECT

public:
    explicit TTagComboBox(QWidget* parent = nullptr);

    // Replaces the entries; the current value becomes the empty text.
    void SetEntries(const QStringList& entries);

    void SetTagText(const std::string& text) override;
    std::string TagText() const override;
    QWidget* Widget() override { return this; }

    // Whether the shown value is the extra entry that is none of the entries.
    bool ShowsExtraEntry() const { return ExtraIndex_ >= 0; }

private:
    void RemoveExtraEntry();

    std::string Given_;
    QString Shown_;  // the entry shown right after it was given Given_
    int ExtraIndex_ = -1;
};

}  // namespace varnel::ui
