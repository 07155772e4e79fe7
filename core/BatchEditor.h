#pragma once

// The batch tag editor without its widgets: the ticked fields written into,
// or a whole tag removed from, the file of every checked row.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Mp3Cache.h"
#include "core/Progress.h"
#include "core/Report.h"
#include "core/TagEditor.h"
#include "core/TrackList.h"
#include "core/TrackNumbering.h"
#include "tags/CommitQueue.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

struct TBatchField {
    bool Ticked = false;  // the field is written
    std::string Text;     // the value written (empty clears the field)
    bool operator==(const TBatchField&) const = default;
};

// What the batch does with one of the two tags.
enum class TBatchTagAction {
    Save,    // the ticked fields set, then the tag saved (also with none ticked)
    Remove,  // the tag removed, the fields ignored ("删除ID3v1"/"删除ID3v2" ticked)
    Keep,    // the tag left alone (the command-line tool's tags named by no option)
};

struct TBatchSettings {
    TBatchTagAction ID3v1 = TBatchTagAction::Save;
    TBatchTagAction ID3v2 = TBatchTagAction::Save;
    // ID3v1 rows in the order of tags::TId3v1Field; ID3v2 rows in the order
    // of kEditorId3v2Fields.
    std::array<TBatchField, tags::kId3v1FieldCount> V1;
    std::array<TBatchField, kEditorId3v2Count> V2;
    // Applied, in order, when the ID3v2 tag is saved (see tags::TMp3::SetPicture).
    std::vector<tags::TPictureEdit> Pictures;
    // Before the ticked fields are set, the fields of the tags saved get
    // their repaired text (core/TextRepair: RepairRecord).
    bool FixText = false;
    // When set, each checked row's ID3v2 track is its automatic number (the
    // track row's own value is not used); read from the settings at the start.
    std::optional<TTrackNumbering> Numbering;
    // The ID3v1.1 track byte (Id3v1TrackByte) of the row's automatic number,
    // set per row by BatchChecked; 0 when the number has no byte (above
    // 255), which clears the byte a block holds, so that it never keeps an
    // older number. A file with an ID3v1 tag gets it with the tag's save, or
    // in a save of its own when the tag is kept; a file without one gets none.
    std::optional<std::uint8_t> Id3v1Track;

    TBatchField& Field(tags::TId3v1Field field) { return V1[static_cast<std::size_t>(field)]; }
    // Only for the fields of kEditorId3v2Fields; throws std::out_of_range otherwise.
    TBatchField& Field(tags::TId3v2Field field);
};
// Read anew for every file, so that changes made while the batch runs count.
using TBatchSettingsFn = std::function<TBatchSettings()>;

// The batch step for one record: the values of both tags set, then one save
// of both (SaveTags). `afterID3v1Saved` runs right after a successful save
// that wrote the ID3v1 tag (the row's cells then follow the record). Throws
// at a failure; the values set stay in the record, and the file is as it was.
// With `commits` the save may be left pending in that queue (see
// tags::TMp3Writer).
// Returns whether the ID3v1 save cut a value it wrote anew or lost a
// character of it (written "?"): the rule by which every command built on the
// batch lists a file in the report's Id3v1Cut, as the single-file page marks
// such a value (Id3v1RoomOf).
bool ApplyBatch(tags::TMp3& record, const TBatchSettings& settings, const std::function<void()>& afterID3v1Saved = {},
                tags::TCommitQueue* commits = nullptr);

// The batch command: for each checked row in list order, fetch its record,
// ApplyBatch, then refresh the row's ID3v1 cells when that tag was saved, and
// its cells that show ID3v2 values. Each file is locked from its record's
// fetch to its writes' end, so that runs of the batch in two processes of
// this program on one file take turns and neither loses its edit. Files
// rewritten in place are listed in the report's SavedInPlace.
// Reports progress 0/N first and after each checked row. Failures are
// gathered in the report; the run goes on. With no checked row the report's
// Info holds TMessage::NothingToEdit. The list is busy meanwhile. The caller
// refills the single-file editors afterwards (TTagEditorSession::Show).
// With `commits` the flush of one file overlaps with writing the next ones
// (ForEachCheckedRow says how the records wait for it); the files, records,
// rows, report and progress texts are those of the run without.
// With `stop` the run ends early when it is requested (ForEachCheckedRow).
// A file whose ID3v1 save cut a value or lost a character of it (ApplyBatch)
// is listed in the report's Id3v1Cut.
TReport BatchChecked(TTrackList& list, TMp3Cache& cache, const TBatchSettingsFn& settings, const TProgressFn& progress,
                     tags::TCommitQueue* commits = nullptr, const TStopRequest* stop = nullptr);

// The walk of BatchChecked with settings of each row's own: `settingsOf`
// gives them when the row's record is in hand; a throw refuses the row (its
// reason reported, its file not touched).
using TRowBatchFn = std::function<TBatchSettings(std::size_t row)>;
TReport BatchCheckedRows(TTrackList& list, TMp3Cache& cache, const TRowBatchFn& settingsOf, const TProgressFn& progress,
                         tags::TCommitQueue* commits = nullptr, const TStopRequest* stop = nullptr);

}  // namespace varnel::core
