/*
 * Builds command icons from the desktop's theme, with the program's own resources under :/icons/
 * as the fallback.
 */
#include "ui/main/CommandIcons.h"

#include <QString>

namespace varnel::ui {

QIcon ThemedIcon(const char* themeName, const char* ownName) {
    const QIcon own(QStringLiteral(":/icons/") + QString::fromLatin1(ownName));
    // Null means the command has no theme name to look up.
    if (themeName == nullptr) return own;
    return QIcon::fromTheme(QString::fromLatin1(themeName), own);
}

QIcon PlayIcon(bool playing) {
    return playing ? ThemedIcon("media-playback-stop", "stop.svg") : ThemedIcon("media-playback-start", "play.svg");
}

}  // namespace varnel::ui
