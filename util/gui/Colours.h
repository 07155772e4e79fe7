#pragma once

// Colours the window derives from the palette, so that light and dark
// themes both read: the contrast of two colours as the readability
// guidelines for the web measure it, and a colour moved just far enough from
// its background to keep a given contrast.

#include <QColor>

namespace varnel::util {

// What body text needs against its background.
inline constexpr double kReadableContrast = 4.5;

// The relative luminance of an opaque colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& colour);

// From 1 (the same colour) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// `wanted` drawn over `background` (its alpha blended in), then made darker
// on a light background or lighter on a dark one, keeping its hue, until its
// contrast reaches `ratio`; a colour that has it already stays as it is.
QColor Legible(const QColor& wanted, const QColor& background, double ratio = kReadableContrast);

}  // namespace varnel::util
