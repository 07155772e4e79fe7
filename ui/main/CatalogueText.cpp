#include "ui/main/CatalogueText.h"

#include "util/gui/Language.h"

#include <QCoreApplication>

namespace varnel::ui {
namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string ReasonInLanguage(std::string_view reason) {
    if (!util::WindowInEnglish()) return core::ReasonInChinese(reason);
    return util::AsSentence(Q(reason)).toStdString();
}

}  // namespace

QString WindowMessage(core::TMessage message) {
    return util::WindowInEnglish() ? util::AsSentence(Q(core::MessageEnglish(message)))
                                   : Q(core::MessageChinese(message));
}

QString WindowMessage(core::TMessage message, std::initializer_list<std::string_view> figures) {
    const std::string_view text =
        util::WindowInEnglish() ? core::MessageEnglish(message) : core::MessageChinese(message);
    return util::AsSentence(Q(core::Filled(text, figures)));
}

QString WindowReason(std::string_view reason) { return Q(ReasonInLanguage(reason)); }

core::TReport WindowReport(const core::TReport& report) {
    if (!util::WindowInEnglish()) return core::ReportInChinese(report);
    core::TReport shown;
    for (const core::TReportItem& item : report.Items()) shown.Add(item.Path, ReasonInLanguage(item.Reason));
    shown.Info = ReasonInLanguage(report.Info);
    for (const std::string& path : report.SavedInPlace()) shown.AddSavedInPlace(path);
    shown.Cancelled = report.Cancelled;
    for (const std::string& path : report.Id3v1Cut()) shown.AddId3v1Cut(path);
    return shown;
}

QString LegacyCaption(std::string_view caption) {
    return QCoreApplication::translate("LegacyChoices", std::string(caption).c_str());
}

}  // namespace varnel::ui
