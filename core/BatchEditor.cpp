/*
 * Applies one set of batch settings to a record and runs that step over the checked rows of a
 * list. BatchChecked wraps BatchCheckedRows, which lets ForEachCheckedRow walk the rows and hands
 * each record to ApplyBatch. ApplyBatch puts the values into the record first and saves last, in
 * one call for both tags. Settings are asked for once a row, so automatic numbers are worked out
 * at the first row and kept in a map for the later ones.
 */
#include "core/BatchEditor.h"

#include <stdexcept>
#include <unordered_map>

#include "core/CoverCommands.h"
#include "core/ForEachCheckedRow.h"
#include "core/LegacyText.h"
#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/TextRepair.h"
#include "tags/Id3v1Writer.h"

namespace varnel::core {

using tags::TId3v1Field;
using tags::TMp3;

// V2 lies in the order of kEditorId3v2Fields, so the index EditorIndex gives serves for both. The
// reference is into these settings and lets the caller replace the whole row.
TBatchField& TBatchSettings::Field(tags::TId3v2Field field) {
    const auto index = EditorIndex(field);
    if (!index) throw std::out_of_range("no batch row writes this ID3v2 field");
    return V2[*index];
}

namespace {

// Whether the next SaveID3v1 of `record` cuts a value it writes anew or
// loses a character of it, measured as the single-file page measures it.
bool Id3v1SaveMarked(const TMp3& record) {
    const TId3v1Shape shape = Id3v1ShapeOf(record);
    for (std::size_t i = 0; i < tags::kId3v1FieldCount; ++i) {
        const auto field = static_cast<TId3v1Field>(i);
        const tags::TTagValue& value = record.Value(field);
        // An unchanged value does not count even if it would be marked, since the user did not
        // write it in this run.
        if (value.Changed() && Id3v1RoomOf(shape, field, value.Text).Marked()) return true;
    }
    return false;
}

}  // namespace

bool ApplyBatch(TMp3& record, const TBatchSettings& settings, const std::function<void()>& afterID3v1Saved,
                tags::TCommitQueue* commits) {
    // The repair comes before the ticked fields are set, so that a ticked value wins over the
    // repaired text of the same field.
    if (settings.FixText)
        RepairRecord(record, settings.ID3v1 == TBatchTagAction::Save, settings.ID3v2 == TBatchTagAction::Save);
    // A byte of 0 only matters where the block holds a track to clear. Number 300 gives 0: a block
    // with track 7 is written, while one without a track is not saved for this under Keep.
    const bool numberInId3v1 = settings.Id3v1Track && record.HasID3v1() &&
                               (*settings.Id3v1Track != 0 || tags::HasId3v1Track(record.ID3v1Data()));
    if (numberInId3v1) record.SetID3v1Track(settings.Id3v1Track);
    using tags::TTagAction;
    tags::TTagActions actions;
    switch (settings.ID3v1) {
        case TBatchTagAction::Save:
            for (std::size_t i = 0; i < tags::kId3v1FieldCount; ++i)
                if (settings.V1[i].Ticked) record.SetText(static_cast<TId3v1Field>(i), settings.V1[i].Text);
            actions.ID3v1 = TTagAction::Save;
            break;
        case TBatchTagAction::Remove: actions.ID3v1 = TTagAction::Remove; break;
        case TBatchTagAction::Keep:
            // Only the track byte changes: every other byte of the block is kept.
            if (numberInId3v1) actions.ID3v1 = TTagAction::Save;
            break;
    }
    switch (settings.ID3v2) {
        case TBatchTagAction::Save:
            for (std::size_t i = 0; i < kEditorId3v2Count; ++i)
                if (settings.V2[i].Ticked) record.SetText(kEditorId3v2Fields[i], settings.V2[i].Text);
            actions.ID3v2 = TTagAction::Save;
            break;
        case TBatchTagAction::Remove: actions.ID3v2 = TTagAction::Remove; break;
        case TBatchTagAction::Keep: break;
    }
    // Measured before the save, while the new values still count as changed.
    const bool marked = actions.ID3v1 == TTagAction::Save && Id3v1SaveMarked(record);
    // Picture edits belong to the ID3v2 tag, so with Remove or Keep an empty list goes in and the
    // record is given none.
    SaveWithPictureEdits(record,
                         actions.ID3v2 == TTagAction::Save ? settings.Pictures : std::vector<tags::TPictureEdit>{},
                         [&] { SaveTags(record, actions, commits); });
    // Reached only when the save did not throw. Removing the ID3v1 tag does not call it.
    if (actions.ID3v1 == TTagAction::Save && afterID3v1Saved) afterID3v1Saved();
    return marked;
}

TReport BatchCheckedRows(TTrackList& list, TMp3Cache& cache, const TRowBatchFn& settingsOf, const TProgressFn& progress,
                         tags::TCommitQueue* commits, const TStopRequest* stop) {
    // Gathered here because the report does not exist until the walk returns.
    std::vector<std::string> cut;  // files saved with an ID3v1 value that did not fit
    TReport report = ForEachCheckedRow(
        list, cache, TMessage::NothingToEdit, progress,
        [&](std::size_t row, TMp3& record) {
            // Asked for before the record is touched, so a throw from settingsOf leaves its values
            // alone.
            const TBatchSettings settings = settingsOf(row);
            if (ApplyBatch(
                    record, settings, [&] { list.SetID3v1Cells(row, record); }, commits))
                cut.push_back(record.FileName());
            list.SetID3v2Cells(row, record, settings.ID3v2 == TBatchTagAction::Remove);
        },
        commits, true, stop);
    for (const std::string& path : cut) report.AddId3v1Cut(path);
    return report;
}

TReport BatchChecked(TTrackList& list, TMp3Cache& cache, const TBatchSettingsFn& settings, const TProgressFn& progress,
                     tags::TCommitQueue* commits, const TStopRequest* stop) {
    // The automatic track numbers of the rows checked when the first row is
    // reached, made once with that row's settings (the settings are read
    // once a row, as the window's controls may change meanwhile).
    std::unordered_map<std::size_t, std::string> numbers;
    bool numbered = false;
    // rows and paths grow together, so tracks[i] is the number of rows[i]: with rows 2 and 5
    // checked, tracks[1] goes to row 5.
    const auto numberCheckedRows = [&](const TTrackNumbering& numbering) {
        std::vector<std::size_t> rows;
        std::vector<std::string> paths;
        for (std::size_t row = 0; row < list.RowCount(); ++row) {
            if (!list.IsChecked(row)) continue;
            rows.push_back(row);
            paths.push_back(list.Path(row));
        }
        const std::vector<std::string> tracks = TrackNumbers(paths, numbering);
        for (std::size_t i = 0; i < rows.size(); ++i) numbers.emplace(rows[i], tracks[i]);
    };
    return BatchCheckedRows(
        list, cache,
        [&](std::size_t row) {
            // An empty function stands for default settings, which save both tags with no field
            // ticked.
            TBatchSettings current = settings ? settings() : TBatchSettings{};
            if (!numbered) {
                numbered = true;
                if (current.Numbering) numberCheckedRows(*current.Numbering);
            }
            // A row checked after the numbers were made has no entry and keeps its own settings.
            // Numbering switched off during the run also stops the numbers from the next row on.
            if (const auto number = numbers.find(row); current.Numbering && number != numbers.end()) {
                current.Field(tags::TId3v2Field::Track2) = {true, number->second};
                current.Id3v1Track = Id3v1TrackByte(number->second);
            }
            return current;
        },
        progress, commits, stop);
}

}  // namespace varnel::core
