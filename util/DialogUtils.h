#pragma once

// The program's message boxes, all modal and captioned with the application
// title.

#include <QString>

namespace varnel::util {

// An information box with an OK button.
void ShowInfo(const QString& message);

// A question box with Yes and No, No being the default; true only for Yes
// (closing the box otherwise counts as No).
bool AskYesNo(const QString& question);

// The general error report: a box with the stop icon and the failure's text.
void ShowError(const QString& message);

}  // namespace varnel::util
