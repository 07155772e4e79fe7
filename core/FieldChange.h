#pragma once

// The commands that change many fields by a rule of their own (repairing
// mojibake, converting between Simplified and Traditional Chinese) share one
// path: a rule proposes changes field by field, the user sees them all and
// confirms a part of them, and exactly the confirmed ones are written through
// the same saves as the batch (locks, commit queue, report).

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Mp3Cache.h"
#include "core/Progress.h"
#include "core/Report.h"
#include "core/TrackList.h"
#include "tags/CommitQueue.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

enum class TChangeTag : std::uint8_t { ID3v1, ID3v2 };
// The files a change command works on: the focused row's or the checked rows'.
enum class TChangeScope : std::uint8_t { Focused, Checked };

// One field of one of the two tags.
struct TFieldRef {
    TChangeTag Tag = TChangeTag::ID3v2;
    tags::TId3v1Field V1 = tags::TId3v1Field::Title;   // when Tag is ID3v1
    tags::TId3v2Field V2 = tags::TId3v2Field::Title2;  // when Tag is ID3v2
    bool operator==(const TFieldRef&) const = default;

    static TFieldRef Of(tags::TId3v1Field field) { return {TChangeTag::ID3v1, field, tags::TId3v2Field::Title2}; }
    static TFieldRef Of(tags::TId3v2Field field) { return {TChangeTag::ID3v2, tags::TId3v1Field::Title, field}; }
    // The member's name as varnel-cli's set takes it: "Title", "Title2".
    std::string_view Name() const;
    const std::string& TextOf(const tags::TMp3& record) const;
};

// The fields the change commands may touch: ID3v1's four texts (year and
// genre are digits and a genre byte) and ID3v2's text, comment and lyric
// frames that the editors show (web addresses are Latin-1 by their frames' rule).
std::span<const TFieldRef> ChangeableFields();

// A set of ChangeableFields.
class TFieldSelection {
public:
    static TFieldSelection All();
    static TFieldSelection None() { return {}; }
    // Only one tag's fields of `selection`.
    TFieldSelection OnlyTag(TChangeTag tag) const;
    bool Has(const TFieldRef& field) const;
    void Add(const TFieldRef& field);
    bool Empty() const;

    // From "title,artist,Lyric2": each name is a member's name ("Title",
    // "Title2": that field only) or a member's name without its tag's mark
    // ("title", "comment": the field of both tags), letter case ignored.
    // nullopt and the name in `wrong` when a name matches no changeable field.
    static std::optional<TFieldSelection> Parse(std::string_view names, std::string* wrong = nullptr);

private:
    std::array<bool, tags::kId3v1FieldCount> V1_{};
    std::array<bool, tags::kId3v2FieldCount> V2_{};
};

// One proposed change of one field of one file.
struct TFieldChange {
    std::size_t Row = 0;   // the list's row
    std::string FileName;  // its path
    TFieldRef Field;
    std::string Old;   // the value as the record shows it now
    std::string New;   // the value proposed
    std::string From;  // how the new value was found: "gbk", "utf-8 read as cp1252", "s2t" ...
    // An ID3v2 value stored as legacy bytes: written as Unicode even when
    // New is Old (it reads right here, but not in other programs).
    bool WriteAnew = false;
    bool operator==(const TFieldChange&) const = default;
};

struct TChangeProposal {
    std::vector<TFieldChange> Changes;  // in row order, then in the order of ChangeableFields
    // Files that could not be loaded, and ID3v1 values that a rule would
    // change but the tag's code page cannot hold (left as they are).
    TReport Report;
};

// A rule: the changes it proposes for one record, among `fields`. A rule
// adds to `proposal` (Row and FileName are filled in by the caller).
using TChangeRule =
    std::function<void(const tags::TMp3& record, const TFieldSelection& fields, TChangeProposal& proposal)>;

// Whether an ID3v1 field can hold `text` as it is written: every character in
// the tag's code page, within the field's room (core/LegacyText's rule). A rule proposes no ID3v1
// change that does not fit, and reports it (TMessage::Id3v1CannotHold).
bool Id3v1Holds(const tags::TMp3& record, tags::TId3v1Field field, std::string_view text);
// Adds the change of `field` to `text` when it differs from the value now
// (or `writeAnew`); an ID3v1 one that does not fit is reported instead.
void Propose(TChangeProposal& proposal, const tags::TMp3& record, const TFieldRef& field, std::string text,
             std::string from, bool writeAnew = false);
// Sets the change's new value in the record (not saved).
void SetChange(tags::TMp3& record, const TFieldChange& change);

// The rule over the focused row's file, or over every checked row's file in
// list order (records loaded ahead as the batch loads them). Refused (Info
// TMessage::Busy) while the list is busy; Info TMessage::NothingToEdit when no row is
// checked (or focused). With `stop`, the checked rows are read until it is
// requested; the rows after that get no change, and the request is left for
// the writes that follow, which then stop before their first file.
TChangeProposal ProposeFocused(const TTrackList& list, TMp3Cache& cache, const TFieldSelection& fields,
                               const TChangeRule& rule);
TChangeProposal ProposeChecked(const TTrackList& list, TMp3Cache& cache, const TFieldSelection& fields,
                               const TChangeRule& rule, const TStopRequest* stop = nullptr);

// The rule over files that no list holds (varnel-cli's dry run, which writes
// nothing): each file loaded once, ahead on worker threads; Row is the file's
// index in `paths`, and a file that cannot be loaded is reported. With
// `stop`, asked before each file, the report's Cancelled gives the files
// read and those left once it is requested.
TChangeProposal ProposeFiles(std::span<const std::string> paths, const TFieldSelection& fields, const TChangeRule& rule,
                             const TStopRequest* stop = nullptr);

// Sets the changes of one file (all of the same FileName) in its record and
// saves the tags they belong to in one save (SaveTags; left pending in
// `commits` when given). Throws, writing nothing, when a value is
// no longer the change's Old (the file or the record changed since the
// proposal).
void ApplyToRecord(tags::TMp3& record, std::span<const TFieldChange> changes,
                   const std::function<void()>& afterID3v1Saved = {}, tags::TCommitQueue* commits = nullptr);

// Writes the confirmed changes (those of one proposal, in its order): of the
// focused row's file (ApplyFocused), or of the checked rows' files walked as
// the batch walks them (ApplyChecked, with its progress and report, and
// `stop` asked before each file as ForEachCheckedRow asks it). A row
// without a change is left alone; the rows' cells follow the records.
TReport ApplyFocused(TTrackList& list, TMp3Cache& cache, std::span<const TFieldChange> changes);
TReport ApplyChecked(TTrackList& list, TMp3Cache& cache, std::span<const TFieldChange> changes,
                     const TProgressFn& progress, tags::TCommitQueue* commits = nullptr,
                     const TStopRequest* stop = nullptr);

}  // namespace varnel::core
