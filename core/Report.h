#pragma once

// What a command could not do, gathered while it runs and shown once when it
// ends: each item's path and its cause as codes, worded at the edge by the
// message catalogue (core/Messages.h): in Chinese by the window, which puts
// `Text()` into its general error box and `Info` into an information box, in
// English by the command-line tool.

#include <exception>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Messages.h"

namespace varnel::core {

// The cause a failure carries: EMp3Error's own, a busy list's, a failed
// system call's step and errno, the errno of another system error, else
// what() as it is (never empty).
tags::TCause CauseOf(const std::exception& failure);
// The same, after the file an EMp3Error names ("FILE: CAUSE"), as its
// what() tells it.
tags::TCause NamedCauseOf(const std::exception& failure);

struct TReportItem {
    std::string Path;     // the file concerned ("" when the failure is not about one file)
    tags::TCause Reason;  // why
    bool operator==(const TReportItem&) const = default;
};

class TReport {
public:
    void Add(std::string path, tags::TCause reason);
    // Takes the reason from a failure (CauseOf).
    void Add(std::string path, const std::exception& failure);
    void Append(const TReport& other);

    // No failure was recorded (an `Info` alone does not count).
    bool Empty() const { return Items_.empty(); }
    const std::vector<TReportItem>& Items() const { return Items_; }
    // The reason recorded for `path`, or nullptr.
    const tags::TCause* ReasonFor(const std::string& path) const;
    // The first reason recorded for each path, for many look-ups.
    std::unordered_map<std::string, tags::TCause> ReasonsByPath() const;

    // One line per item: "PATH: REASON" (just the reason without a path).
    std::string Text(TLanguage language = TLanguage::English) const;

    // A message for an information box instead of an error: nothing
    // checked, or the command refused because another one is running.
    tags::TCause Info;

    // The rows a walk over the checked rows reached (ForEachCheckedRow),
    // failed ones included; 0 for the other commands.
    int Walked = 0;

    // Files saved by rewriting them in place because their folder allows no
    // new file: saved, but not safe from a kill meanwhile. Each file once.
    void AddSavedInPlace(const std::string& path);
    const std::vector<std::string>& SavedInPlace() const { return SavedInPlace_; }
    // Files saved with an ID3v1 value cut at its field's width or with
    // characters its code page lacks (core/LegacyText.h). Each file once.
    void AddId3v1Cut(const std::string& path);
    const std::vector<std::string>& Id3v1Cut() const { return Id3v1Cut_; }

    // A long command stopped at the user's request before it reached every
    // checked row: how many rows it handled, and the files of the rows it
    // did not reach, in list order.
    struct TCancelled {
        int Done = 0;
        std::vector<std::string> NotDone;
        bool operator==(const TCancelled&) const = default;
    };
    std::optional<TCancelled> Cancelled;
    // The first line of the cancel notice: the catalogue's Cancelled text
    // filled with the two counts.
    static std::string CancelledHeader(const TCancelled& cancelled, TLanguage language);

private:
    std::vector<TReportItem> Items_;
    std::vector<std::string> SavedInPlace_;
    std::unordered_set<std::string> SavedInPlaceSet_;
    std::vector<std::string> Id3v1Cut_;
};

}  // namespace varnel::core
