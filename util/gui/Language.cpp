#include "util/gui/Language.h"

#include "util/gui/Settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <atomic>
#include <memory>

namespace varnel::util {
namespace {

std::atomic<TLanguage> CurrentLanguage{TLanguage::Chinese};

// The translators installed for the window's language, replaced on a change.
struct TInstalled {
    std::unique_ptr<QTranslator> Program;
    std::unique_ptr<QTranslator> Qt;
};
TInstalled& Installed() {
    static TInstalled installed;
    return installed;
}

void Remove(std::unique_ptr<QTranslator>& translator) {
    if (translator) QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

}  // namespace

std::optional<TLanguage> ParseLanguage(const QString& name) {
    const QString word = name.trimmed().toLower();
    if (word == QLatin1String("chinese")) return TLanguage::Chinese;
    if (word == QLatin1String("english")) return TLanguage::English;
    // A locale's spelling: the language, then a region, script or encoding.
    const qsizetype end = word.indexOf(QRegularExpression(QStringLiteral("[_\\-.@]")));
    const QString language = end < 0 ? word : word.left(end);
    if (language == QLatin1String("zh")) return TLanguage::Chinese;
    if (language == QLatin1String("en")) return TLanguage::English;
    return std::nullopt;
}

QString LanguageName(TLanguage language) {
    return language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("zh");
}

std::optional<QString> LanguageArgument(const QStringList& arguments) {
    const QString option = QStringLiteral("--lang");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) break;
        if (argument == option) return i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (argument.startsWith(option + QLatin1Char('='))) return argument.mid(option.size() + 1);
    }
    return std::nullopt;
}

TLanguage SavedLanguage() {
    // In the order of TLanguage, the first the default.
    const QStringList names = {LanguageName(TLanguage::Chinese), LanguageName(TLanguage::English)};
    return static_cast<TLanguage>(ReadChoice(TSetting::Language, names));
}

void SaveLanguage(TLanguage language) { WriteChoice(TSetting::Language, LanguageName(language)); }

std::optional<TLanguage> StartupLanguage(const QStringList& arguments) {
    if (const auto named = LanguageArgument(arguments)) return ParseLanguage(*named);
    if (const auto fromEnvironment = ParseLanguage(qEnvironmentVariable("VARNEL_LANG"))) return fromEnvironment;
    return SavedLanguage();
}

void UseLanguage(TLanguage language) {
    TInstalled& installed = Installed();
    Remove(installed.Program);
    Remove(installed.Qt);
    if (language == TLanguage::English) {
        // Built into the program, so that the build tree and the installed
        // package find it alike.
        auto program = std::make_unique<QTranslator>();
        if (program->load(QStringLiteral(":/i18n/varnel_en.qm"))) {
            QCoreApplication::installTranslator(program.get());
            installed.Program = std::move(program);
        } else {
            // A build without its translation: the window stays whole, in
            // its Chinese, and says why.
            qWarning("varnel: the English translation is not built into this program; the window stays in Chinese");
            language = TLanguage::Chinese;
        }
    }
    if (language == TLanguage::Chinese) {
        // Qt's own dialogs and buttons in Chinese, where Qt's translations
        // are installed; Qt speaks English without them.
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            installed.Qt = std::move(qt);
        }
    }
    CurrentLanguage = language;
}

TLanguage WindowLanguage() { return CurrentLanguage; }

QString AsSentence(QString text) {
    if (WindowInEnglish() && !text.isEmpty() && text.front().isLower()) text.front() = text.front().toUpper();
    return text;
}

}  // namespace varnel::util
