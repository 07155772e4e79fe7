#pragma once

// The single-file tag editor without its widgets: the state the editors
// show (two tag boxes and their texts) and the operations that map a record and
// that state onto each other.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Mp3Cache.h"
#include "core/Report.h"
#include "core/TrackList.h"
#include "tags/CommitQueue.h"
#include "tags/Mp3Classes.h"
#include "util/TranslateMark.h"

namespace varnel::core {

// The ID3v2 values the editors show, in the order they are filled and
// written (track first, artist web page last).
inline constexpr std::size_t kEditorId3v2Count = 22;
inline constexpr std::array<tags::TId3v2Field, kEditorId3v2Count> kEditorId3v2Fields = {
    tags::TId3v2Field::Track2,
    tags::TId3v2Field::Title2,
    tags::TId3v2Field::Artist2,
    tags::TId3v2Field::Album2,
    tags::TId3v2Field::Year2,
    tags::TId3v2Field::Genre2,
    tags::TId3v2Field::Comment2,
    tags::TId3v2Field::Original2,
    tags::TId3v2Field::OriginalLyricist2,
    tags::TId3v2Field::Lyricist2,
    tags::TId3v2Field::Band2,
    tags::TId3v2Field::Composer2,
    tags::TId3v2Field::Conductor2,
    tags::TId3v2Field::Lyric2,
    tags::TId3v2Field::Publisher2,
    tags::TId3v2Field::Encoder2,
    tags::TId3v2Field::Copyright2,
    tags::TId3v2Field::CopyrightInfo2,
    tags::TId3v2Field::CommercialInfo2,
    tags::TId3v2Field::RadioStationName2,
    tags::TId3v2Field::FileWebpage2,
    tags::TId3v2Field::ArtistWebpage2,
};
// The index of an ID3v2 field in kEditorId3v2Fields, or nullopt when no editor shows it.
std::optional<std::size_t> EditorIndex(tags::TId3v2Field field);

// The six ID3v1 values use the order of tags::TId3v1Field (title, artist,
// album, year, genre, comment).
struct TTagEditorState {
    bool ID3v1 = false;  // chkID3v1 ticked
    bool ID3v2 = false;  // chkID3v2 ticked
    std::array<std::string, tags::kId3v1FieldCount> V1;
    // The ID3v1.1 track byte as text, "" for none. Update writes a number of
    // 1 to 255; anything else keeps the block's own byte.
    std::string V1Track;
    std::array<std::string, kEditorId3v2Count> V2;
    // The cover tab: the pictures it shows (the file's as read when the
    // editors were filled, with the changes made since applied) and those
    // changes, which Update saves with the ID3v2 tag.
    std::vector<tags::TPicture> Pictures;
    std::vector<tags::TPictureEdit> PictureEdits;

