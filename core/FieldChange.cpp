/*
 * Carries rule-made field changes from a proposal to the saved tags in two phases. The proposing
 * functions load records, run a rule over each and collect its changes, stamped with row and path,
 * without saving anything. The applying functions take such changes back, pick out the ones of
 * each row and save them. The change itself ties the phases together: its row and path must still
 * match the list and its old value must still match the record, otherwise it is not written. While
 * proposing, a file that fails goes into the report and the walk goes on.
 */
#include "core/FieldChange.h"

#include <algorithm>
#include <stdexcept>

#include "core/BatchEditor.h"
#include "core/ForEachCheckedRow.h"
#include "core/HistoryRecording.h"
#include "core/LegacyText.h"
#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/Mp3Preloader.h"
#include "core/TagEditor.h"
#include "tags/FileLock.h"
#include "util/TextUtils.h"

namespace varnel::core {

using tags::TId3v1Field;
using tags::TId3v2Field;
using tags::TMp3;

namespace {

constexpr std::array<TId3v1Field, 4> kV1Texts = {TId3v1Field::Title, TId3v1Field::Artist, TId3v1Field::Album,
                                                 TId3v1Field::Comment};

// The order built here, ID3v1 texts first and then the editors' ID3v2 fields without the URL
// frames, is the order in which callers of ChangeableFields meet the fields.
std::vector<TFieldRef> MakeChangeableFields() {
    std::vector<TFieldRef> fields;
    for (const TId3v1Field field : kV1Texts) fields.push_back(TFieldRef::Of(field));
    for (const TId3v2Field field : kEditorId3v2Fields)
        if (tags::FrameInfo(field).Kind != tags::TFrameKind::Url) fields.push_back(TFieldRef::Of(field));
    return fields;
}

// The member's name without the "2" that marks an ID3v2 one.
std::string_view Bare(const TFieldRef& field) {
    std::string_view name = field.Name();
    // "Title2" becomes "Title", so one bare name can reach the field in both tags. The tag test
    // keeps an ID3v1 name whole whatever it ends in.
    if (field.Tag == TChangeTag::ID3v2 && name.ends_with('2')) name.remove_suffix(1);
    return name;
}

tags::EMp3Error ChangedSincePreview() { return Failure("", Cause(TMessage::ChangedSincePreview)); }

// The rule's changes of one record, marked with its row and path.
void ProposeOne(TChangeProposal& proposal, const TMp3& record, std::size_t row, const std::string& path,
                const TFieldSelection& fields, const TChangeRule& rule) {
    // The proposal is shared by all rows, so the count before the rule runs marks where this
    // record's changes begin; stamping from there leaves the earlier rows' entries alone.
    const std::size_t first = proposal.Changes.size();
    rule(record, fields, proposal);
    for (std::size_t i = first; i < proposal.Changes.size(); ++i) {
        proposal.Changes[i].Row = row;
        proposal.Changes[i].FileName = path;
    }
}

// The records come from `loader` when there is one, else straight from the cache. Each row has its
// own try, so a record that cannot be loaded costs only that row. A requested stop ends the loop
// and keeps the changes found so far.
TChangeProposal ProposeFor(const TTrackList& list, TMp3Cache& cache, const TFieldSelection& fields,
                           const TChangeRule& rule, std::span<const std::size_t> rows, TCheckedRowLoader* loader,
                           const TStopRequest* stop) {
    TChangeProposal proposal;
    for (const std::size_t row : rows) {
        if (stop != nullptr && stop->Requested()) break;
        const std::string& path = list.Path(row);
        try {
            ProposeOne(proposal, loader ? loader->GetMp3(row) : cache.GetMp3(path), row, path, fields, rule);
        } catch (const std::exception& failure) {
            proposal.Report.Add(path, failure);
        }
    }
    // An unreadable file or a refused ID3v1 value already gives the user something to read, so "no
    // change" is said only when the report is empty too.
    if (proposal.Changes.empty() && proposal.Report.Empty()) proposal.Report.Info = Cause(TMessage::NoChange);
    return proposal;
}

// The changes of `row` among `changes`, which are in row order.
std::span<const TFieldChange> ChangesOfRow(std::span<const TFieldChange> changes, std::size_t row,
                                           const std::string& path) {
    // Both row and path must match: if the row now shows another file, the result is empty and
    // nothing is written to it. The run ends at the first change that differs, so a row's changes
    // must lie together. With changes of rows 2, 2, 5, row 2 gets the first two and row 3 an empty
    // span.
    const auto first = std::find_if(changes.begin(), changes.end(),
                                    [&](const TFieldChange& c) { return c.Row == row && c.FileName == path; });
    const auto last =
        std::find_if(first, changes.end(), [&](const TFieldChange& c) { return c.Row != row || c.FileName != path; });
    return {first, last};
}

}  // namespace

std::string_view TFieldRef::Name() const {
    return Tag == TChangeTag::ID3v1 ? tags::FieldName(V1) : tags::FrameInfo(V2).Name;
}

const std::string& TFieldRef::TextOf(const TMp3& record) const {
    return Tag == TChangeTag::ID3v1 ? record.Text(V1) : record.Text(V2);
}

std::span<const TFieldRef> ChangeableFields() {
    // Built on the first call and kept until the program ends, so the returned span stays valid
    // for its callers.
    static const std::vector<TFieldRef> fields = MakeChangeableFields();
    return fields;
}

TFieldSelection TFieldSelection::All() {
    TFieldSelection all;
    for (const TFieldRef& field : ChangeableFields()) all.Add(field);
    return all;
}

// Works on a copy; a selection holding only the other tag's fields comes out empty.
TFieldSelection TFieldSelection::OnlyTag(TChangeTag tag) const {
    TFieldSelection only = *this;
    if (tag == TChangeTag::ID3v1)
        only.V2_ = {};
    else
        only.V1_ = {};
    return only;
}

bool TFieldSelection::Has(const TFieldRef& field) const {
    return field.Tag == TChangeTag::ID3v1 ? V1_[static_cast<std::size_t>(field.V1)]
                                          : V2_[static_cast<std::size_t>(field.V2)];
}

// The conditional yields the array element itself, not a copy, which is what lets the assignment
// reach it. The enum value is the index, as in Has.
void TFieldSelection::Add(const TFieldRef& field) {
    (field.Tag == TChangeTag::ID3v1 ? V1_[static_cast<std::size_t>(field.V1)]
                                    : V2_[static_cast<std::size_t>(field.V2)]) = true;
}

bool TFieldSelection::Empty() const {
    return std::none_of(V1_.begin(), V1_.end(), [](bool b) { return b; }) &&
           std::none_of(V2_.begin(), V2_.end(), [](bool b) { return b; });
}

// Cuts the list at commas and looks each piece up as it stands: blanks around a name are not
// trimmed, and an empty piece, as after the comma in "title,", is looked up like any other. One
// unknown name discards the whole selection.
std::optional<TFieldSelection> TFieldSelection::Parse(std::string_view names, std::string* wrong) {
    TFieldSelection selection;
    while (true) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        bool found = false;
        // The loop does not stop at a match, because "title" has to add both Title and Title2,
        // while "title2" matches the ID3v2 field alone.
        for (const TFieldRef& field : ChangeableFields()) {
            if (util::SameTextIgnoreAsciiCase(name, field.Name()) || util::SameTextIgnoreAsciiCase(name, Bare(field))) {
                selection.Add(field);
                found = true;
            }
        }
        if (!found) {
            if (wrong) *wrong = std::string(name);
            return std::nullopt;
        }
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return selection;
}

// The room is worked out from this record's own shape, so the answer holds for this record and not
// for the field in general.
bool Id3v1Holds(const TMp3& record, TId3v1Field field, std::string_view text) {
    return !Id3v1RoomOf(Id3v1ShapeOf(record), field, text).Marked();
}

void Propose(TChangeProposal& proposal, const TMp3& record, const TFieldRef& field, std::string text, std::string from,
             bool writeAnew) {
    const std::string& old = field.TextOf(record);
    // Tested before the ID3v1 fit, so a value that stays as it is never gets reported as one the
    // tag cannot hold.
    if (text == old && !writeAnew) return;
    if (field.Tag == TChangeTag::ID3v1 && !Id3v1Holds(record, field.V1, text)) {
        proposal.Report.Add(record.FileName(), Cause(TMessage::Id3v1CannotHold, tags::FieldName(field.V1)));
        return;
    }
    // Row 0 is a placeholder that ProposeOne overwrites once the rule returns. The flag to write
    // anew is kept for ID3v2 fields only.
    proposal.Changes.push_back({0, record.FileName(), field, old, std::move(text), std::move(from),
                                writeAnew && field.Tag == TChangeTag::ID3v2});
}

void SetChange(TMp3& record, const TFieldChange& change) {
    if (change.Field.Tag == TChangeTag::ID3v1) {
        record.SetText(change.Field.V1, change.New);
        return;
    }
    record.SetText(change.Field.V2, change.New);
    // Needed besides SetText for a change whose New equals Old, where the text alone shows no
    // difference to save.
    if (change.WriteAnew) record.WriteAnew(change.Field.V2);
}

TChangeProposal ProposeFocused(const TTrackList& list, TMp3Cache& cache, const TFieldSelection& fields,
                               const TChangeRule& rule) {
    if (list.Busy()) {
        TChangeProposal busy;
        busy.Report.Info = Cause(TMessage::Busy);
        return busy;
    }
    const std::optional<std::size_t> row = list.FocusedRow();
    if (!row) {
        TChangeProposal none;
        none.Report.Info = Cause(TMessage::NothingToEdit);
        return none;
    }
    // An array of one row lets the focused file take the same path as the checked ones, without a
    // loader or a stop.
    const std::size_t rows[] = {*row};
    return ProposeFor(list, cache, fields, rule, rows, nullptr, nullptr);
}

TChangeProposal ProposeChecked(const TTrackList& list, TMp3Cache& cache, const TFieldSelection& fields,
                               const TChangeRule& rule, const TStopRequest* stop) {
    TChangeProposal proposal;
    if (list.Busy()) {
        proposal.Report.Info = Cause(TMessage::Busy);
        return proposal;
    }
    // Collected up front, so that an empty choice is answered before a loader is created.
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < list.RowCount(); ++row)
        if (list.IsChecked(row)) rows.push_back(row);
    if (rows.empty()) {
        proposal.Report.Info = Cause(TMessage::NothingToEdit);
        return proposal;
    }
    TCheckedRowLoader loader(list, cache);
    return ProposeFor(list, cache, fields, rule, rows, &loader, stop);
}

