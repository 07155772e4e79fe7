/*
 * Shows inside an ID3v1 line editor how many bytes its text takes of the field's room, in red when
 * the stored text would suffer. The label is the editor's child: it reserves a right margin there
 * and follows the editor's resizing through an event filter. The owner must call Refresh after a
 * change of text or tag, as nothing here listens for text changes.
 */
#include "ui/Id3v1RoomMark.h"

#include <QEvent>
#include <QLineEdit>

#include "ui/pages/PageParts.h"

namespace varnel::ui {

namespace {

constexpr int kGap = 3;

// "edtTitle" -> "edtTitleRoom"
QString MarkName(const QLineEdit& editor) { return editor.objectName() + QStringLiteral("Room"); }

}  // namespace

TId3v1RoomMark::TId3v1RoomMark(QLineEdit& editor, tags::TId3v1Field field)
    : QLabel(&editor), Editor_(editor), Field_(field) {
    setObjectName(MarkName(editor));
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    setFont(small);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for "30/30" whatever the text, so that the editor's margin stays put.
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("88/88")) + kGap);
    Editor_.setTextMargins(0, 0, width(), 0);
    Editor_.installEventFilter(this);
    // Places the mark now, since the filter acts only at the next resize.
    Place();
}

bool TId3v1RoomMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &Editor_ && event->type() == QEvent::Resize) Place();
    // The event is only watched; the base class's answer is passed on, so the editor still handles
    // it.
    return QLabel::eventFilter(watched, event);
}

void TId3v1RoomMark::Place() {
    const int frame = Editor_.hasFrame() ? 2 : 0;
    // A framed editor 120 wide with a mark 40 wide puts it at 120 - 40 - 2 - 3 = 75.
    setGeometry(Editor_.width() - width() - frame - kGap, frame, width(), Editor_.height() - 2 * frame);
}

void TId3v1RoomMark::Refresh(const core::TId3v1Held& held) {
    const core::TId3v1Shape& shape = held.Shape;
    const core::TId3v1Room room = core::Id3v1RoomShown(held, Field_, S(Editor_.text()));
    Marked_ = room.Marked();
    setText(QStringLiteral("%1/%2").arg(room.Used).arg(room.Room));
    const QPalette::ColorRole role = QPalette::PlaceholderText;
    setStyleSheet(Marked_ ? QStringLiteral("QLabel { color: #d01010; font-weight: bold; }")
                          : QStringLiteral("QLabel { color: %1; }").arg(palette().color(role).name()));
    const QString codePage = Q(core::CodePageCaption(shape.CodePage));
    QString tip = QStringLiteral("ID3v1 中占 %1/%2 字节（%3）").arg(room.Used).arg(room.Room).arg(codePage);
    if (room.Cut) tip += QStringLiteral("\n超出 %1 字节，超出的部分将被截去").arg(room.Room);
    if (room.Cut && Field_ == tags::TId3v1Field::Comment && shape.HasTrack)
        tip += QStringLiteral("\n备注超过 28 字节时，ID3v1 中的音轨号将被舍弃");
    if (room.Lossy) tip += QStringLiteral("\n有字符无法用%1表示，将保存为“?”").arg(codePage);
    if (Marked_) tip += QStringLiteral("\n文件中将保存为：%1").arg(Q(room.Kept));
    if (!held.HasTag) tip += QStringLiteral("\n此文件没有ID3v1标签");
    tip += QStringLiteral("\n（计数为红色：文字超出容量，或有字符无法保存）");
    Editor_.setToolTip(tip);
}

}  // namespace varnel::ui
