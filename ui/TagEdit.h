#pragma once

// A single-line editor of one tag value. It hands back exactly the text it was
// given until the user types into it, so that writing the tag again leaves a
// value the user did not touch byte for byte as it was.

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
};

}  // namespace varnel::ui