TChangeProposal ProposeFiles(std::span<const std::string> paths, const TFieldSelection& fields, const TChangeRule& rule,
                             const TStopRequest* stop) {
    TChangeProposal proposal;
    TMp3Preloader preloader(std::vector<std::string>(paths.begin(), paths.end()));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (stop != nullptr && stop->Requested()) {
            // A stop seen before index 2 of five paths gives 2 files done and paths 2 to 4 as
            // left; files that failed to load count as done.
            proposal.Report.Cancelled = TReport::TCancelled{static_cast<int>(i), {paths.begin() + i, paths.end()}};
            break;
        }
        try {
            // Kept in one expression, so that a temporary returned by Take lives until the rule
            // has finished with the record.
            ProposeOne(proposal, *preloader.Take(i).Get(), i, paths[i], fields, rule);
        } catch (const std::exception& failure) {
            proposal.Report.Add(paths[i], failure);
        }
    }
    return proposal;
}

void ApplyToRecord(TMp3& record, std::span<const TFieldChange> changes, const std::function<void()>& afterID3v1Saved,
                   tags::TCommitQueue* commits) {
    // Checked before anything is set, so that a refused file keeps its record as it was.
    for (const TFieldChange& change : changes)
        if (change.Field.TextOf(record) != change.Old) throw ChangedSincePreview();
    // Only a tag with at least one change is saved; the other is passed as Keep. Title and Title2
    // changed together set both flags and still go through a single SaveTags call.
    bool v1 = false;
    bool v2 = false;
    for (const TFieldChange& change : changes) {
        SetChange(record, change);
        (change.Field.Tag == TChangeTag::ID3v1 ? v1 : v2) = true;
    }
    using tags::TTagAction;
    SaveTags(record, {v1 ? TTagAction::Save : TTagAction::Keep, v2 ? TTagAction::Save : TTagAction::Keep}, commits);
    // Reached only when SaveTags did not throw, so the caller's ID3v1 cells are not refreshed
    // after a failed save.
    if (v1 && afterID3v1Saved) afterID3v1Saved();
}

