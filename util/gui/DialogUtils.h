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

// The general error report: a box with the stop icon and the failure's text;
// `details`, when given, can be unfolded below it.
void ShowError(const QString& message, const QString& details = QString());

// The question before unsaved edits are left: Save (the default), Discard
// and Cancel; closing the box counts as Cancel.
enum class TSaveAnswer { Save, Discard, Cancel };
TSaveAnswer AskSaveDiscardCancel(const QString& question);

}  // namespace varnel::util
