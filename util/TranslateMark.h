#pragma once

// Marks a text that the window shows, in code without Qt (core, the tag
// engine's tables): lupdate collects it under its context into the window's
// translation, and the window turns it into its language with
// QCoreApplication::translate(context, text). The program itself keeps the
// text as it is written, so marking never changes a value written to a file.

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
