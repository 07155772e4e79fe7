/*
 * Gathers failures as pairs of path and cause, in the order they come, and turns them into words
 * only when text is asked for. Exceptions are first reduced to a cause, so the stored items do not
 * depend on exception types. Reports can be merged, and a lookup by path then gives the earliest
 * entry. The two lists of saved files hold each path once, while failures may repeat.
 */
#include "core/Report.h"

#include <algorithm>

#include <system_error>

#include "core/Messages.h"
#include "core/TrackList.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

void TReport::Add(std::string path, tags::TCause reason) { Items_.push_back({std::move(path), std::move(reason)}); }

tags::TCause CauseOf(const std::exception& failure) {
    tags::TCause reason;
    // The first type that matches decides. An EMp3Error without a reason therefore ends as
    // UnknownError below; its what() is not tried.
    if (const auto* tagError = dynamic_cast<const tags::EMp3Error*>(&failure)) {
        reason = tagError->Reason();
    } else if (dynamic_cast<const TTrackList::EBusy*>(&failure)) {
        reason = Cause(TMessage::Busy);
    } else if (const auto* callError = dynamic_cast<const tags::ESystemFailure*>(&failure)) {
        reason = callError->Cause();
    } else if (const auto* systemError = dynamic_cast<const std::system_error*>(&failure)) {
        reason = tags::TCause::Errno(systemError->code().value());
    } else if (*failure.what() != '\0') {
        reason = tags::TCause::Verbatim(failure.what());
    }
    return reason.Empty() ? Cause(TMessage::UnknownError) : reason;
}

tags::TCause NamedCauseOf(const std::exception& failure) {
    const auto* tagError = dynamic_cast<const tags::EMp3Error*>(&failure);
    // Without a file name there is nothing to put in front, so the plain cause is returned.
    if (tagError == nullptr || tagError->FileName().empty()) return CauseOf(failure);
    return tags::TCause::Verbatim(tagError->FileName()).Because(tagError->Reason());
}

void TReport::Add(std::string path, const std::exception& failure) { Add(std::move(path), CauseOf(failure)); }

void TReport::Append(const TReport& other) {
    Items_.insert(Items_.end(), other.Items_.begin(), other.Items_.end());
    // The first report to set Info or Cancelled keeps it, while Walked adds up: 3 and 4 rows give
    // 7.
    if (Info.Empty()) Info = other.Info;
    Walked += other.Walked;
    for (const std::string& path : other.SavedInPlace_) AddSavedInPlace(path);
    if (!Cancelled) Cancelled = other.Cancelled;
    for (const std::string& path : other.Id3v1Cut_) AddId3v1Cut(path);
}

std::string TReport::CancelledHeader(const TCancelled& cancelled, TLanguage language) {
    return Worded(Cause(TMessage::Cancelled, std::to_string(cancelled.Done), std::to_string(cancelled.NotDone.size())),
                  language);
}

void TReport::AddId3v1Cut(const std::string& path) {
    if (std::find(Id3v1Cut_.begin(), Id3v1Cut_.end(), path) == Id3v1Cut_.end()) Id3v1Cut_.push_back(path);
}

void TReport::AddSavedInPlace(const std::string& path) {
    // The set tells whether the path is new; the vector keeps the order of arrival.
    if (SavedInPlaceSet_.insert(path).second) SavedInPlace_.push_back(path);
}

const tags::TCause* TReport::ReasonFor(const std::string& path) const {
    for (const TReportItem& item : Items_)
        if (item.Path == path) return &item.Reason;
    return nullptr;
}

std::unordered_map<std::string, tags::TCause> TReport::ReasonsByPath() const {
    std::unordered_map<std::string, tags::TCause> reasons;
    // emplace leaves a path already present alone, so the map agrees with ReasonFor.
    for (const TReportItem& item : Items_) reasons.emplace(item.Path, item.Reason);
    return reasons;
}

std::string TReport::Text(TLanguage language) const {
    std::string text;
    for (const TReportItem& item : Items_) {
        if (!text.empty()) text += '\n';
        if (!item.Path.empty()) text += item.Path + ": ";
        text += Worded(item.Reason, language);
    }
    return text;
}

}  // namespace varnel::core
