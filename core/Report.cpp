/*
 * Gathers what went wrong during a command as pairs of path and reason, in the order they were
 * added, beside notes on files that were saved with some loss or risk. An exception is first
 * turned into a reason and then stored like a plain text. Reports can be merged, and the result is
 * read item by item, by path or as one text.
 */
#include "core/Report.h"

#include <algorithm>

#include <system_error>

#include "core/Messages.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

void TReport::Add(std::string path, std::string reason) { Items_.push_back({std::move(path), std::move(reason)}); }

void TReport::Add(std::string path, const std::exception& failure) {
    std::string reason;
    if (const auto* tagError = dynamic_cast<const tags::EMp3Error*>(&failure)) {
        reason = tagError->Reason();
    } else if (const auto* systemError = dynamic_cast<const std::system_error*>(&failure)) {
        // The what() of a system_error usually puts its context in front; the code's own message
        // leaves that out.
        reason = systemError->code().message();
    } else {
        reason = failure.what();
    }
    if (reason.empty()) reason = failure.what();
    if (reason.empty()) reason = MessageEnglish(TMessage::UnknownError);
    Add(std::move(path), std::move(reason));
}

// Items are joined with repeats kept, while the two file lists go through their Add methods and
// stay free of duplicates. For Info and Cancelled the value already here wins.
void TReport::Append(const TReport& other) {
    Items_.insert(Items_.end(), other.Items_.begin(), other.Items_.end());
    if (Info.empty()) Info = other.Info;
    Walked += other.Walked;
    for (const std::string& path : other.SavedInPlace_) AddSavedInPlace(path);
    if (!Cancelled) Cancelled = other.Cancelled;
    for (const std::string& path : other.Id3v1Cut_) AddId3v1Cut(path);
}

std::string TReport::CancelledHeader(const TCancelled& cancelled, bool chinese) {
    const TMessageText text = MessageText(TMessage::Cancelled);
    return Filled(chinese ? text.Chinese : text.English,
                  {std::to_string(cancelled.Done), std::to_string(cancelled.NotDone.size())});
}

void TReport::AddId3v1Cut(const std::string& path) {
    if (std::find(Id3v1Cut_.begin(), Id3v1Cut_.end(), path) == Id3v1Cut_.end()) Id3v1Cut_.push_back(path);
}

void TReport::AddSavedInPlace(const std::string& path) {
    if (SavedInPlaceSet_.insert(path).second) SavedInPlace_.push_back(path);
}

const std::string* TReport::ReasonFor(const std::string& path) const {
    for (const TReportItem& item : Items_)
        if (item.Path == path) return &item.Reason;
    return nullptr;
}

std::unordered_map<std::string, std::string> TReport::ReasonsByPath() const {
    std::unordered_map<std::string, std::string> reasons;
    // emplace leaves an existing key alone, so the first reason for a path stays, as in ReasonFor.
    for (const TReportItem& item : Items_) reasons.emplace(item.Path, item.Reason);
    return reasons;
}

std::string TReport::Text() const {
    std::string text;
    for (const TReportItem& item : Items_) {
        if (!text.empty()) text += '\n';
        if (!item.Path.empty()) text += item.Path + ": ";
        text += item.Reason;
    }
    return text;
}

}  // namespace varnel::core
