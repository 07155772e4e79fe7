#include "ui/list/Mp3ListDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "ui/list/Mp3ListModel.h"
#include "util/gui/Colours.h"

namespace varnel::ui {
namespace {

// Enough for every cell of a few screens of rows.
constexpr int kShownTexts = 4096;

// The selection's text against its background: room above the readable
// contrast for a dimmed text between the two.
constexpr double kSelectionContrast = 8.0;

}  // namespace

TMp3ListDelegate::TMp3ListDelegate(QObject* parent) : QStyledItemDelegate(parent), Shown_(kShownTexts) {}

QColor TMp3ListDelegate::SelectionColour(const QPalette& palette, QPalette::ColorGroup group) {
    return util::Legible(palette.color(group, QPalette::Highlight), palette.color(group, QPalette::HighlightedText),
                         kSelectionContrast);
}

void TMp3ListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const bool selected = (cell.state & QStyle::State_Selected) != 0;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QPalette::ColorRole row =
            (cell.features & QStyleOptionViewItem::Alternate) ? QPalette::AlternateBase : QPalette::Base;
        const QColor background = selected ? SelectionColour(cell.palette, group) : cell.palette.color(group, row);
        QColor ink =
            util::Legible(cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text), background);
        if (index.data(TMp3ListModel::kDimmedRole).toBool()) {
            // A value that stands in for an empty field of the file's ID3v1
            // tag: dimmer, yet readable on every row colour and on the
            // selection. A file without an ID3v1 tag (most files today) is
            // drawn as usual, so that its rows do not read as disabled.
            QColor dim = cell.palette.color(group, QPalette::PlaceholderText);
            if (selected) dim = QColor::fromRgbF(ink.redF(), ink.greenF(), ink.blueF(), 0.6f);
            // A little over the readable contrast: thin strokes of light
            // text on a dark background come out fainter than their pen.
            ink = util::Legible(dim, background, util::kReadableContrast + 0.5);
        }
        cell.palette.setColor(group, QPalette::Text, ink);
    }
    if (selected) {
        painter->fillRect(
            cell.rect,
            SelectionColour(cell.palette, cell.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive));
        cell.state &= ~QStyle::State_Selected;
    }
    const QWidget* widget = cell.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // Cells with a check box, an icon or more than one line go the style's
    // own way; a plain text is drawn from its kept layout over the cell that
    // the style draws without it.
    const bool plain = !cell.text.isEmpty() &&
                       !(cell.features & (QStyleOptionViewItem::HasCheckIndicator |
                                          QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText)) &&
                       !cell.text.contains(QLatin1Char('\n')) && !cell.text.contains(QLatin1Char('\r')) &&
                       cell.textElideMode == Qt::ElideRight && (cell.displayAlignment & Qt::AlignLeft);
    if (!plain) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    const QString text = cell.text;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = cell.rect.adjusted(margin, 0, -margin, 0);
    if (room.width() <= 0) return;
    // A path keeps its file name in view: cut in the middle.
    const Qt::TextElideMode elide = index.column() == core::colPath ? Qt::ElideMiddle : Qt::ElideRight;
    const QStaticText& shown = Shown(text, room.width(), cell.font, elide);
    QPalette::ColorGroup group = QPalette::Normal;
    if (!(cell.state & QStyle::State_Enabled)) {
        group = QPalette::Disabled;
    } else if (!(cell.state & QStyle::State_Active)) {
        group = QPalette::Inactive;
    }
    painter->save();
    painter->setClipRect(room, Qt::IntersectClip);
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(group, QPalette::Text));
    const qreal top = room.top() + (room.height() - QFontMetricsF(cell.font).height()) / 2;
    painter->drawStaticText(QPointF(room.left(), top), shown);
    painter->restore();
}

const QStaticText& TMp3ListDelegate::Shown(const QString& text, int width, const QFont& font,
                                           Qt::TextElideMode elide) const {
    if (font != ShownFont_) {
        Shown_.clear();
        ShownFont_ = font;
    }
    const QString key = QString::number(width) + QChar(elide == Qt::ElideMiddle ? 0x1E : 0x1F) + text;
    if (const QStaticText* kept = Shown_.object(key)) return *kept;
    auto* laidOut = new QStaticText(QFontMetrics(font).elidedText(text, elide, width));
    laidOut->setTextFormat(Qt::PlainText);
    laidOut->prepare(QTransform(), font);
    Shown_.insert(key, laidOut);
    return *laidOut;
}

}  // namespace varnel::ui
