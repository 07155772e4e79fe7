#pragma once

// A multi-line editor of one tag value (comment, lyric). An untouched text
// comes back with its own line ends; an edited text keeps the kind of line
// end the given text used.

#include <QPlainTextEdit>

#include <string>

#include "ui/widgets/TagValueEditor.h"

namespace varnel::ui {

// A plain-text editor knows only LF: CR LF and a lone CR become LF.
QString WithLineFeeds(const std::string& text);

class TTagMemo : public TTagValueEditorOf<QPlainTextEdit> {
    Q_OBJECT

public:
    explicit TTagMemo(QWidget* parent = nullptr);

private:
    void Show(const std::string& text) override;
    QString ShownText() const override { return toPlainText(); }
    std::string Edited(const QString& shown) const override;

    std::string LineEnd_ = "\n";
};

}  // namespace varnel::ui
