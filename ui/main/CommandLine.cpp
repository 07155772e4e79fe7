#include "ui/main/CommandLine.h"

#include "ui/main/MainFrm.h"
#include "ui/pages/PageParts.h"
#include "util/FileUtils.h"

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
        if (!optionsEnded && argument == QLatin1String("--lang")) {
            ++i;  // its value is a language, not a path
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) continue;
        QString path = argument;
        if (argument.startsWith(QStringLiteral("file:"))) {
            const QUrl url(argument);
            if (url.isLocalFile()) path = url.toLocalFile();
        }
        // Made absolute by the rule of every path core takes in, so that the
        // report names the file as the list will.
        paths << Q(util::AbsoluteNormalPath(S(path)));
    }
    return paths;
}

void OpenCommandLine(TMainForm& form, const QStringList& arguments) {
    const QStringList paths = PathsOfCommandLine(arguments);
    if (!paths.isEmpty()) form.OpenPaths(paths);
}

}  // namespace varnel::ui
