#include "util/gui/DialogUtils.h"

#include "Version.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace varnel::util {
namespace {

QString Caption() { return QString::fromUtf8(varnel::kApplicationTitle); }

// The window the box belongs to: the one the user is working in, so that the
// box is centred over it and blocks it.
QWidget* Owner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QMessageBox::StandardButton Show(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton, const QString& details = QString()) {
    QMessageBox box(icon, Caption(), text, buttons, Owner());
    if (!details.isEmpty()) box.setDetailedText(details);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(defaultButton);
    box.setTextFormat(Qt::PlainText);
    // The buttons speak the program's language whatever Qt translations exist.
    if (QAbstractButton* b = box.button(QMessageBox::Ok)) b->setText(QStringLiteral("确定"));
    if (QAbstractButton* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("是(&Y)"));
    if (QAbstractButton* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("否(&N)"));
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

}  // namespace varnel::util
