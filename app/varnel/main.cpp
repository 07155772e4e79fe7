// The program entry: sets the application title and the window's language
// (Simplified Chinese unless --lang, VARNEL_LANG or the saved choice says
// English), creates the main window, opens the paths named on the command
// line and runs the event loop until the window has closed.

#include "Version.h"
#include "app/varnel/HelpOptions.h"
#include "ui/main/CommandLine.h"
#include "ui/main/MainFrm.h"
#include "util/gui/Language.h"

#include <QApplication>
#include <QTimer>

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

    const auto language = varnel::util::StartupLanguage(QApplication::arguments());
    if (!language) {
        std::cerr << "varnel: --lang takes zh or en, not \""
                  << varnel::util::LanguageArgument(QApplication::arguments())->toStdString() << "\"\n";
        return 2;
    }
    varnel::util::UseLanguage(*language);

    auto mainForm = std::make_unique<varnel::ui::TMainForm>();
    QApplication::setWindowIcon(mainForm->windowIcon());  // for the dialogs too
    mainForm->show();
    // Once the window is up, so that a report of the paths shows over it.
    QTimer::singleShot(0, mainForm.get(),
                       [&mainForm] { varnel::ui::OpenCommandLine(*mainForm, QApplication::arguments()); });
    return QApplication::exec();
}