    std::string& Text(tags::TId3v1Field field) { return V1[static_cast<std::size_t>(field)]; }
    // Only for the fields of kEditorId3v2Fields; throws std::out_of_range otherwise.
    std::string& Text(tags::TId3v2Field field);
    bool operator==(const TTagEditorState&) const = default;
};

// The first line of the MPEG information text, "%1" the size in bytes.
inline constexpr const char* kMp3InfoSizeLine = QT_TRANSLATE_NOOP("Mp3Info", "文件大小: %1 字节");
// The MPEG information text: eleven lines, each ended by "\r", its words in
// the window's language (core/ShownWords.h).
std::string FormatMp3Info(const tags::TMp3& record);

// The state the editors show for a record: a box is ticked when the file has
// that tag.
TTagEditorState FillTagEditors(const tags::TMp3& record);

// Copy from / to ID3v1: title, artist, album, year, genre and comment, whole
// and unchanged, and the track (from ID3v1 only when the block holds one, to
// ID3v1 its number); the boxes and the other ID3v2 texts stay.
void CopyFromID3v1(TTagEditorState& state);
void CopyToID3v1(TTagEditorState& state);

// The one save of a record's tags that every command makes: both tags in one
// write (tags::TMp3::Save), left to `commits` when given (see
// tags::TMp3Writer). Throws at a failure; the file is then as it was.
void SaveTags(tags::TMp3& record, tags::TTagActions actions, tags::TCommitQueue* commits = nullptr);

// Whether every save puts the file's modification time back as it was (off
// until set; the window's 保存时保留文件修改时间, varnel-cli --keep-time).
void SetKeepFileTime(bool keep);
bool KeepFileTime();

// Writes the state into the record and the file in one save: with the ID3v1
// box, the six setters and the tag saved, else removed; with the ID3v2 box,
// the 22 setters, the picture edits and the tag saved, else removed.
// `afterID3v1Saved` runs right after a successful save that wrote the ID3v1
// tag (the row's cells then follow the record). Throws at a failure; the
// values set stay in the record, and the file is as it was.
void UpdateRecord(tags::TMp3& record, const TTagEditorState& state, const std::function<void()>& afterID3v1Saved = {});

// What the page shows after the focused row changed, after Reset and at the
// end of a batch.
struct TFocusView {
    // The information text; "" when there is no record to show.
    std::string Info;
    // The editors' state; that of an empty record (both boxes unticked) when
    // no row is focused or its file could not be loaded. Its pictures are
    // read from the file here, only when the load found some.
    TTagEditorState State;
    // The editors show the focused row's record: only then may Update write.
    bool Loaded = false;
    TReport Report;  // a load failure
};
// The focused row's record as the cache holds it (loaded afresh when another
// program changed the file).
TFocusView FocusedRowView(const TTrackList& list, TMp3Cache& cache);

// Update: UpdateRecord on the focused row's record; on a saved ID3v1 tag the
// row's six ID3v1 cells are refreshed. Nothing without a focused row. A load
// or write failure is reported. Refused (Info TMessage::Busy, nothing written)
// while the list is busy.
TReport UpdateFocused(TTrackList& list, TMp3Cache& cache, const TTagEditorState& state);

// The single-file page's session with the focused row: whether its editors
// hold the values of the focused row's file. After a failed load they show an empty record, and Update
// writes nothing until a load succeeds, so that the values of one file are
// never written into another.
class TTagEditorSession {
public:
    struct TUpdated {
        TReport Report;
        // The information text after the write (the file's size may have
        // changed); nullopt when Update did nothing or the file cannot be
        // loaded.
        std::optional<std::string> Info;
    };

    // After the focused row changed, Reset and the end of a batch.
    TFocusView Show(const TTrackList& list, TMp3Cache& cache);
    // Update: UpdateFocused when the page shows the focused row's record;
    // afterwards the row's cells that show ID3v2 values follow the record.
    // A successful one makes `state` the page's untouched state.
    TUpdated Update(TTrackList& list, TMp3Cache& cache, const TTagEditorState& state);
    bool Loaded() const { return ShownRow_.has_value(); }
    // The row whose record the editors were filled from.
    std::optional<std::size_t> ShownRow() const { return ShownRow_; }

    // Whether Update with `state` would write something else than what the
    // editors were filled with (or last saved): a box ticked differently, or
    // a text or the picture edits of a ticked box that differ. A text typed and typed back to
    // what it was is no change, nor is a text behind an unticked box (Update
    // writes neither). Never while the page shows no record, as Update then
    // writes nothing.
    bool Changed(const TTagEditorState& state) const;
    // An edit the state does not hold (a picture, say) counts as a change
    // until the next Show or successful Update.
    void MarkChanged();

    // The rows were reordered (TTrackList::Sort): the row the editors were
    // filled from is followed to its new place.
    void RowsMoved(std::span<const std::size_t> newRowOfOld) {
        if (ShownRow_ && *ShownRow_ < newRowOfOld.size()) ShownRow_ = newRowOfOld[*ShownRow_];
    }

private:
    std::optional<std::size_t> ShownRow_;  // the row whose record the editors were filled from
    TTagEditorState Untouched_;            // the state the editors were filled with or saved
    bool Marked_ = false;
};

}  // namespace varnel::core
