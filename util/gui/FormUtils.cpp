#include "util/gui/FormUtils.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace varnel::util {
namespace {

// The first of the wanted families the system has; failing all, any family
// that claims Simplified Chinese, and failing that the default font.
QString PickFamily(const QStringList& wanted, bool fixedPitch) {
    const QStringList families = QFontDatabase::families();
    for (const QString& name : wanted) {
        if (families.contains(name, Qt::CaseInsensitive)) return name;
    }
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString& name : chinese) {
        if (!fixedPitch || QFontDatabase::isFixedPitch(name)) return name;
    }
    return chinese.isEmpty() ? QString() : chinese.front();
}

// Common Han characters, among them those of the window's captions.
bool ShowsHan(const QFont& font) {
    const QFontMetrics metrics(font);
    for (const char32_t han : {U'的', U'一', U'是', U'中', U'文', U'信', U'息', U'歌', U'名', U'规'}) {
        if (!metrics.inFontUcs4(han)) return false;
    }
    return true;
}

bool HasSimSun() {
    const QStringList families = QFontDatabase::families();
    return families.contains(QStringLiteral("宋体"), Qt::CaseInsensitive) ||
           families.contains(QStringLiteral("SimSun"), Qt::CaseInsensitive);
}

// The system's own rule where its font is there: SimSun at 9 points.
// Elsewhere the desktop's font, at the desktop's size; where that font has
// no Han characters, a Chinese family stands behind it.
QFont MakeFont(const QStringList& wanted, bool fixedPitch) {
    if (HasSimSun()) {
        QFont font;
        font.setFamilies({PickFamily(wanted, fixedPitch)});
        font.setPointSize(kFormFontPointSize);
        return font;
    }
    QFont font = QGuiApplication::font();
    const QString chinese = PickFamily(wanted, fixedPitch);
    if (fixedPitch) {
        // A text in columns needs a Chinese family's half-width Latin
        // letters, which a desktop's fixed font seldom has.
        QFont columns;
        if (!chinese.isEmpty()) columns.setFamilies({chinese});
        columns.setPointSizeF(font.pointSizeF());
        return columns;
    }
    if (ShowsHan(font) || chinese.isEmpty()) return font;
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    families << chinese;
    font.setFamilies(families);
    return font;
}

}  // namespace

QFont FormFont() {
    static const QStringList wanted = {QStringLiteral("宋体"),
                                       QStringLiteral("SimSun"),
                                       QStringLiteral("Noto Sans CJK SC"),
                                       QStringLiteral("Source Han Sans SC"),
                                       QStringLiteral("WenQuanYi Micro Hei"),
                                       QStringLiteral("WenQuanYi Zen Hei")};
    return MakeFont(wanted, false);
}

QFont FixedPitchFormFont() {
    // SimSun already gives its Latin letters half the width of a Chinese one.
    static const QStringList wanted = {
        QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans Mono CJK SC"),
        QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("WenQuanYi Micro Hei Mono")};
    return MakeFont(wanted, true);
}

void SetFormFont(QWidget& form) { form.setFont(FormFont()); }

QSize GrownButtonSize(const QPushButton& button, QSize start) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(QPoint(), start);
    if (button.isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    if (button.autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    const QSize room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).size();
    const QSize caption = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    return start + (caption - room).expandedTo(QSize(0, 0));
}

}  // namespace varnel::util
