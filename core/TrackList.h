#pragma once

// The rows of the track list: one row per MP3 file of the work set, in the
// order they were added or sorted into (ListOrder.h). A row holds a check
// value and display texts only; its path text is its key into the record
// cache. Every command walks the rows in this order.
//
// A filter (ListFilter.h) shows a part of the rows: the shown rows are
// numbered 0..ShownCount()-1 in list order. Check all and invert act on the
// shown rows only, check none on every row; the long commands walk all
// checked rows, hidden ones included (the window asks about those first).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/ListOrder.h"
#include "core/TrackListListener.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

enum TColumn : int {
    colSelected = 0,  // check value 1 or 0; no text
    colTitle,
    colArtist,
    colTime,  // "hh:mm:ss"
    colPath,
    colAlbum,
    colYear,
    colGenre,
    colComment,
};
inline constexpr int kColumnCount = 9;
// Not a text cell: whether the file's tag holds pictures, for the list's
// optional column that stands after the others.
inline constexpr int colCover = kColumnCount;

// Whole seconds as "hh:mm:ss"; hours go past 23 (90000 gives "25:00:00").
// A negative duration shows as 00:00:00.
std::string FormatDuration(std::int64_t seconds);
// The inverse of FormatDuration for a cell text; 0 when it is not of that form.
std::int64_t ParseDuration(std::string_view text);

class TTrackList {
public:
    // Thrown by the commands that add or remove rows while a batch or a
    // rename runs (see TBusyScope); check marks and cell texts may change.
    class EBusy : public std::logic_error {
    public:
        EBusy();
    };

    // Marks the list busy for its lifetime (nestable). The long commands
    // hold one while they walk the rows.
    class TBusyScope {
    public:
        explicit TBusyScope(TTrackList& list);
        ~TBusyScope();
        TBusyScope(const TBusyScope&) = delete;
        TBusyScope& operator=(const TBusyScope&) = delete;

    private:
        TTrackList& List_;
    };

    // Where the rows of an append scope go when it ends.
    enum class TPlace {
        InOrder,  // at their places in a sorted list, else at the end
        End,      // at the end; a sorted list is then out of order (InOrder)
    };

    // Groups the rows appended during its lifetime into as few insertion
    // notifications as their places allow (one at the end of an unsorted
    // list), sent when it ends. Until then the new rows are not yet visible
    // through RowCount() and the cell accessors, but they count for the
    // duplicate test. The outermost scope's place counts.
    class TAppendScope {
    public:
        explicit TAppendScope(TTrackList& list, TPlace place = TPlace::InOrder);
        ~TAppendScope();
        TAppendScope(const TAppendScope&) = delete;
        TAppendScope& operator=(const TAppendScope&) = delete;

    private:
        TTrackList& List_;
    };

    TTrackList() = default;
    TTrackList(const TTrackList&) = delete;
    TTrackList& operator=(const TTrackList&) = delete;

    // Not owned; nullptr for none. One listener at a time.
    void SetListener(TTrackListListener* listener) { Listener_ = listener; }

    std::size_t RowCount() const { return Rows_.size(); }
    // 1 (checked) or 0.
    int CheckValue(std::size_t row) const { return Rows_.at(row)->Check; }
    bool IsChecked(std::size_t row) const { return CheckValue(row) == 1; }
    // The text of a cell; "" for colSelected.
    const std::string& CellText(std::size_t row, int column) const;
    // True when the cell of one of the six shared values shows the ID3v2
    // value because the ID3v1 value was empty (core::ShownValue).
    bool FromID3v2(std::size_t row, int column) const;
    // FromID3v2, and the file has an ID3v1 tag whose field is empty (not
    // only no ID3v1 tag at all): the list shows such a cell dimmed.
    bool FromEmptyID3v1Field(std::size_t row, int column) const;
    const std::string& Path(std::size_t row) const { return CellText(row, colPath); }

