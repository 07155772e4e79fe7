#pragma once

// Progress of the long commands (batch editor, batch rename) for the window's
// progress panel.

#include <functional>
#include <string>

namespace varnel::core {

struct TProgress {
    int Done = 0;      // checked rows handled so far
    int Total = 0;     // CheckedCount at the moment of the report
    std::string Text;  // the panel's text, TMessage::Updating in Chinese
};

// Called with 0/N before the first file and after every checked row; the
// window shows the panel at the first call, paints the text and lets pending
// events run (the user may change check marks meanwhile). The panel is hidden
// when the command returns.
using TProgressFn = std::function<void(const TProgress&)>;

std::string ProgressText(int done, int total);
TProgress MakeProgress(int done, int total);

}  // namespace varnel::core
