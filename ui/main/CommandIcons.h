#pragma once

// The icons of the window's commands.

#include <QIcon>

namespace varnel::ui {

// The icon of the desktop's theme under its freedesktop name, else the
// program's own (always the own one for commands the naming scheme lacks).
QIcon ThemedIcon(const char* themeName, const char* ownName);

// The listen command's icon: a stop button while a file plays, so that the
// second press's meaning shows.
QIcon PlayIcon(bool playing);

}  // namespace varnel::ui
