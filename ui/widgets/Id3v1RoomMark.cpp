#include "ui/widgets/Id3v1RoomMark.h"

#include <QEvent>
#include <QLineEdit>

#include "ui/main/CatalogueText.h"
#include "ui/pages/PageParts.h"
#include "util/gui/Colours.h"

namespace varnel::ui {

namespace {

constexpr int kGap = 3;

// The warning red, as bright as the text beside it is, so that it stands out
// on a dark base as on a light one.
QColor Warning(const QColor& text) {
    QColor red = QColor(0xd0, 0x10, 0x10).toHsl();
    const int lightness = text.lightness() > 128 ? 170 : red.lightness();
    return QColor::fromHsl(red.hslHue(), red.hslSaturation(), lightness);
}

// "edtTitle" -> "edtTitleRoom"
QString MarkName(const QLineEdit& editor) { return editor.objectName() + QStringLiteral("Room"); }

}  // namespace

TId3v1RoomMark::TId3v1RoomMark(QLineEdit& editor, core::TId3v1Field field)
    : QLabel(&editor), Editor_(editor), Field_(field) {
    setObjectName(MarkName(editor));
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    setFont(small);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Over the editor the label would take the editor's text role.
    setForegroundRole(QPalette::WindowText);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for "30/30" whatever the text, so that the editor's margin stays put.
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("88/88")) + kGap);
    Editor_.setTextMargins(0, 0, width(), 0);
    Editor_.installEventFilter(this);
    Place();
}

bool TId3v1RoomMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &Editor_ && event->type() == QEvent::Resize) Place();
    return QLabel::eventFilter(watched, event);
}

void TId3v1RoomMark::Place() {
    const int frame = Editor_.hasFrame() ? 2 : 0;
    setGeometry(Editor_.width() - width() - frame - kGap, frame, width(), Editor_.height() - 2 * frame);
}

void TId3v1RoomMark::Refresh(const core::TId3v1Held& held) {
    const core::TId3v1Shape& shape = held.Shape;
    const core::TId3v1Room room = core::Id3v1RoomShown(held, Field_, S(Editor_.text()));
    Marked_ = room.Marked();
    setText(QStringLiteral("%1/%2").arg(room.Used).arg(room.Room));
    // Red that keeps its contrast on the editor's base, dark or light; the
    // count of a text that fits stays in the faint placeholder colour.
    QPalette colours = Editor_.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor base = colours.color(group, QPalette::Base);
        colours.setColor(group, QPalette::WindowText,
                         Marked_ ? util::Legible(Warning(colours.color(group, QPalette::Text)), base)
                                 : colours.color(group, QPalette::PlaceholderText));
    }
    setPalette(colours);
    QFont shown = font();
    shown.setBold(Marked_);
    setFont(shown);
    const QString codePage = LegacyCaption(core::CodePageCaption(shape.CodePage));
    QString tip = tr("ID3v1 中占 %1/%2 字节（%3）").arg(room.Used).arg(room.Room).arg(codePage);
    if (room.Cut) tip += tr("\n超出 %1 字节，超出的部分将被截去").arg(room.Room);
    if (room.Cut && Field_ == core::TId3v1Field::Comment && shape.HasTrack)
        tip += tr("\n备注超过 28 字节时，ID3v1 中的音轨号将被舍弃");
    if (room.Lossy) tip += tr("\n有字符无法用%1表示，将保存为“?”").arg(codePage);
    if (Marked_) tip += tr("\n文件中将保存为：%1").arg(Q(room.Kept));
    if (!held.HasTag) tip += tr("\n此文件没有ID3v1标签");
    tip += tr("\n（计数为红色：文字超出容量，或有字符无法保存）");
    Editor_.setToolTip(tip);
}

}  // namespace varnel::ui
