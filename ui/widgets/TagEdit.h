#pragma once

// A single-line editor of one tag value. A value with line breaks, which the
// line would flatten, still comes back unchanged while untouched.

#include <QLineEdit>

#include "ui/widgets/TagValueEditor.h"

namespace varnel::ui {

class TTagEdit : public TTagValueEditorOf<QLineEdit> {
    Q_OBJECT

public:
    explicit TTagEdit(QWidget* parent = nullptr);

private:
    void Show(const std::string& text) override;
    QString ShownText() const override { return text(); }
};

}  // namespace varnel::ui
