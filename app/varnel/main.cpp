// The program entry: sets the application title, creates the main window and
// runs the event loop until the window has closed.

#include "Version.h"
#include "ui/MainFrm.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("CorvaneSoft"));
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    QApplication::setApplicationVersion(QString::fromUtf8(varnel::kVersion));
    QApplication::setApplicationDisplayName(QString::fromUtf8(varnel::kApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("varnel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/varnel.svg")));

    auto mainForm = std::make_unique<varnel::ui::TMainForm>();
    mainForm->show();
    return QApplication::exec();
}
