#pragma once

// What the tag pages need of each of their editors, whatever its kind (line,
// memo, selector): the text it shows, handed in and back unchanged.

#include <string>

class QWidget;

namespace varnel::ui {

class TTagValueEditor {
public:
    virtual ~TTagValueEditor() = default;
    virtual void SetTagText(const std::string& text) = 0;
    virtual std::string TagText() const = 0;
    virtual QWidget* Widget() = 0;
};

}  // namespace varnel::ui