    // Changing colPath moves the row's key; colSelected is not a text cell.
    void SetCellText(std::size_t row, int column, std::string text);
    // Writes the record's six shown values (ID3v1, or ID3v2 where the ID3v1
    // value is empty) into colTitle, colArtist, colAlbum, colYear, colGenre
    // and colComment (one notification).
    void SetID3v1Cells(std::size_t row, const tags::TMp3& record);
    // After the record's ID3v2 tag was written or `removed`: of those six
    // cells, the ones that hold no ID3v1 value take the record's ID3v2 values
    // (none for a removed tag, whose texts stay in the record, and whose
    // HasID3v2 may wait for a queued write). Cells with an ID3v1 value stay.
    // One notification, none when nothing changed.
    void SetID3v2Cells(std::size_t row, const tags::TMp3& record, bool removed);
    void SetCheckValue(std::size_t row, int value);
    // The row's file was found missing when its record was read again: the
    // list shows the row marked until a read finds the file back.
    bool Gone(std::size_t row) const { return Rows_.at(row)->Gone; }
    void SetGone(std::size_t row, bool gone);
    // Whether the record's tag held pictures when it was loaded or last
    // saved (TMp3::HasPictures; no read of its own). Follows the record in
    // AddMp3 and SetID3v2Cells, which reports a change as a change of
    // colCover.
    bool HasPictures(std::size_t row) const { return Rows_.at(row)->Pictures; }

    // Adds a row for the record unless a row with exactly its FileName is
    // listed (a hash lookup): in a sorted list at its place (after the rows
    // of an equal key), else at the end. Returns true when a row was added.
    // Throws EBusy.
    bool AddMp3(const tags::TMp3& record);
    // Makes room for `count` more rows, so that a long add moves no row twice.
    void Reserve(std::size_t count);
    bool Contains(const std::string& path) const;

    // Remove the focused row (nothing without one); the row that takes its
    // place, else the new last row, becomes focused. Throws EBusy.
    void RemoveFocused();
    // Remove all rows; no row stays focused. Throws EBusy.
    void Clear();

    void CheckAll();
    void CheckCancel();
    void CheckInvert();
    // Inverts one row's check value, as Invert does for every row (the
    // view decides which press or key asks for it). Throws std::out_of_range
    // for a row the list does not have.
    void ToggleCheck(std::size_t row);

    // Rows whose check value is 1.
    int CheckedCount() const { return CheckedCount_; }

    std::optional<std::size_t> FocusedRow() const { return Focused_; }
    void SetFocusedRow(std::optional<std::size_t> row);

    bool Busy() const { return BusyDepth_ > 0; }

    // --- order -------------------------------------------------------------
    // Reorders the rows (stable: rows of equal keys keep their order), or
    // puts them back in the order of adding. The focused row stays focused.
    // Rows added later are inserted at their places, but a cell changed
    // later leaves its row where it is until the next sort. Returns where
    // each row went (newRowOfOld; empty when none moved). Throws EBusy: a
    // running batch or rename walks the rows by number.
    std::vector<std::size_t> Sort(const TListSort& sort);
    const TListSort& SortState() const { return Sort_; }
    // Whether the rows stand in the order of SortState(): false after rows
    // were appended to a sorted list (TPlace::End) or a cell of its column
    // changed, until the next Sort.
    bool InOrder() const { return InOrder_; }
    // Where each of the first `count` rows that stood before the rows
    // inserted since the last ForgetInsertions stands now (newRowOfOld, as
    // Sort gives it): inserted rows push the rows after them down.
    std::vector<std::size_t> RowsAfterInsertions(std::size_t count) const;
    void ForgetInsertions() { Insertions_.clear(); }

