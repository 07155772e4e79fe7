#pragma once

// A single-line editor of one tag value. As long as it shows what it was
// given, it hands back exactly that text, so that writing the tag again leaves
// a value the user did not touch byte for byte as it was.

#include <QLineEdit>

#include <string>

#include "ui/TagValueEditor.h"

namespace varnel::ui {

class TTagEdit : public QLineEdit, public TTagValueEditor {
    Q_OBJECT

public:
    explicit TTagEdit(QWidget* parent = nullptr);

    void SetTagText(const std::string& text) override;
    std::string TagText() const override;
    QWidget* Widget() override { return this; }

private:
    std::string Given_;
    QString Shown_;  // what the editor showed right after it was given Given_
};

}  // namespace varnel::ui
