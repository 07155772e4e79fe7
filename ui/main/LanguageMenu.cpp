#include "ui/main/LanguageMenu.h"

#include "util/gui/DialogUtils.h"
#include "util/gui/Language.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace varnel::ui {

namespace {

struct TLanguageRow {
    const char* Name;  // the action's objectName
    const char* Caption;
    util::TLanguage Language;
};
// The languages' own names, the same in every language of the window.
constexpr TLanguageRow kLanguages[] = {
    {"LanguageChineseAction", "简体中文", util::TLanguage::Chinese},
    {"LanguageEnglishAction", "English", util::TLanguage::English},
};

}  // namespace

void AddLanguageMenu(QMenu& help) {
    QMenu* menu = help.addMenu(QCoreApplication::translate("LanguageMenu", "语言 / Language"));
    menu->setObjectName(QStringLiteral("LanguageMenu"));
    auto* group = new QActionGroup(menu);
    for (const TLanguageRow& row : kLanguages) {
        QAction* action = menu->addAction(QString::fromUtf8(row.Caption));
        action->setObjectName(QString::fromLatin1(row.Name));
        action->setCheckable(true);
        action->setChecked(row.Language == util::WindowLanguage());
        group->addAction(action);
        const util::TLanguage language = row.Language;
        QObject::connect(action, &QAction::triggered, menu, [language] {
            util::SaveLanguage(language);
            // The window's own language may differ from the saved one, when
            // --lang or VARNEL_LANG chose for this start.
            if (language != util::WindowLanguage())
                util::ShowInfo(QCoreApplication::translate("LanguageMenu", "下次启动 Varnel 时界面将使用所选的语言。"));
        });
    }
}

}  // namespace varnel::ui
