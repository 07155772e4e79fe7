/*
 * Holds the loaded files as rows, keeps them sorted, filtered, checked and focused, and tells an
 * optional listener about the changes. A row enters through AddMp3, waits in Pending_, and
 * FlushPending then either merges it into the sorted order or puts it at the end. Rows_ owns the
 * rows, Index_ finds them by path through plain pointers, and Shown_ lists the row numbers that
 * pass the filter in ascending order, which the binary searches depend on. Whatever inserts,
 * removes or reorders rows must therefore also correct Shown_, the check counts and Focused_.
 * Adding, removing, clearing and sorting throw EBusy while the list is busy.
 */
#include "core/TrackList.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "core/ListFilter.h"
#include "core/Messages.h"
#include "core/ShownValue.h"

namespace varnel::core {

using tags::TId3v1Field;
using tags::TMp3;

namespace {

// The columns of the six shared values, in the order of tags::TId3v1Field.
constexpr std::array<int, tags::kId3v1FieldCount> kValueColumns = {colTitle, colArtist, colAlbum,
                                                                   colYear,  colGenre,  colComment};

// Each column is one bit of a row's 16-bit FromID3v2 mask, so a column number above 15 would be
// lost in the cast.
constexpr std::uint16_t Bit(int column) { return static_cast<std::uint16_t>(1u << column); }

}  // namespace

// Hours are not wrapped into days: 3661 gives "01:01:01" and 360000 gives "100:00:00". A negative
// length shows as zero.
std::string FormatDuration(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

// The reverse of FormatDuration, accepting exactly three groups of digits. Minutes and seconds are
// not held below 60, so "0:75:00" gives 4500. Text that does not parse gives 0, which a caller
// cannot tell from a real zero length.
std::int64_t ParseDuration(std::string_view text) {
    std::int64_t parts[3] = {0, 0, 0};
    int part = 0;
    bool digit = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            parts[part] = parts[part] * 10 + (c - '0');
            digit = true;
        } else if (c == ':' && digit && part < 2) {
            ++part;
            digit = false;
        } else {
            return 0;
        }
    }
    // Refuses too few groups ("12:30" ends with part at 1) and an empty last group ("1:02:" ends
    // with digit false).
    if (part != 2 || !digit) return 0;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

TTrackList::EBusy::EBusy() : std::logic_error(std::string(MessageEnglish(TMessage::Busy))) {}

// A depth and not a flag, so that the end of an inner scope leaves the outer one in force.
TTrackList::TBusyScope::TBusyScope(TTrackList& list) : List_(list) { ++List_.BusyDepth_; }
TTrackList::TBusyScope::~TBusyScope() { --List_.BusyDepth_; }

// Only the outermost scope chooses the place; one opened inside it has its own place ignored. Rows
// added meanwhile stay in Pending_ and reach the listener as one batch when the outermost scope
// ends.
TTrackList::TAppendScope::TAppendScope(TTrackList& list, TPlace place) : List_(list) {
    if (List_.AppendDepth_++ == 0) List_.AppendPlace_ = place;
}
TTrackList::TAppendScope::~TAppendScope() {
    if (--List_.AppendDepth_ == 0) List_.FlushPending();
}

// The returned reference points into the row, or to a static empty string for the check column,
// which has no text. A bad row throws before the column is looked at.
const std::string& TTrackList::CellText(std::size_t row, int column) const {
    const TRow& target = *Rows_.at(row);
    if (column == colSelected) {
        static const std::string kNoText;
        return kNoText;
    }
    if (column < 0 || column >= kColumnCount) throw std::out_of_range("not a column");
    return target.Cell(column);
}

// The range test comes first because it also keeps a negative or too large column out of the shift
// in Bit.
bool TTrackList::FromID3v2(std::size_t row, int column) const {
    return column >= 0 && column < kColumnCount && (Rows_.at(row)->FromID3v2 & Bit(column)) != 0;
}

bool TTrackList::FromEmptyID3v1Field(std::size_t row, int column) const {
    return FromID3v2(row, column) && Rows_.at(row)->HasID3v1;
}

// The mask is built anew, so no bit of an earlier record survives. Sort key, filter text and
// listener are left alone: for a row already in the list the caller must follow with CellsEdited
// and the notification.
void TTrackList::ShowRecordValues(TRow& row, const TMp3& record) {
    row.FromID3v2 = 0;
    row.HasID3v1 = record.HasID3v1();
    for (std::size_t i = 0; i < kValueColumns.size(); ++i) {
        const TShownValue shown = ShownValue(record, static_cast<TId3v1Field>(i));
        row.Cell(kValueColumns[i]) = shown.Text;
        if (shown.FromID3v2) row.FromID3v2 |= Bit(kValueColumns[i]);
    }
}

void TTrackList::SetGone(std::size_t row, bool gone) {
    TRow& target = *Rows_.at(row);
    if (target.Gone == gone) return;
    target.Gone = gone;
    if (Listener_) Listener_->CellsChanged(row, row, colSelected + 1, kColumnCount - 1);
}

void TTrackList::SetCellText(std::size_t row, int column, std::string text) {
    TRow& target = *Rows_.at(row);
    if (column <= colSelected || column >= kColumnCount) throw std::out_of_range("not a text column");
    std::string& cell = target.Cell(column);
    // Index_ hashes a row by its path cell, so the row has to leave the index while the old path
    // is still there; changed first, it would be looked for under the wrong hash.
    if (column == colPath && cell != text) {
        IndexRemove(&target);
        cell = std::move(text);
        Index_.insert(&target);
    } else {
        cell = std::move(text);
    }
    // A text set here no longer counts as coming from ID3v2, so a later SetID3v2Cells leaves it
    // alone unless it is empty.
    target.FromID3v2 &= static_cast<std::uint16_t>(~Bit(column));
    CellsEdited(target, column, column);
    if (Listener_) Listener_->CellsChanged(row, row, column, column);
}

void TTrackList::SetID3v1Cells(std::size_t row, const TMp3& record) {
    ShowRecordValues(*Rows_.at(row), record);
    CellsEdited(*Rows_[row], colTitle, colComment);
    if (Listener_) Listener_->CellsChanged(row, row, colTitle, colComment);
}

// Brings the row in line with a changed ID3v2 tag without overwriting ID3v1 values. With title "A"
// from ID3v1 and an empty artist, a record holding "B" and "C" leaves the title at "A" and sets
// the artist to "C", marked as ID3v2. A removed tag counts as one with empty values and no
// pictures.
void TTrackList::SetID3v2Cells(std::size_t row, const TMp3& record, bool removed) {
    TRow& target = *Rows_.at(row);
    bool changed = false;
    for (std::size_t i = 0; i < kValueColumns.size(); ++i) {
        const int column = kValueColumns[i];
        std::string& cell = target.Cell(column);
        const bool fromID3v2 = (target.FromID3v2 & Bit(column)) != 0;
        if (!fromID3v2 && !cell.empty()) continue;  // an ID3v1 value
        static const std::string kNone;
        const std::string& value = removed ? kNone : record.Text(Id3v2FieldOf(static_cast<TId3v1Field>(i)));
        if (cell == value) continue;
        cell = value;
        // An emptied cell loses its mark, but stays open to a later ID3v2 value because empty
        // cells are not skipped above.
        if (value.empty()) {
            target.FromID3v2 &= static_cast<std::uint16_t>(~Bit(column));
        } else {
            target.FromID3v2 |= Bit(column);
        }
        changed = true;
    }
    if (changed) {
        CellsEdited(target, colTitle, colComment);
        if (Listener_) Listener_->CellsChanged(row, row, colTitle, colComment);
    }
    const bool pictures = !removed && record.HasPictures();
    if (target.Pictures != pictures) {
        target.Pictures = pictures;
        if (Listener_) Listener_->CellsChanged(row, row, colCover, colCover);
    }
}

// Any value other than 1 unchecks. The counts move by the difference, +1 or -1, and ShownChecked_
// moves only when the filter shows the row.
void TTrackList::SetCheckValue(std::size_t row, int value) {
    TRow& target = *Rows_.at(row);
    const int check = value == 1 ? 1 : 0;
    if (target.Check == check) return;
    CheckedCount_ += check - target.Check;
    if (Filtered() && ShownIndexOf(row)) ShownChecked_ += check - target.Check;
    target.Check = static_cast<std::uint8_t>(check);
    if (Listener_) Listener_->ChecksChanged(row, row);
}

// Returns false for a path already in the list. Rows still waiting in Pending_ count too, since
// they are indexed at once, so a batch cannot hold the same path twice.
bool TTrackList::AddMp3(const TMp3& record) {
    RequireIdle();
    if (Contains(record.FileName())) return false;
    auto row = std::make_unique<TRow>();
    ShowRecordValues(*row, record);
    row->Pictures = record.HasPictures();
    row->Cell(colTime) = FormatDuration(record.Duration());
    row->Cell(colPath) = record.FileName();
    row->Added = NextAdded_++;
    // The path cell must be filled before this, as the hash reads it. The pointer stays good when
    // the row later passes from Pending_ to Rows_, because only its unique_ptr moves.
    Index_.insert(row.get());
    Pending_.push_back(std::move(row));
    if (AppendDepth_ == 0) FlushPending();
    return true;
}

bool TTrackList::Contains(const std::string& path) const { return Index_.find(std::string_view(path)) != Index_.end(); }

void TTrackList::Reserve(std::size_t count) {
    TRows& rows = AppendDepth_ > 0 ? Pending_ : Rows_;
    rows.reserve(rows.size() + count);
    // Room made to the count alone would make each small add after a long
    // one rehash every path.
    const std::size_t paths = Index_.size() + count;
    // With 1000 paths indexed and 10 to come, a table too small for 1010 is made ready for 2000.
    if (static_cast<float>(paths) > static_cast<float>(Index_.bucket_count()) * Index_.max_load_factor())
        Index_.reserve(std::max(paths, 2 * Index_.size()));
}

void TTrackList::RemoveFocused() {
    RequireIdle();
    if (!Focused_) return;
    const std::size_t row = *Focused_;
    if (Listener_) Listener_->RowsAboutToBeRemoved(row, row);
    // The index entry and the check count are taken back while the row still exists, since both
    // are read from it.
    IndexRemove(Rows_[row].get());
    CheckedCount_ -= Rows_[row]->Check;
    if (Filtered()) {
        // Drops the row from Shown_ if it is there and lowers the numbers behind it. With Shown_
        // {1, 4, 6}, removing row 4 gives {1, 5}; removing the hidden row 3 gives {1, 3, 5}.
        const auto at = std::lower_bound(Shown_.begin(), Shown_.end(), row);
        auto next = at;
        if (at != Shown_.end() && *at == row) {
            ShownChecked_ -= Rows_[row]->Check;
            next = Shown_.erase(at);
        }
        for (; next != Shown_.end(); ++next) --*next;
    }
    Rows_.erase(Rows_.begin() + static_cast<std::ptrdiff_t>(row));
    const std::optional<std::size_t> previous = Focused_;
    Focused_.reset();
    // The focus goes to the row that moves up into the gap, or to the new last row. Its number is
    // often the same as before though the row is another, so FocusChanged is sent without
    // comparing the two.
    if (!Rows_.empty()) Focused_ = row < Rows_.size() ? row : Rows_.size() - 1;
    if (Listener_) {
        Listener_->RowsRemoved(row, row);
        Listener_->FocusChanged(previous, Focused_);
    }
}

void TTrackList::Clear() {
    RequireIdle();
    if (Rows_.empty()) return;
    const std::size_t last = Rows_.size() - 1;
    if (Listener_) Listener_->RowsAboutToBeRemoved(0, last);
    const std::optional<std::size_t> previous = Focused_;
    Rows_.clear();
    Index_.clear();
    Insertions_.clear();
    // An empty list is in order under any sort, so the next batch can be merged in place again.
    // The sort and the filter query themselves stay set.
    InOrder_ = true;
    CheckedCount_ = 0;
    Shown_.clear();
    ShownChecked_ = 0;
    Focused_.reset();
    if (Listener_) {
        Listener_->RowsRemoved(0, last);
        if (previous) Listener_->FocusChanged(previous, Focused_);
    }
}

// Applies change, which takes the old check and returns the new one as 0 or 1. Under a filter the
// totals move by differences, because hidden rows keep their checks; without one the total is
// counted afresh.
template <class F>
void TTrackList::ChangeAllChecks(F&& change) {
    if (Rows_.empty()) return;
    if (Filtered()) {
        // The shown rows only: what the user sees is what changes.
        if (Shown_.empty()) return;
        for (const std::size_t index : Shown_) {
            TRow& row = *Rows_[index];
            const int check = change(row.Check);
            CheckedCount_ += check - row.Check;
            ShownChecked_ += check - row.Check;
            row.Check = static_cast<std::uint8_t>(check);
        }
        // The span runs from the first to the last shown row and may take in hidden rows that did
        // not change.
        if (Listener_) Listener_->ChecksChanged(Shown_.front(), Shown_.back());
        return;
    }
    CheckedCount_ = 0;
    for (const std::unique_ptr<TRow>& row : Rows_) {
        row->Check = static_cast<std::uint8_t>(change(row->Check));
        CheckedCount_ += row->Check;
    }
    if (Listener_) Listener_->ChecksChanged(0, Rows_.size() - 1);
}

void TTrackList::CheckAll() {
    ChangeAllChecks([](int) { return 1; });
}

void TTrackList::CheckCancel() {
    // Every row, the hidden ones too: after "none" no command may act on a
    // row the user cannot see.
    if (Rows_.empty()) return;
    for (const std::unique_ptr<TRow>& row : Rows_) row->Check = 0;
    CheckedCount_ = 0;
    ShownChecked_ = 0;
    if (Listener_) Listener_->ChecksChanged(0, Rows_.size() - 1);
}

void TTrackList::CheckInvert() {
    ChangeAllChecks([](int check) { return check == 0 ? 1 : 0; });
}

void TTrackList::ToggleCheck(std::size_t row) { SetCheckValue(row, CheckValue(row) == 0 ? 1 : 0); }

// A row number past the end means no focus and is not an error.
void TTrackList::SetFocusedRow(std::optional<std::size_t> row) {
    if (row && *row >= Rows_.size()) row.reset();
    if (row == Focused_) return;
    const std::optional<std::size_t> previous = Focused_;
    Focused_ = row;
    if (Listener_) Listener_->FocusChanged(previous, Focused_);
}

// Callers run this before they touch anything, so a refused call leaves the list as it was.
void TTrackList::RequireIdle() const {
    if (Busy()) throw EBusy();
}

// Must give the same hash as the overload for rows; that is what lets Contains look up a bare path
// without building a row.
std::size_t TTrackList::TPathHash::operator()(std::string_view path) const {
    return std::hash<std::string_view>{}(path);
}

std::size_t TTrackList::TPathHash::operator()(const TRow* row) const { return (*this)(row->Cell(colPath)); }

// SetCellText can give two rows the same path, so the pointer decides which entry goes. Call it
// while the row still holds the path it was indexed under.
void TTrackList::IndexRemove(const TRow* row) {
    auto [at, end] = Index_.equal_range(row);
    for (; at != end; ++at) {
        if (*at == row) {
            Index_.erase(at);
            return;
        }
    }
}

void TTrackList::FlushPending() {
    if (Pending_.empty()) return;
    // Pending_ is emptied before the listener hears of the rows, so a batch is never handed over
    // twice.
    TRows rows = std::move(Pending_);
    Pending_ = TRows();
    // The match texts are made as the rows come in, so that no keystroke in
    // the filter field waits for them; a changed row's is made again at the
    // next keystroke.
    for (const std::unique_ptr<TRow>& row : rows) Matches(*row);
    const bool sorted = Sort_.Order != TSortOrder::Added;
    // Merging relies on binary search, which works only while Rows_ is truly in order. Once a
    // batch has been appended to a sorted list, later ones are appended too, until Sort or Clear
    // sets InOrder_ again.
    if (sorted && InOrder_ && AppendPlace_ == TPlace::InOrder) {
        InsertInOrder(std::move(rows));
    } else {
        if (sorted) InOrder_ = false;
        Append(std::move(rows));
    }
}

// Needs at least one row, or last would fall below first; FlushPending returns early on an empty
// batch. The focus needs no shift, since nothing before the new rows moves.
void TTrackList::Append(TRows rows) {
    const std::size_t first = Rows_.size();
    const std::size_t last = first + rows.size() - 1;
    if (Listener_) Listener_->RowsAboutToBeInserted(first, last);
    if (Rows_.empty()) {
        Rows_ = std::move(rows);
    } else {
        Rows_.insert(Rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    if (Filtered()) {
        // New rows are unchecked.
        for (std::size_t row = first; row <= last; ++row)
            if (FilterMatches(Rows_[row]->Haystack, Query_)) Shown_.push_back(row);
    }
    if (Listener_) Listener_->RowsInserted(first, last);
}

// The key is kept with the column it was made for and reused until the sort column changes. This
// is sound only because CellsEdited remakes it when that column's text is edited.
void TTrackList::MakeKey(TRow& row) const {
    if (row.KeyColumn == Sort_.Column) return;
    row.Key = SortKeyOf(Sort_.Column, row.Cell(Sort_.Column));
    row.KeyColumn = static_cast<std::int8_t>(Sort_.Column);
}

// Each new row goes where a stable sort of the whole list would put it:
// after the rows of an equal key, the new rows among themselves in the order
// of adding.
void TTrackList::InsertInOrder(TRows rows) {
    // Only the new rows need keys here: those in Rows_ got theirs from Sort or from an earlier
    // merge.
    for (const std::unique_ptr<TRow>& row : rows) MakeKey(*row);
    const bool ascending = Sort_.Order == TSortOrder::Ascending;
    const auto before = [ascending](const std::unique_ptr<TRow>& a, const std::unique_ptr<TRow>& b) {
        // Descending swaps the operands and does not negate the result, so equal keys still
        // compare as equal and keep their order.
        return ascending ? a->Key < b->Key : b->Key < a->Key;
    };
    std::stable_sort(rows.begin(), rows.end(), before);
    std::vector<std::size_t> places(rows.size());
    // upper_bound puts a row behind those of an equal key. Keys {a, c, c, e} with new rows b and c
    // give the places 1 and 3.
    for (std::size_t i = 0; i < rows.size(); ++i)
        places[i] =
            static_cast<std::size_t>(std::upper_bound(Rows_.begin(), Rows_.end(), rows[i], before) - Rows_.begin());
    // The runs that share a place, the last first: the places found before
    // them stay true.
    std::size_t end = rows.size();
    // The places rise because the new rows are sorted. For {1, 1, 3} the single row goes in at 3
    // first, then the two at 1, each run with one pair of listener calls.
    while (end > 0) {
        std::size_t begin = end - 1;
        while (begin > 0 && places[begin - 1] == places[end - 1]) --begin;
        InsertRun(places[begin], rows.begin() + static_cast<std::ptrdiff_t>(begin),
                  rows.begin() + static_cast<std::ptrdiff_t>(end));
        end = begin;
    }
}

// Inserts neighbouring rows at one place and moves everything that refers to rows by number. With
// place 1 and two rows, a focus on row 3 becomes 5.
void TTrackList::InsertRun(std::size_t place, TRows::iterator first, TRows::iterator last) {
    const auto count = static_cast<std::size_t>(last - first);
    if (Listener_) Listener_->RowsAboutToBeInserted(place, place + count - 1);
    Rows_.insert(Rows_.begin() + static_cast<std::ptrdiff_t>(place), std::make_move_iterator(first),
                 std::make_move_iterator(last));
    Insertions_.emplace_back(place, count);
    if (Focused_ && *Focused_ >= place) *Focused_ += count;
    // The old numbers are shifted before the new ones go in, so no new row is shifted by mistake.
    // With Shown_ {0, 3}, place 1 and two rows of which only row 2 matches, {0, 5} becomes {0, 2,
    // 5}.
    if (Filtered()) {
        auto at = std::lower_bound(Shown_.begin(), Shown_.end(), place);
        for (auto next = at; next != Shown_.end(); ++next) *next += count;
        std::vector<std::size_t> shown;
        for (std::size_t row = place; row < place + count; ++row)
            if (FilterMatches(Rows_[row]->Haystack, Query_)) shown.push_back(row);
        Shown_.insert(at, shown.begin(), shown.end());
    }
    if (Listener_) Listener_->RowsInserted(place, place + count - 1);
}

// Maps row numbers from before the recorded insertions to the present ones; count is the number of
// rows there were then. For 4 rows and two rows inserted at 1, the result is {0, 3, 4, 5}. The
// insertions are replayed in the order they were made, since each place counts the rows inserted
// before it.
std::vector<std::size_t> TTrackList::RowsAfterInsertions(std::size_t count) const {
    std::vector<std::size_t> newRowOfOld(count);
    std::iota(newRowOfOld.begin(), newRowOfOld.end(), std::size_t{0});
    // The rows stay in order: each insertion moves a tail of them.
    for (const auto& [first, inserted] : Insertions_) {
        for (auto at = std::lower_bound(newRowOfOld.begin(), newRowOfOld.end(), first); at != newRowOfOld.end(); ++at)
            *at += inserted;
    }
    return newRowOfOld;
}

// Call this after the cells are written, because the new key is made from them. The row is not
// moved: the list is only marked as out of order, so that later batches are appended and not
// merged.
void TTrackList::CellsEdited(TRow& row, int firstColumn, int lastColumn) {
    const bool sortedBy = Sort_.Order != TSortOrder::Added && Sort_.Column >= firstColumn && Sort_.Column <= lastColumn;
    if (row.KeyColumn >= firstColumn && row.KeyColumn <= lastColumn) {
        // A row whose key changed may stand out of its place; one written
        // with the same values stays where it is.
        std::string key = SortKeyOf(row.KeyColumn, row.Cell(row.KeyColumn));
        if (sortedBy && key != row.Key) InOrder_ = false;
        row.Key = std::move(key);
    } else if (sortedBy) {
        InOrder_ = false;
    }
    // These four columns make up the filter text; an edit of the genre alone leaves it valid.
    // EditedSinceFilter_ makes the next SetFilter test every row again.
    for (const int column : {colTitle, colArtist, colAlbum, colPath})
        if (column >= firstColumn && column <= lastColumn) row.HaystackStale = EditedSinceFilter_ = true;
}

bool TTrackList::Matches(TRow& row) {
    if (row.HaystackStale) {
        row.Haystack = FilterHaystack(row.Cell(colTitle), row.Cell(colArtist), row.Cell(colAlbum), row.Cell(colPath));
        row.HaystackStale = false;
    }
    return FilterMatches(row.Haystack, Query_);
}

// ---------------------------------------------------------------------------
// Order

std::vector<std::size_t> TTrackList::Sort(const TListSort& sort) {
    // Returns the new number of each old row, or an empty vector when no row moved; in that case
    // the listener is not called either. A column that cannot be sorted by falls back to the order
    // of adding.
    RequireIdle();
    const bool byColumn = sort.Order != TSortOrder::Added && sort.Column > colSelected && sort.Column < kColumnCount;
    Sort_ = byColumn ? sort : TListSort{};
    InOrder_ = true;
    // The recorded places belong to the order that is now being replaced.
    Insertions_.clear();
    const std::size_t count = Rows_.size();
    // What a comparison reads, side by side, so that the sort walks no row.
    struct TEntry {
        // A view into the row's own key. It stays valid through the sort because the rows stay
        // where they are in memory.
        std::string_view Key;
        std::uint64_t Added;
        std::size_t Row;
    };
    std::vector<TEntry> order;  // order[new] is the old row
    order.reserve(count);
    for (std::size_t row = 0; row < count; ++row) {
        TRow& target = *Rows_[row];
        if (byColumn) MakeKey(target);
        order.push_back({target.Key, target.Added, row});
    }
    // Each added row has its own number, so this sort needs no stability. The sorts by key do:
    // rows of an equal key keep their present order, so sorting by album and then by artist leaves
    // each artist's albums in order.
    if (!byColumn) {
        std::sort(order.begin(), order.end(), [](const TEntry& a, const TEntry& b) { return a.Added < b.Added; });
    } else if (Sort_.Order == TSortOrder::Ascending) {
        std::stable_sort(order.begin(), order.end(), [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; });
    } else {
        std::stable_sort(order.begin(), order.end(), [](const TEntry& a, const TEntry& b) { return b.Key < a.Key; });
    }
    bool moved = false;
    for (std::size_t i = 0; i < count && !moved; ++i) moved = order[i].Row != i;
    if (!moved) return {};

    if (Listener_) Listener_->LayoutAboutToChange();
    std::vector<std::size_t> newRowOfOld(count);
    TRows sorted;
    sorted.reserve(count);
    // order goes from new to old and newRowOfOld the other way: an order of {2, 0, 1} gives {1, 2,
    // 0}.
    for (std::size_t i = 0; i < count; ++i) {
        newRowOfOld[order[i].Row] = i;
        sorted.push_back(std::move(Rows_[order[i].Row]));
    }
    Rows_ = std::move(sorted);
    if (Focused_) Focused_ = newRowOfOld[*Focused_];
    if (Filtered()) {
        // The same rows stay shown, but their new numbers may come out of sequence, so Shown_ is
        // sorted again for the binary searches.
        for (std::size_t& row : Shown_) row = newRowOfOld[row];
        std::sort(Shown_.begin(), Shown_.end());
    }
    if (Listener_) Listener_->LayoutChanged(newRowOfOld);
    return newRowOfOld;
}

// ---------------------------------------------------------------------------
// Filter

void TTrackList::SetFilter(std::string_view typed) {
    std::string query = FilterQuery(typed);
    if (query == Query_) return;
    // A query that holds the previous one can only match fewer rows, unless
    // a hidden row's values changed meanwhile.
    const bool narrower = Filtered() && !EditedSinceFilter_ && query.find(Query_) != std::string::npos;
    EditedSinceFilter_ = false;
    if (Listener_) Listener_->LayoutAboutToChange();
    Query_ = std::move(query);
    if (Filtered()) {
        Refilter(narrower);
    } else {
        Shown_.clear();
        Shown_.shrink_to_fit();
        ShownChecked_ = 0;
    }
    // The empty map means that no row changed its number, only which rows are shown.
    if (Listener_) Listener_->LayoutChanged({});
}

// Takes Shown_ as the only candidates when narrower is set, else every row. Both loops run
// upwards, so the result is sorted, and it is built apart because the first loop is still reading
// Shown_.
void TTrackList::Refilter(bool narrower) {
    std::vector<std::size_t> shown;
    ShownChecked_ = 0;
    const auto take = [&](std::size_t index) {
        if (!Matches(*Rows_[index])) return;
        shown.push_back(index);
        ShownChecked_ += Rows_[index]->Check;
    };
    if (narrower) {
        for (const std::size_t index : Shown_) take(index);
    } else {
        for (std::size_t index = 0; index < Rows_.size(); ++index) take(index);
    }
    Shown_ = std::move(shown);
}

// Gives a row's position among the shown ones. With Shown_ {1, 4, 6}, row 4 is at 1 and row 5,
// being hidden, gives nullopt.
std::optional<std::size_t> TTrackList::ShownIndexOf(std::size_t row) const {
    if (!Filtered()) {
        if (row < Rows_.size()) return row;
        return std::nullopt;
    }
    const auto at = std::lower_bound(Shown_.begin(), Shown_.end(), row);
    if (at == Shown_.end() || *at != row) return std::nullopt;
    return static_cast<std::size_t>(at - Shown_.begin());
}

// Turns a span of rows with both ends included into a half-open span of shown positions. With
// Shown_ {1, 4, 6}, rows 2 to 6 give {1, 3}, while rows 2 to 3, both hidden, give the empty span
// {1, 1}.
std::pair<std::size_t, std::size_t> TTrackList::ShownSpan(std::size_t first, std::size_t last) const {
    if (!Filtered()) return {first, std::min(last + 1, Rows_.size())};
    const auto begin = std::lower_bound(Shown_.begin(), Shown_.end(), first);
    const auto end = std::upper_bound(begin, Shown_.end(), last);
    return {static_cast<std::size_t>(begin - Shown_.begin()), static_cast<std::size_t>(end - Shown_.begin())};
}

}  // namespace varnel::core