    // --- filter --------------------------------------------------------------
    // Shows the rows whose title, artist, album or path hold `typed` (case
    // folded, or as pinyin); "" shows every row. Allowed while busy.
    void SetFilter(std::string_view typed);
    bool Filtered() const { return !Query_.empty(); }
    std::size_t ShownCount() const { return Filtered() ? Shown_.size() : Rows_.size(); }
    // The list row of shown row `index`.
    std::size_t ShownRow(std::size_t index) const { return Filtered() ? Shown_.at(index) : index; }
    // The shown index of list row `row`, none when the filter hides it.
    std::optional<std::size_t> ShownIndexOf(std::size_t row) const;
    // The shown indexes [first, end) of the list rows first..last.
    std::pair<std::size_t, std::size_t> ShownSpan(std::size_t first, std::size_t last) const;
    // Checked rows the filter hides.
    int HiddenCheckedCount() const { return Filtered() ? CheckedCount_ - ShownChecked_ : 0; }

private:
    // Each row on the heap, so that a sort or an insertion moves pointers.
    struct TRow {
        std::uint64_t Added = 0;      // its place in the order of adding
        std::uint16_t FromID3v2 = 0;  // one bit per column
        std::int8_t KeyColumn = -1;   // the column Key belongs to; -1 for none
        std::uint8_t Check = 0;
        bool HasID3v1 = false;
        bool Pictures = false;
        bool Gone = false;
        bool HaystackStale = true;  // Haystack no longer holds the row's values
        // The text cells colTitle ... colComment (colSelected holds none).
        std::array<std::string, kColumnCount - 1> Texts;
        std::string Haystack;  // ListFilter's text of the row
        std::string Key;       // SortKeyOf(KeyColumn, ...)
        std::string& Cell(int column) { return Texts[static_cast<std::size_t>(column - 1)]; }
        const std::string& Cell(int column) const { return Texts[static_cast<std::size_t>(column - 1)]; }
    };
    using TRows = std::vector<std::unique_ptr<TRow>>;
    void CellsEdited(TRow& row, int firstColumn, int lastColumn);
    bool Matches(TRow& row);
    void Refilter(bool narrower);
    static void ShowRecordValues(TRow& row, const tags::TMp3& record);
    void RequireIdle() const;
    // The rows by their path cell, which the index reads in place: a row's
    // entry is taken out while that cell changes.
    struct TPathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const;
        std::size_t operator()(const TRow* row) const;
    };
    struct TPathEqual {
        using is_transparent = void;
        static std::string_view PathOf(std::string_view path) { return path; }
        static std::string_view PathOf(const TRow* row) { return row->Cell(colPath); }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return PathOf(a) == PathOf(b);
        }
    };
    void IndexRemove(const TRow* row);
    void FlushPending();
    void Append(TRows rows);
    void InsertInOrder(TRows rows);
    void InsertRun(std::size_t place, TRows::iterator first, TRows::iterator last);
    void MakeKey(TRow& row) const;
    template <class F>
    void ChangeAllChecks(F&& change);

    TRows Rows_;
    TRows Pending_;  // appended inside a TAppendScope, not yet visible
    std::unordered_multiset<const TRow*, TPathHash, TPathEqual> Index_;
    std::optional<std::size_t> Focused_;
    int CheckedCount_ = 0;
    int ShownChecked_ = 0;            // checked among Shown_, while filtered
    std::vector<std::size_t> Shown_;  // the shown rows in list order, while filtered
    std::string Query_;               // FilterQuery of the typed text
    bool EditedSinceFilter_ = false;  // a row's match text went stale since Shown_ was made
    TListSort Sort_;
    bool InOrder_ = true;
    // The insertions since ForgetInsertions: (first row, count), in turn.
    std::vector<std::pair<std::size_t, std::size_t>> Insertions_;
    std::uint64_t NextAdded_ = 0;
    int BusyDepth_ = 0;
    int AppendDepth_ = 0;
    TPlace AppendPlace_ = TPlace::InOrder;
    TTrackListListener* Listener_ = nullptr;
};

}  // namespace varnel::core
