/*
 * Moves tag values between a loaded record, the editors' state and the file. FocusedRowView fills
 * a state from the cached record, the two copy functions change that state alone, and UpdateRecord
 * sets the texts of the ticked boxes on the record before it saves. UpdateFocused wraps this for
 * the focused row with the busy check, the history scope and the report. TTagEditorSession sits on
 * top and remembers the row and state last shown, so Show has to load a record before Update
 * writes anything.
 */
#include "core/TagEditor.h"

#include <algorithm>
#include <stdexcept>

#include "core/CoverCommands.h"
#include "core/HistoryRecording.h"
#include "core/Id3v1Stored.h"
#include "core/ListCommands.h"
#include "core/Messages.h"
#include "core/ShownValue.h"
#include "core/ShownWords.h"
#include "core/TrackNumbering.h"
#include "tags/Mp3Writer.h"

namespace varnel::core {

using tags::TId3v1Field;
using tags::TId3v2Field;
using tags::TMp3;

namespace {

// The words of the MPEG facts, "%1" where the figure goes.
std::string Word(std::string_view word) { return ShownWord("Mp3Info", word); }

// The literals stand inside the macro so that Qt's tools can collect them for translation; the
// lookup itself happens in Word at run time, and its context must be the same "Mp3Info".
std::string YesNo(bool value) {
    return Word(value ? QT_TRANSLATE_NOOP("Mp3Info", "是") : QT_TRANSLATE_NOOP("Mp3Info", "否"));
}

// The six pairs of the copy buttons: ID3v1 field, ID3v2 field.
constexpr std::pair<TId3v1Field, TId3v2Field> kSharedFields[] = {
    {TId3v1Field::Title, TId3v2Field::Title2}, {TId3v1Field::Artist, TId3v2Field::Artist2},
    {TId3v1Field::Album, TId3v2Field::Album2}, {TId3v1Field::Year, TId3v2Field::Year2},
    {TId3v1Field::Genre, TId3v2Field::Genre2}, {TId3v1Field::Comment, TId3v2Field::Comment2},
};

}  // namespace

std::optional<std::size_t> EditorIndex(TId3v2Field field) {
    const auto it = std::find(kEditorId3v2Fields.begin(), kEditorId3v2Fields.end(), field);
    if (it == kEditorId3v2Fields.end()) return std::nullopt;
    return static_cast<std::size_t>(it - kEditorId3v2Fields.begin());
}

std::string& TTagEditorState::Text(TId3v2Field field) {
    const auto index = EditorIndex(field);
    if (!index) throw std::out_of_range("no editor shows this ID3v2 field");
    return V2[*index];
}

std::string FormatMp3Info(const TMp3& record) {
    std::string text;
    text += Filled(Word(kMp3InfoSizeLine), {std::to_string(record.FileSize())}) + "\r";
    text += Filled(Word(QT_TRANSLATE_NOOP("Mp3Info", "时长: %1 秒")), {std::to_string(record.Duration())}) + "\r";
    text += record.MpegVersion() + "  " + record.Layer() + "\r";
    text += std::to_string(record.BitRate()) + " kbit" + (record.IsVBR() ? " (VBR)" : "") + "\r";
    text += Filled(Word(QT_TRANSLATE_NOOP("Mp3Info", "%1 帧")), {std::to_string(record.Frames())}) + "\r";
    text += std::to_string(record.SampleRate()) + " Hz " + Word(record.ChannelMode()) + "\r";
    // The empty line counts as the seventh of the eleven lines.
    text += "\r";
    text += "CRC: " + YesNo(record.HasCRC()) + "\r";
    text += Filled(Word(QT_TRANSLATE_NOOP("Mp3Info", "版权: %1")), {YesNo(record.IsCopyrighted())}) + "\r";
    text += Filled(Word(QT_TRANSLATE_NOOP("Mp3Info", "原创: %1")), {YesNo(record.IsOriginal())}) + "\r";
    text += Filled(Word(QT_TRANSLATE_NOOP("Mp3Info", "重点: %1")), {Word(record.Emphasis())}) + "\r";
    return text;
}

// Pictures stay empty here, as the record is the only source used; FocusedRowView reads them from
// the file afterwards.
TTagEditorState FillTagEditors(const TMp3& record) {
    TTagEditorState state;
    state.ID3v1 = record.HasID3v1();
    for (std::size_t i = 0; i < tags::kId3v1FieldCount; ++i) state.V1[i] = record.Text(static_cast<TId3v1Field>(i));
    // 0 stands for no track byte, so the text stays empty instead of becoming "0".
    if (const std::uint8_t track = Id3v1TrackOf(record); track != 0) state.V1Track = std::to_string(track);
    state.ID3v2 = record.HasID3v2();
    for (std::size_t i = 0; i < kEditorId3v2Count; ++i) state.V2[i] = record.Text(kEditorId3v2Fields[i]);
    return state;
}

void CopyFromID3v1(TTagEditorState& state) {
    // An empty ID3v1 text is copied too and clears its ID3v2 counterpart.
    for (const auto& [v1, v2] : kSharedFields) state.Text(v2) = state.Text(v1);
    // Unlike the six texts, an empty track is not copied: a block without a track byte would
    // otherwise wipe the ID3v2 track.
    if (!state.V1Track.empty()) state.Text(TId3v2Field::Track2) = state.V1Track;
}

void CopyToID3v1(TTagEditorState& state) {
    for (const auto& [v1, v2] : kSharedFields) state.Text(v1) = state.Text(v2);
    const std::uint8_t track = Id3v1TrackByte(state.Text(TId3v2Field::Track2));
    // A track text that yields no byte empties V1Track, and a later Update then takes the block's
    // own track byte out (see Id3v1TrackToWrite).
    state.V1Track = track != 0 ? std::to_string(track) : std::string();
}

namespace {

// The track byte Update gives the block: the typed number, none (0) when the
// field was emptied of the block's own, else the block's byte kept (nullopt;
// also for a text that is no number of 1 to 255).
std::optional<std::uint8_t> Id3v1TrackToWrite(const TMp3& record, const std::string& text) {
    // With a block that holds 7, "" gives 0 and removes the byte, "9" gives 9, and "300" gives
    // nullopt and keeps 7. With a block that holds none, "" gives nullopt, as there is nothing to
    // remove.
    if (text.empty()) return Id3v1TrackOf(record) != 0 ? std::optional<std::uint8_t>(0) : std::nullopt;
    const std::uint8_t track = Id3v1TrackByte(text);
    return track != 0 ? std::optional<std::uint8_t>(track) : std::nullopt;
}

}  // namespace

void SaveTags(TMp3& record, tags::TTagActions actions, tags::TCommitQueue* commits) {
    if (commits)
        tags::TMp3Writer(record, *commits).Save(actions);
    else
        record.Save(actions);
}

void SetKeepFileTime(bool keep) { tags::SetKeepModifiedTime(keep); }

bool KeepFileTime() { return tags::KeepModifiedTime(); }

void UpdateRecord(TMp3& record, const TTagEditorState& state, const std::function<void()>& afterID3v1Saved) {
    using tags::TTagAction;
    if (state.ID3v1) {
        // The record takes what the block will hold, so that what is shown
        // afterwards is what the file holds.
        for (std::size_t i = 0; i < tags::kId3v1FieldCount; ++i) {
            const auto field = static_cast<TId3v1Field>(i);
            record.SetText(field, Id3v1StoredText(record, field, state.V1[i]));
        }
        record.SetID3v1Track(Id3v1TrackToWrite(record, state.V1Track));
    }
    if (state.ID3v2)
        for (std::size_t i = 0; i < kEditorId3v2Count; ++i) record.SetText(kEditorId3v2Fields[i], state.V2[i]);
    // An unticked box means removal, not "leave alone". Both actions travel in one value so that a
    // single save carries them out together.
    const tags::TTagActions actions{state.ID3v1 ? TTagAction::Save : TTagAction::Remove,
                                    state.ID3v2 ? TTagAction::Save : TTagAction::Remove};
    // Picture edits belong to the ID3v2 tag, so with that box unticked an empty list is passed in
    // their place. The save goes in as a callback and runs inside SaveWithPictureEdits.
    SaveWithPictureEdits(record, state.ID3v2 ? state.PictureEdits : std::vector<tags::TPictureEdit>{},
                         [&] { SaveTags(record, actions); });
    // Reached only when the save did not throw, so the callback never sees a record whose write
    // failed.
    if (state.ID3v1 && afterID3v1Saved) afterID3v1Saved();
}

TFocusView FocusedRowView(const TTrackList& list, TMp3Cache& cache) {
    TFocusView view;
    const auto row = list.FocusedRow();
    if (!row) return view;
    const std::string& path = list.Path(*row);
    try {
        const TMp3& record = cache.GetMp3(path);
        view.Info = FormatMp3Info(record);
        view.State = FillTagEditors(record);
        if (record.HasPictures()) view.State.Pictures = tags::ReadPictures(path);
        // Set last: a failure in any step above leaves Loaded false, and the session then refuses
        // to write.
        view.Loaded = true;
    } catch (const std::exception& failure) {
        view.Report.Add(path, failure);
    }
    return view;
}

TReport UpdateFocused(TTrackList& list, TMp3Cache& cache, const TTagEditorState& state) {
    TReport report;
    // A batch may have this file's rename still pending: a save now would be
    // undone by it.
    if (list.Busy()) {
        report.Info = Cause(TMessage::Busy);
        return report;
    }
    const auto row = list.FocusedRow();
    if (!row) return report;
    const std::string path = list.Path(*row);
    try {
        TMp3& record = cache.GetMp3(path);
        // The record counts its in-place rewrites; comparing the count before and after tells
        // whether this very save made one.
        const std::uint32_t inPlaceBefore = record.InPlaceRewrites();
        // Has to be created before the write and lives until the try block ends, so that the save
        // falls within its lifetime.
        const THistoryFileScope recorded(path);
        const std::optional<std::uint8_t> newTrack =
            state.ID3v1 ? Id3v1TrackToWrite(record, state.V1Track) : std::nullopt;
        // With 3 in the block, typing "5" gives true and the record is read anew below; typing
        // "3", or a text that is no track number, gives false and spares the second read.
        const bool trackChanged = newTrack && *newTrack != Id3v1TrackOf(record);
        UpdateRecord(record, state, [&] { list.SetID3v1Cells(*row, record); });
        if (record.InPlaceRewrites() > inPlaceBefore) report.AddSavedInPlace(path);
        // The record keeps the block as it was read, where its track byte
        // is found: read anew, it shows the byte just written.
        if (trackChanged) record = TMp3(path, record.LoadMode());
    } catch (const std::exception& failure) {
        report.Add(path, failure);
    }
    return report;
}

TFocusView TTagEditorSession::Show(const TTrackList& list, TMp3Cache& cache) {
    TFocusView view = FocusedRowView(list, cache);
    // Cleared before the check, so that a failed load does not leave the previous row writable.
    ShownRow_.reset();
    if (view.Loaded) ShownRow_ = list.FocusedRow();
    Untouched_ = view.State;
    Marked_ = false;
    return view;
}

bool TTagEditorSession::Changed(const TTagEditorState& state) const {
    if (!ShownRow_) return false;
    // Past this line both states have the same boxes ticked, so testing the flags of `state` alone
    // is enough below.
    if (Marked_ || state.ID3v1 != Untouched_.ID3v1 || state.ID3v2 != Untouched_.ID3v2) return true;
    return (state.ID3v1 && state.V1 != Untouched_.V1) ||
           (state.ID3v2 && (state.V2 != Untouched_.V2 || state.PictureEdits != Untouched_.PictureEdits));
}

void TTagEditorSession::MarkChanged() {
    // Without a shown row Update writes nothing, so there is no change to remember.
    if (ShownRow_) Marked_ = true;
}

TTagEditorSession::TUpdated TTagEditorSession::Update(TTrackList& list, TMp3Cache& cache,
                                                      const TTagEditorState& state) {
    TUpdated updated;
    // The focus may have moved since the editors were filled. Writing then would put one file's
    // values into another, so nothing happens until Show runs for the new row.
    if (!ShownRow_ || ShownRow_ != list.FocusedRow()) return updated;
    updated.Report = UpdateFocused(list, cache, state);
    // UpdateFocused has refused in this case: the report says so, and the untouched state must
    // stay as it was because nothing was saved.
    if (list.Busy()) return updated;
    // After a reported failure the old untouched state is kept, so the edits go on counting as
    // changes.
    if (updated.Report.Empty()) {
        Untouched_ = state;
        Marked_ = false;
    }
    const std::size_t row = *ShownRow_;
    try {
        const TMp3& record = cache.GetMp3(list.Path(row));
        list.SetID3v2Cells(row, record, !state.ID3v2);
        updated.Info = FormatMp3Info(record);
    } catch (const std::exception&) {
        // The file cannot be loaded: UpdateFocused has reported that already.
    }
    return updated;
}

}  // namespace varnel::core