TReport ApplyFocused(TTrackList& list, TMp3Cache& cache, std::span<const TFieldChange> changes) {
    TReport report;
    if (list.Busy()) {
        report.Info = Cause(TMessage::Busy);
        return report;
    }
    const std::optional<std::size_t> row = list.FocusedRow();
    if (!row) return report;
    const std::string path = list.Path(*row);
    const std::span<const TFieldChange> mine = ChangesOfRow(changes, *row, path);
    if (mine.empty()) return report;
    try {
        // Taken before the record is fetched and held to the end of the try block, so the
        // comparison with the old values and the save both happen under the lock.
        const tags::TFileLock lock{tags::PathOf(path)};
        TMp3& record = cache.GetMp3(path);
        // The counter belongs to the record and may already be above zero, so only a rise across
        // this save, say from 3 to 4, is reported as saved in place.
        const std::uint32_t inPlaceBefore = record.InPlaceRewrites();
        const THistoryFileScope recorded(path);
        ApplyToRecord(record, mine, [&] { list.SetID3v1Cells(*row, record); });
        list.SetID3v2Cells(*row, record, false);
        if (record.InPlaceRewrites() > inPlaceBefore) report.AddSavedInPlace(path);
    } catch (const std::exception& failure) {
        report.Add(path, failure);
    }
    return report;
}

TReport ApplyChecked(TTrackList& list, TMp3Cache& cache, std::span<const TFieldChange> changes,
                     const TProgressFn& progress, tags::TCommitQueue* commits, const TStopRequest* stop) {
    return ForEachCheckedRow(
        list, cache, TMessage::NothingToEdit, progress,
        [&](std::size_t row, TMp3& record) {
            const std::span<const TFieldChange> mine = ChangesOfRow(changes, row, list.Path(row));
            // A checked row without confirmed changes returns here, before its record is set or
            // its cells are redrawn.
            if (mine.empty()) return;
            ApplyToRecord(
                record, mine, [&] { list.SetID3v1Cells(row, record); }, commits);
            list.SetID3v2Cells(row, record, false);
        },
        commits, true, stop);
}

}  // namespace varnel::core
