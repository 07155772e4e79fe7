/*
 * Builds modal boxes and turns the button pressed into an answer. The one-button and yes/no boxes
 * go through Show, while the three-button question builds its own box and maps the result to
 * TSaveAnswer. Each box takes its parent from Owner when it is built, and the call returns only
 * once the box is closed.
 */
#include "util/gui/DialogUtils.h"

#include "Version.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

namespace varnel::util {
namespace {

QString Caption() { return QString::fromUtf8(varnel::kApplicationTitle); }

// The window the box belongs to: the one the user is working in, so that the
// box is centred over it and blocks it.
QWidget* Owner() {
    // A modal dialog blocks other windows, so it comes first. Without an active window either, the
    // result is null and the box has no parent.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QMessageBox::StandardButton Show(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton, const QString& details = QString()) {
    QMessageBox box(icon, Caption(), text, buttons, Owner());
    if (!details.isEmpty()) box.setDetailedText(details);
    box.setDefaultButton(defaultButton);
    // Escape and closing the box count as the default button, which is how AskYesNo gets No from
    // them.
    box.setEscapeButton(defaultButton);
    // Otherwise Qt would guess the format, and a message holding a file name with tags in it could
    // be shown as rich text.
    box.setTextFormat(Qt::PlainText);
    // The buttons speak the program's language whatever Qt translations exist.
    if (QAbstractButton* b = box.button(QMessageBox::Ok))
        b->setText(QCoreApplication::translate("DialogUtils", "确定"));
    // The box gives null for a button it was not built with, hence the test before each caption.
    if (QAbstractButton* b = box.button(QMessageBox::Yes))
        b->setText(QCoreApplication::translate("DialogUtils", "是(&Y)"));
    if (QAbstractButton* b = box.button(QMessageBox::No))
        b->setText(QCoreApplication::translate("DialogUtils", "否(&N)"));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void ShowInfo(const QString& message) { Show(QMessageBox::Information, message, QMessageBox::Ok, QMessageBox::Ok); }

bool AskYesNo(const QString& question) {
    return Show(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void ShowError(const QString& message, const QString& details) {
    Show(QMessageBox::Critical, message, QMessageBox::Ok, QMessageBox::Ok, details);
}

TSaveAnswer AskSaveDiscardCancel(const QString& question) {
    QMessageBox box(QMessageBox::Question, Caption(), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, Owner());
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    // These three buttons were asked for in the constructor, so none of the pointers is null.
    box.button(QMessageBox::Save)->setText(QCoreApplication::translate("DialogUtils", "保存(&S)"));
    box.button(QMessageBox::Discard)->setText(QCoreApplication::translate("DialogUtils", "放弃(&D)"));
    box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("DialogUtils", "取消"));
    switch (box.exec()) {
        case QMessageBox::Save: return TSaveAnswer::Save;
        case QMessageBox::Discard: return TSaveAnswer::Discard;
        // Cancel, Escape and closing the box end here.
        default: return TSaveAnswer::Cancel;
    }
}

}  // namespace varnel::util
