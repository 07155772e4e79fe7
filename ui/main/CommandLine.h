#pragma once

// The window's command line: `varnel [PATH...]` opens each path at start-up
// as a drop on the list does (files, folders with their subfolders,
// playlists). A desktop's file manager passes paths, some pass file URLs.
// Arguments that begin with "-" are options (Qt takes its own before this
// sees them) and are passed over with the value of "--lang", except after
// "--", where every argument is a path.

#include <QStringList>

namespace varnel::ui {

class TMainForm;

// The paths of `arguments` (the program's name first, as
// QCoreApplication::arguments gives them), each made absolute against the
// working folder, in order.
QStringList PathsOfCommandLine(const QStringList& arguments);

// What main does once the window is shown: opens the paths of `arguments`.
void OpenCommandLine(TMainForm& form, const QStringList& arguments);

}  // namespace varnel::ui
