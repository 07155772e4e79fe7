#pragma once

// What the tag pages need of each of their editors, whatever its kind (line,
// memo, selector): the text it shows, handed in and back unchanged.
//
// TTagValueEditorOf holds the rule all kinds share: as long as the widget
// shows what it showed right after it was given a text, it hands back exactly
// that text, even where the widget alters it for the screen (line ends, a
// value none of a selector's entries). A kind says only how a text is shown,
// what is shown, and how an edited text comes back.

#include <QString>
#include <QWidget>

#include <string>

namespace varnel::ui {

class TTagValueEditor {
public:
    virtual ~TTagValueEditor() = default;
    virtual void SetTagText(const std::string& text) = 0;
    virtual std::string TagText() const = 0;
    virtual QWidget* Widget() = 0;
};

template <class TQtWidget>
class TTagValueEditorOf : public TQtWidget, public TTagValueEditor {
public:
    using TQtWidget::TQtWidget;

    void SetTagText(const std::string& text) final {
        Given_ = text;
        Show(text);
        Shown_ = ShownText();
    }
    std::string TagText() const final {
        const QString shown = ShownText();
        return shown == Shown_ ? Given_ : Edited(shown);
    }
    QWidget* Widget() final { return this; }

private:
    virtual void Show(const std::string& text) = 0;
    virtual QString ShownText() const = 0;
    virtual std::string Edited(const QString& shown) const { return shown.toStdString(); }

    std::string Given_;
    QString Shown_;  // what the widget showed right after it was given Given_
};

}  // namespace varnel::ui
