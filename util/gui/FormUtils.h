#pragma once

// The font rule of the program's windows: "宋体" at 9 points where the system
// has it; otherwise the desktop's font at the desktop's size, with a family
// that shows Simplified Chinese behind it when it has no Han characters.

#include <QFont>
#include <QSize>

class QPushButton;
class QWidget;

namespace varnel::util {

inline constexpr int kFormFontPointSize = 9;

// Sets the window's font; its controls inherit it.
void SetFormFont(QWidget& form);

// The font that SetFormFont gives.
QFont FormFont();

// The same rule for texts laid out in columns with blanks: a font whose
// Latin letters and blanks are half as wide as Chinese characters.
QFont FixedPitchFormFont();

// `start`, the size of a button at the start's font, grown by what its
// caption lacks inside the room the style leaves in it: for buttons placed
// by hand, which no layout makes larger at a larger font.
QSize GrownButtonSize(const QPushButton& button, QSize start);

}  // namespace varnel::util
