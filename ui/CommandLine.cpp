#include "ui/CommandLine.h"

#include "ui/MainFrm.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace varnel::ui {

QStringList PathsOfCommandLine(const QStringList& arguments) {
    QStringList paths;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.isEmpty()) continue;
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) continue;
        QString path = argument;
        if (argument.startsWith(QStringLiteral("file:"))) {
            const QUrl url(argument);
            if (url.isLocalFile()) path = url.toLocalFile();
        }
        // Rows are keyed by their path: a path relative to where the program
        // was started would not match the same file added another way.
        paths << QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
    return paths;
}

void OpenCommandLine(TMainForm& form, const QStringList& arguments) {
    const QStringList paths = PathsOfCommandLine(arguments);
    if (!paths.isEmpty()) form.OpenPaths(paths);
}

}  // namespace varnel::ui
