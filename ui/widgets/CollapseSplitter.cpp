/*
 * Makes every handle a TCollapseSplitterHandle, which is what allows the cast in Grip. Qt numbers
 * from 0 a handle it keeps hidden, so the visible one is 1.
 */
#include "ui/widgets/CollapseSplitter.h"

#include "ui/widgets/CollapseSplitterHandle.h"

namespace varnel::ui {

TCollapseSplitter::TCollapseSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}

TCollapseSplitterHandle* TCollapseSplitter::Grip() const {
    return count() >= 2 ? static_cast<TCollapseSplitterHandle*>(handle(1)) : nullptr;
}

QSplitterHandle* TCollapseSplitter::createHandle() { return new TCollapseSplitterHandle(orientation(), this); }

}  // namespace varnel::ui
