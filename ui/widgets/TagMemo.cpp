/*
 * Gives the editor LF line ends and puts the given text's own kind back once it is edited. Show
 * records that kind in LineEnd_, which Edited relies on.
 */
#include "ui/widgets/TagMemo.h"

namespace varnel::ui {

QString WithLineFeeds(const std::string& text) {
    QString shown = QString::fromStdString(text);
    // The pairs go first; in the other order each would become two line feeds.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

namespace {

// The first line end decides for the whole text: "a\r\nb\nc" gives CR LF. A text without any gives
// LF.
std::string LineEndOf(const std::string& text) {
    const auto at = text.find_first_of("\r\n");
    if (at == std::string::npos || text[at] == '\n') return "\n";
    return (at + 1 < text.size() && text[at + 1] == '\n') ? "\r\n" : "\r";
}

}  // namespace

TTagMemo::TTagMemo(QWidget* parent) : TTagValueEditorOf<QPlainTextEdit>(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
}

void TTagMemo::Show(const std::string& text) {
    LineEnd_ = LineEndOf(text);
    setPlainText(WithLineFeeds(text));
}

std::string TTagMemo::Edited(const QString& shown) const {
    std::string edited = shown.toStdString();
    if (LineEnd_ == "\n") return edited;
    std::string result;
    result.reserve(edited.size() + edited.size() / 16);
    for (const char c : edited) {
        if (c == '\n') {
            result += LineEnd_;
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace varnel::ui
