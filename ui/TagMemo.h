#pragma once

// A multi-line editor of one tag value (comment, lyric). As long as it shows
// what it was given, it hands back exactly that text, line ends included; an
// edited text keeps the kind of line end the given text used.

#include <QPlainTextEdit>

#include <string>

#include "ui/TagValueEditor.h"

namespace varnel::ui {

class TTagMemo : public QPlainTextEdit, public TTagValueEditor {
    Q_OBJECT

public:
    explicit TTagMemo(QWidget* parent = nullptr);

    void SetTagText(const std::string& text) override;
    std::string TagText() const override;
    QWidget* Widget() override { return this; }

private:
    std::string Given_;
    QString Shown_;  // what the editor showed right after it was given Given_
    std::string LineEnd_ = "\n";
};

}  // namespace varnel::ui
