/*
 * Builds a small fixed-size window with a logo, two coloured text lines and a close button, placed
 * by pixel geometry instead of a layout. The constructor fills and styles the widgets first, then
 * calls PlaceControls, which measures them; changeEvent calls it again when the dialog's font
 * changes. Each pass starts from the constant rectangles, so growth does not add up and a smaller
 * font shrinks the box again.
 */
#include "ui/dialogs/AboutFrm.h"

#include "Version.h"
#include "ui/main/MakerInfo.h"
#include "util/gui/FormUtils.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <algorithm>

namespace varnel::ui {
namespace {

constexpr int kClientWidth = 292;
constexpr int kClientHeight = 282;
constexpr int kLogoSize = 129;
constexpr QRect kCopyrightPlace(30, 128, 233, 44);
constexpr QRect kButtonPlace(109, 224, 75, 23);

// Works on copies of the label's own palette and font, so everything but the text colour and the
// weight is kept.
void SetTextColour(QLabel& label, const QColor& colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
    QFont font = label.font();
    font.setBold(true);
    label.setFont(font);
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent),
      imgLogo(new QLabel(this)),
      lblVersionInfo(new QLabel(this)),
      lblCopyrightInfo(new QLabel(this)),
      btnOK(new QPushButton(this)) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("关于"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(0, 0, kLogoSize, kLogoSize);
    imgLogo->setAlignment(Qt::AlignCenter);
    // The pixmap is 121 logical pixels in a 129-pixel label, which leaves 4 on each side; the
    // ratio keeps it sharp on a scaled screen.
    const qreal ratio = devicePixelRatioF();
    imgLogo->setPixmap(QIcon(QStringLiteral(":/icons/varnel.svg")).pixmap(QSize(kLogoSize - 8, kLogoSize - 8), ratio));

    lblVersionInfo->setObjectName(QStringLiteral("lblVersionInfo"));
    lblVersionInfo->setText(QString::fromUtf8(varnel::kApplicationTitle));
    lblVersionInfo->setGeometry(142, 16, 137, 24);
    SetTextColour(*lblVersionInfo, Qt::red);

    lblCopyrightInfo->setObjectName(QStringLiteral("lblCopyrightInfo"));
    lblCopyrightInfo->setText(tr(kMakerLine));
    lblCopyrightInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblCopyrightInfo->setWordWrap(true);
    SetTextColour(*lblCopyrightInfo, Qt::blue);

    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setText(tr("关闭"));
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    btnOK->setFocus();
    // QDialog closes on Esc by itself; the button is its cancel button too.
    connect(btnOK, &QPushButton::clicked, this, &TAboutForm::btnOKClick);
    PlaceControls();
}

void TAboutForm::PlaceControls() {
    // Text that needs 60 pixels at width 233 gives a growth of 16 over the 44 reserved; text that
    // fits gives 0.
    const int lineGrowth =
        std::max(0, lblCopyrightInfo->heightForWidth(kCopyrightPlace.width()) - kCopyrightPlace.height());
    lblCopyrightInfo->setGeometry(kCopyrightPlace.adjusted(0, 0, 0, lineGrowth));
    const QSize lack = util::GrownButtonSize(*btnOK, kButtonPlace.size()) - kButtonPlace.size();
    // Extra width is split around the button's centre: 15 more pixels put 7 on the left and 8 on
    // the right. A line growth of 16 moves its top from 224 to 240.
    const QRect button = kButtonPlace.adjusted(-lack.width() / 2, lineGrowth, lack.width() - lack.width() / 2,
                                               lineGrowth + lack.height());
    btnOK->setGeometry(button);
    setFixedSize(kClientWidth, kClientHeight + lineGrowth + lack.height());
}

void TAboutForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange) PlaceControls();
}

void TAboutForm::btnOKClick() { accept(); }

}  // namespace varnel::ui
