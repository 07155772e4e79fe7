/*
 * Works out what a batch would do before it runs, without changing the list or a file. PlanBatch
 * copies the settings, collects the checked rows and lists each ticked value beside what will be
 * stored of it; it stops early, with the reason in Info, when there is nothing to do.
 * TShownRowsOnly serves the run itself, by taking the hidden rows out of the checked ones for a
 * while.
 */
#include "core/BatchPlan.h"

#include <algorithm>

#include "core/LegacyText.h"
#include "core/Messages.h"
#include "tags/CodePage.h"
#include "tags/Id3v1Writer.h"

namespace varnel::core {

// Ticks count only under Save: a ticked field of a tag that is kept or removed writes nothing.
// Both tags on Save with no tick, picture, repair or number gives false.
bool BatchWritesAnything(const TBatchSettings& settings) {
    const auto ticked = [](const auto& fields) {
        return std::any_of(fields.begin(), fields.end(), [](const TBatchField& field) { return field.Ticked; });
    };
    const bool v1 =
        settings.ID3v1 == TBatchTagAction::Remove || (settings.ID3v1 == TBatchTagAction::Save && ticked(settings.V1));
    const bool v2 = settings.ID3v2 == TBatchTagAction::Remove ||
                    (settings.ID3v2 == TBatchTagAction::Save && (ticked(settings.V2) || !settings.Pictures.empty()));
    // The track byte is written under Keep as well, in a save of its own, so only Remove rules it
    // out.
    const bool track = settings.Id3v1Track.has_value() && settings.ID3v1 != TBatchTagAction::Remove;
    return v1 || v2 || track || settings.FixText || settings.Numbering.has_value();
}

std::vector<std::size_t> HiddenCheckedRows(const TTrackList& list) {
    std::vector<std::size_t> rows;
    if (list.HiddenCheckedCount() == 0) return rows;
    for (std::size_t row = 0; row < list.RowCount(); ++row)
        if (list.IsChecked(row) && !list.ShownIndexOf(row)) rows.push_back(row);
    return rows;
}

TBatchPlan PlanBatch(const TTrackList& list, const TBatchSettings& settings) {
    TBatchPlan plan;
    plan.Settings = settings;
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        if (!list.IsChecked(row)) continue;
        plan.Rows.push_back(row);
        if (list.Filtered() && !list.ShownIndexOf(row)) plan.HiddenRows.push_back(row);
    }
    if (plan.Rows.empty()) {
        plan.Info = Cause(TMessage::NothingToEdit);
        return plan;
    }
    // Checked after the rows are gathered, so a plan with nothing to write still names them.
    if (!BatchWritesAnything(settings)) {
        plan.Info = Cause(TMessage::NothingToWrite);
        return plan;
    }
    if (settings.ID3v1 == TBatchTagAction::Save) {
        // The numbering gives the comment's last two bytes to the track.
        const TId3v1Shape shape{tags::Id3v1WriteCodePage(tags::TId3v1Block{}, tags::CurrentLegacyEncoding()),
                                settings.Numbering.has_value()};
        // Under one code page for every file, the run writes what the plan
        // shows, so that the records and the list hold what the files hold;
        // under 自动 each file's own code page decides.
        const bool onePage = !tags::CurrentLegacyEncoding().Automatic;
        for (std::size_t i = 0; i < settings.V1.size(); ++i) {
            if (!settings.V1[i].Ticked) continue;
            const TId3v1Room room = Id3v1RoomOf(shape, static_cast<tags::TId3v1Field>(i), settings.V1[i].Text);
            plan.Values.push_back({true, i, settings.V1[i].Text, room.Kept, room.Marked()});
            // Only lost characters change the settings. A value that is merely too long is marked
            // in the plan but stays as typed, and the save cuts it.
            if (onePage && room.Lossy) plan.Settings.V1[i].Text = room.Kept;
        }
    }
    if (settings.ID3v2 == TBatchTagAction::Save) {
        for (std::size_t i = 0; i < settings.V2.size(); ++i) {
            // The numbering writes its own track into every file.
            if (!settings.V2[i].Ticked || (settings.Numbering && kEditorId3v2Fields[i] == tags::TId3v2Field::Track2))
                continue;
            plan.Values.push_back({false, i, settings.V2[i].Text, settings.V2[i].Text, false});
        }
    }
    return plan;
}

// The hidden rows are all gathered before the first one is unchecked, as the search looks at the
// checks.
TShownRowsOnly::TShownRowsOnly(TTrackList& list) : List_(list), Hidden_(HiddenCheckedRows(list)) {
    for (const std::size_t row : Hidden_) List_.SetCheckValue(row, 0);
}

// The list may have become shorter meanwhile, so row numbers past its end are skipped.
TShownRowsOnly::~TShownRowsOnly() {
    for (const std::size_t row : Hidden_)
        if (row < List_.RowCount()) List_.SetCheckValue(row, 1);
}

}  // namespace varnel::core
