#include "util/gui/FormUtils.h"

#include <QFontDatabase>
#include <QStringList>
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

QFont MakeFont(const QString& family) {
    QFont font;
    if (!family.isEmpty()) font.setFamilies({family});
    font.setPointSize(kFormFontPointSize);
    return font;
}

}  // namespace

QFont FormFont() {
    static const QString family =
        PickFamily({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("WenQuanYi Zen Hei")},
                   false);
    return MakeFont(family);
}

QFont FixedPitchFormFont() {
    // SimSun already gives its Latin letters half the width of a Chinese one.
    static const QString family =
        PickFamily({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans Mono CJK SC"),
                    QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("WenQuanYi Micro Hei Mono")},
                   true);
    return MakeFont(family);
}

void SetFormFont(QWidget& form) { form.setFont(FormFont()); }

}  // namespace varnel::util
