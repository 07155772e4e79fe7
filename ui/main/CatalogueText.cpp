/*
 * Turns core's UTF-8 messages, causes and reports into QStrings in the window's language, which is
 * asked for again on each call. Single messages and causes also pass through AsSentence, while
 * report text and legacy captions do not.
 */
#include "ui/main/CatalogueText.h"

#include "util/gui/Language.h"

#include <QCoreApplication>

#include <string>

namespace varnel::ui {
namespace {

// The size goes along because a string_view need not end in a zero.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

core::TLanguage CatalogueLanguage() {
    return util::WindowInEnglish() ? core::TLanguage::English : core::TLanguage::Chinese;
}

QString WindowMessage(core::TMessage message) {
    const core::TMessageText text = core::MessageText(message);
    return util::AsSentence(Q(util::WindowInEnglish() ? text.English : text.Chinese));
}

QString WindowMessage(core::TMessage message, std::initializer_list<std::string_view> figures) {
    const core::TMessageText text = core::MessageText(message);
    return util::AsSentence(Q(core::Filled(util::WindowInEnglish() ? text.English : text.Chinese, figures)));
}

QString WindowWords(const core::TCause& cause) { return util::AsSentence(Q(core::Worded(cause, CatalogueLanguage()))); }

QString WindowFailure(const std::exception& failure) { return WindowWords(core::NamedCauseOf(failure)); }

QString WindowReportText(const core::TReport& report) { return Q(report.Text(CatalogueLanguage())); }

QString LegacyCaption(std::string_view caption) {
    // translate() reads up to a terminating zero, so the view is copied into a string that lives
    // until the call returns.
    return QCoreApplication::translate("LegacyChoices", std::string(caption).c_str());
}

}  // namespace varnel::ui
