/*
 * Passes the text of a search field on as FilterChanged at each change and handles Esc while the
 * field has the focus. It does no filtering itself.
 */
#include "ui/list/ListFilterBar.h"

#include "core/Messages.h"
#include "ui/main/CatalogueText.h"
#include "ui/pages/PageParts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>

namespace varnel::ui {

TListFilterBar::TListFilterBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ListFilterBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    Field_ = Named(new QLineEdit(this), "edtFilter");
    Field_->setPlaceholderText(WindowMessage(core::TMessage::FilterHint));
    Field_->setClearButtonEnabled(true);
    // Without the theme icon, the action would take up room in the field with nothing to show.
    if (QIcon::hasThemeIcon(QStringLiteral("edit-find")))
        Field_->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    // Key presses go to the line edit, not to this widget, so Esc has to be caught by a filter.
    Field_->installEventFilter(this);
    layout->addWidget(Field_);
    connect(Field_, &QLineEdit::textChanged, this, &TListFilterBar::FilterChanged);

    FocusAction_ = Named(new QAction(this), "FilterAction");
    FocusAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FocusAction_->setShortcutContext(Qt::WindowShortcut);
    connect(FocusAction_, &QAction::triggered, this, [this] {
        Field_->setFocus(Qt::ShortcutFocusReason);
        // With the old text selected, typing replaces it.
        Field_->selectAll();
    });
}

// Esc is used up only while there is text; clear() then sends FilterChanged with an empty string.
// In an empty field the key goes on as usual.
bool TListFilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Field_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !Field_->text().isEmpty()) {
        Field_->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace varnel::ui
