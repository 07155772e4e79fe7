#pragma once

// Whether every caption a window shows has the room its text needs: labels,
// buttons, tabs and group box titles, measured with their own font against
// the room their style gives the text. The texts are read from the widgets,
// so the check holds for any language the window is shown in.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QWidget>

namespace varnel::ui::test {

namespace caption_detail {

// How a widget is named in a failure: its objectName (else its class) and
// its caption, with the objectName of the nearest named ancestor.
inline QString Describe(const QWidget& widget, const QString& text) {
    QString name = widget.objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(widget.metaObject()->className());
        for (const QWidget* up = widget.parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (up->objectName().isEmpty()) continue;
            name = up->objectName() + QLatin1Char('/') + name;
            break;
        }
    }
    QString shown = text.simplified();
    if (shown.size() > 24) shown = shown.left(24) + QStringLiteral("...");
    return QStringLiteral("%1 \"%2\"").arg(name, shown);
}

// The size the text takes on one or more lines, its mnemonic marks drawn
// as underlines rather than as characters.
inline QSize TextSize(const QWidget& widget, const QString& text) {
    return widget.fontMetrics().size(Qt::TextShowMnemonic, text);
}

// Where a laid-out widget reaches past an ancestor, the ancestor cuts it off.
inline const QWidget* ClippingAncestor(const QWidget& widget, const QWidget& root) {
    QRect rect = widget.rect();
    for (const QWidget* child = &widget; child != &root && !child->isWindow(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        rect.translate(child->pos());
        if (!parent->rect().contains(rect)) return parent;
    }
    return nullptr;
}

// "" when `needed` fits in `room`, else what is missing.
inline QString Shortfall(QSize needed, QSize room) {
    if (needed.width() <= room.width() && needed.height() <= room.height()) return {};
    return QStringLiteral("needs %1x%2, has %3x%4")
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

inline bool IsRich(const QLabel& label) {
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

inline QString LabelShortfall(const QLabel& label) {
    if (label.wordWrap() || IsRich(label)) {
        // As tall as its lines need at its width, and no word wider than it.
        return Shortfall({label.minimumSizeHint().width(), label.heightForWidth(label.width())}, label.size());
    }
    int indent = label.indent();
    if (indent < 0) indent = label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    return Shortfall(TextSize(label, label.text()) + QSize(indent, 0), room.size());
}

inline QStyleOptionButton ButtonOption(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
        if (push->menu() != nullptr) option.features |= QStyleOptionButton::HasMenu;
        if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    }
    return option;
}

inline QString ButtonShortfall(const QAbstractButton& button) {
    if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
        // A bar's button that shows its icon alone keeps its text for the tip.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return {};
        return Shortfall(tool->sizeHint(), tool->size());
    }
    const QStyleOptionButton option = ButtonOption(button);
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button) != nullptr) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(&button) != nullptr) contents = QStyle::SE_RadioButtonContents;
    const QRect room = button.style()->subElementRect(contents, &option, &button);
    QSize needed = TextSize(button, button.text());
    if (contents == QStyle::SE_PushButtonContents && !button.icon().isNull())
        needed.rwidth() += button.iconSize().width() + 4;
    return Shortfall(needed, room.size());
}

inline QString GroupTitleShortfall(const QGroupBox& group) {
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group.isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (group.isFlat()) option.features |= QStyleOptionFrame::Flat;
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    if (group.rect().contains(label)) return {};
    return QStringLiteral("its title reaches %1 of %2").arg(label.right() + 1).arg(group.width());
}

}  // namespace caption_detail

// The captions shown in `root` (a window, or a part of one) that are cut:
// a label, button, tab or group box title whose text needs more room than
// it has, or whose widget reaches past an ancestor. Each is named by its
// objectName (or class) and the start of its text, with the room it lacks.
inline QStringList CutCaptions(const QWidget& root) {
    using namespace caption_detail;
    QStringList cut;
    const auto check = [&](const QWidget& widget, const QString& text, const QString& shortfall) {
        if (text.isEmpty()) return;
        if (!shortfall.isEmpty()) {
            cut << Describe(widget, text) + QStringLiteral(" (") + shortfall + QLatin1Char(')');
        } else if (const QWidget* clipper = ClippingAncestor(widget, root)) {
            cut << Describe(widget, text) + QStringLiteral(" (beyond ") + Describe(*clipper, QString()) +
                       QLatin1Char(')');
        }
    };
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root) || widget->window() != root.window()) continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (!label->pixmap().isNull()) continue;
            const QString text =
                IsRich(*label) ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
            check(*label, text, LabelShortfall(*label));
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            check(*button, button->text(), ButtonShortfall(*button));
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            check(*group, group->title(), GroupTitleShortfall(*group));
        } else if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
            const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            for (int tab = 0; tab < bar->count(); ++tab) {
                if (!bar->isTabVisible(tab)) continue;
                const QRect rect = bar->tabRect(tab);
                QString shortfall = Shortfall(TextSize(*bar, bar->tabText(tab)) + QSize(space, 0), rect.size());
                if (shortfall.isEmpty() && !bar->rect().contains(rect))
                    shortfall = QStringLiteral("the tab reaches %1 of %2").arg(rect.right() + 1).arg(bar->width());
                check(*bar, bar->tabText(tab), shortfall);
            }
        }
    }
    return cut;
}

}  // namespace varnel::ui::test
