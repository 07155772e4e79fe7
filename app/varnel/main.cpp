// The program entry: sets the application title, creates the main window,
// opens the paths named on the command line and runs the event loop until
// the window has closed.

#include "Version.h"
#include "app/varnel/HelpOptions.h"
#include "ui/main/CommandLine.h"
#include "ui/main/MainFrm.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <iostream>
#include <memory>
#include <span>

int main(int argc, char** argv) {
    if (const auto status = varnel::app::AnswerHelpOrVersion(std::span(argv + 1, argv + argc), std::cout))
        return *status;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("CorvaneSoft"));
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    QApplication::setApplicationVersion(QString::fromUtf8(varnel::kVersion));
    QApplication::setApplicationDisplayName(QString::fromUtf8(varnel::kApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("varnel"));

    // The window speaks Simplified Chinese; so do Qt's own dialogs and
    // buttons where Qt's translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    auto mainForm = std::make_unique<varnel::ui::TMainForm>();
    QApplication::setWindowIcon(mainForm->windowIcon());  // for the dialogs too
    mainForm->show();
    // Once the window is up, so that a report of the paths shows over it.
    QTimer::singleShot(0, mainForm.get(),
                       [&mainForm] { varnel::ui::OpenCommandLine(*mainForm, QApplication::arguments()); });
    return QApplication::exec();
}
