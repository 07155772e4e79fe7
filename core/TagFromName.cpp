/*
 * Turns file names into tag values. ParseName reads a path by the mask, TagFromNameBatch makes
 * batch settings of the values found, and BatchCheckedRows applies them row by row. The preview
 * calls the same ParseName on the checked rows but stops before any settings are made.
 */
#include "core/TagFromName.h"

#include <algorithm>

#include "core/Messages.h"
#include "core/ShownValue.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

using tags::TId3v1Field;

namespace {

// The ID3v1 fields of %1 ... %6, in the order of kNameCodes.
constexpr TId3v1Field kV1Fields[] = {TId3v1Field::Artist, TId3v1Field::Title,   TId3v1Field::Album,
                                     TId3v1Field::Year,   TId3v1Field::Comment, TId3v1Field::Genre};

bool IsGenreName(std::string_view name) {
    return std::find(tags::GenreNames.begin(), tags::GenreNames.end(), name) != tags::GenreNames.end();
}

}  // namespace

TBatchSettings TagFromNameBatch(const TNameValues& values, bool id3v1, bool id3v2) {
    TBatchSettings batch;
    // The loop below ticks fields of both tags whatever was chosen; this action is what sets the
    // tags apart.
    batch.ID3v1 = id3v1 ? TBatchTagAction::Save : TBatchTagAction::Keep;
    batch.ID3v2 = id3v2 ? TBatchTagAction::Save : TBatchTagAction::Keep;
    for (std::size_t i = 0; i < std::size(kV1Fields); ++i) {
        // Index i must mean the same code in both arrays: "A - B" read by "%1 - %2" gives Artist
        // "A" at 0 and Title "B" at 1.
        const std::optional<std::string>& value = values.Values[i];
        if (!value) continue;
        const TId3v1Field field = kV1Fields[i];
        // ID3v1 stores a genre as an index into GenreNames, so a name outside that table has no
        // byte. The comparison is exact, letter case included; ID3v2 takes the text either way.
        if (field != TId3v1Field::Genre || IsGenreName(*value)) batch.Field(field) = {true, *value};
        batch.Field(Id3v2FieldOf(field)) = {true, *value};
    }
    if (const std::optional<std::string>& track = values.Of('7'))
        batch.Field(tags::TId3v2Field::Track2) = {true, *track};
    return batch;
}

std::vector<TNamePreviewRow> PreviewTagsFromNames(const TTrackList& list, std::string_view mask) {
    std::vector<TNamePreviewRow> rows;
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        if (!list.IsChecked(row)) continue;
        std::optional<TNameValues> values;
        try {
            values = ParseName(mask, list.Path(row));
        } catch (const std::exception&) {
            // Shown as a name that gives nothing; the command reports why.
        }
        rows.push_back({row, list.Path(row), std::move(values)});
    }
    return rows;
}

TReport TagsFromNamesChecked(TTrackList& list, TMp3Cache& cache, const TTagFromNameSettings& settings,
                             const TProgressFn& progress, tags::TCommitQueue* commits, const TStopRequest* stop) {
    return BatchCheckedRows(
        list, cache,
        [&](std::size_t row) {
            const std::optional<TNameValues> values = ParseName(settings.Mask, list.Path(row));
            // Thrown before the row has any settings, so there is nothing to write for it.
            if (!values) throw Failure("", Cause(TMessage::NameDoesNotMatch));
            return TagFromNameBatch(*values, settings.ID3v1, settings.ID3v2);
        },
        progress, commits, stop);
}

}  // namespace varnel::core
