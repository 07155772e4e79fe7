#include "core/TrackList.h"

#include <cstdio>

#include "core/Messages.h"
#include "core/ShownValue.h"

namespace varnel::core {

using tags::TId3v1Field;
using tags::TMp3;

namespace {

// The columns of the six shared values, in the order of tags::TId3v1Field.
constexpr std::array<int, tags::kId3v1FieldCount> kValueColumns = {colTitle, colArtist, colAlbum,
                                                                   colYear,  colGenre,  colComment};

constexpr std::uint16_t Bit(int column) { return static_cast<std::uint16_t>(1u << column); }

}  // namespace

std::string FormatDuration(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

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
    if (part != 2 || !digit) return 0;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

TTrackList::EBusy::EBusy() : std::logic_error(std::string(MessageEnglish(TMessage::Busy))) {}

TTrackList::TBusyScope::TBusyScope(TTrackList& list) : List_(list) { ++List_.BusyDepth_; }
TTrackList::TBusyScope::~TBusyScope() { --List_.BusyDepth_; }

TTrackList::TAppendScope::TAppendScope(TTrackList& list) : List_(list) { ++List_.AppendDepth_; }
TTrackList::TAppendScope::~TAppendScope() {
    if (--List_.AppendDepth_ == 0) List_.FlushPending();
}

const std::string& TTrackList::CellText(std::size_t row, int column) const {
    return Rows_.at(row).Cells.at(static_cast<std::size_t>(column));
}

bool TTrackList::FromID3v2(std::size_t row, int column) const {
    return column >= 0 && column < kColumnCount && (Rows_.at(row).FromID3v2 & Bit(column)) != 0;
}

void TTrackList::ShowRecordValues(TRow& row, const TMp3& record) {
    row.FromID3v2 = 0;
    for (std::size_t i = 0; i < kValueColumns.size(); ++i) {
        const TShownValue shown = ShownValue(record, static_cast<TId3v1Field>(i));
        row.Cells[static_cast<std::size_t>(kValueColumns[i])] = shown.Text;
        if (shown.FromID3v2) row.FromID3v2 |= Bit(kValueColumns[i]);
    }
}

void TTrackList::SetCellText(std::size_t row, int column, std::string text) {
    TRow& target = Rows_.at(row);
    if (column <= colSelected || column >= kColumnCount) throw std::out_of_range("not a text column");
    std::string& cell = target.Cells[static_cast<std::size_t>(column)];
    if (column == colPath) {
        IndexRemove(cell);
        IndexAdd(text);
    }
    cell = std::move(text);
    target.FromID3v2 &= static_cast<std::uint16_t>(~Bit(column));
    if (Listener_) Listener_->CellsChanged(row, row, column, column);
}

void TTrackList::SetID3v1Cells(std::size_t row, const TMp3& record) {
    ShowRecordValues(Rows_.at(row), record);
    if (Listener_) Listener_->CellsChanged(row, row, colTitle, colComment);
}

void TTrackList::SetID3v2Cells(std::size_t row, const TMp3& record, bool removed) {
    TRow& target = Rows_.at(row);
    bool changed = false;
    for (std::size_t i = 0; i < kValueColumns.size(); ++i) {
        const int column = kValueColumns[i];
        std::string& cell = target.Cells[static_cast<std::size_t>(column)];
        const bool fromID3v2 = (target.FromID3v2 & Bit(column)) != 0;
        if (!fromID3v2 && !cell.empty()) continue;  // an ID3v1 value
        static const std::string kNone;
        const std::string& value = removed ? kNone : record.Text(Id3v2FieldOf(static_cast<TId3v1Field>(i)));
        if (cell == value) continue;
        cell = value;
        if (value.empty()) {
            target.FromID3v2 &= static_cast<std::uint16_t>(~Bit(column));
        } else {
            target.FromID3v2 |= Bit(column);
        }
        changed = true;
    }
    if (changed && Listener_) Listener_->CellsChanged(row, row, colTitle, colComment);
    const bool pictures = !removed && record.HasPictures();
    if (target.Pictures != pictures) {
        target.Pictures = pictures;
        if (Listener_) Listener_->CellsChanged(row, row, colCover, colCover);
    }
}

void TTrackList::SetCheckValue(std::size_t row, int value) {
    TRow& target = Rows_.at(row);
    const int check = value == 1 ? 1 : 0;
    if (target.Check == check) return;
    CheckedCount_ += check - target.Check;
    target.Check = check;
    if (Listener_) Listener_->ChecksChanged(row, row);
}

bool TTrackList::AddMp3(const TMp3& record) {
    RequireIdle();
    if (Contains(record.FileName())) return false;
    TRow row;
    ShowRecordValues(row, record);
    row.Pictures = record.HasPictures();
    row.Cells[colTime] = FormatDuration(record.Duration());
    row.Cells[colPath] = record.FileName();
    IndexAdd(record.FileName());
    Pending_.push_back(std::move(row));
    if (AppendDepth_ == 0) FlushPending();
    return true;
}

bool TTrackList::Contains(const std::string& path) const { return Index_.contains(path); }

void TTrackList::RemoveFocused() {
    RequireIdle();
    if (!Focused_) return;
    const std::size_t row = *Focused_;
    if (Listener_) Listener_->RowsAboutToBeRemoved(row, row);
    IndexRemove(Rows_[row].Cells[colPath]);
    CheckedCount_ -= Rows_[row].Check;
    Rows_.erase(Rows_.begin() + static_cast<std::ptrdiff_t>(row));
    const std::optional<std::size_t> previous = Focused_;
    Focused_.reset();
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
    CheckedCount_ = 0;
    Focused_.reset();
    if (Listener_) {
        Listener_->RowsRemoved(0, last);
        if (previous) Listener_->FocusChanged(previous, Focused_);
    }
}

template <class F>
void TTrackList::ChangeAllChecks(F&& change) {
    if (Rows_.empty()) return;
    CheckedCount_ = 0;
    for (TRow& row : Rows_) {
        row.Check = change(row.Check);
        CheckedCount_ += row.Check;
    }
    if (Listener_) Listener_->ChecksChanged(0, Rows_.size() - 1);
}

void TTrackList::CheckAll() {
    ChangeAllChecks([](int) { return 1; });
}

void TTrackList::CheckCancel() {
    ChangeAllChecks([](int) { return 0; });
}

void TTrackList::CheckInvert() {
    ChangeAllChecks([](int check) { return check == 0 ? 1 : 0; });
}

void TTrackList::ToggleCheck(std::size_t row) { SetCheckValue(row, CheckValue(row) == 0 ? 1 : 0); }

bool TTrackList::MouseDown(bool leftButton, int x, int checkColumnWidth, std::optional<std::size_t> rowAt) {
    if (!leftButton || x > checkColumnWidth || !rowAt || *rowAt >= Rows_.size()) return false;
    ToggleCheck(*rowAt);
    return true;
}

void TTrackList::SetFocusedRow(std::optional<std::size_t> row) {
    if (row && *row >= Rows_.size()) row.reset();
    if (row == Focused_) return;
    const std::optional<std::size_t> previous = Focused_;
    Focused_ = row;
    if (Listener_) Listener_->FocusChanged(previous, Focused_);
}

void TTrackList::RequireIdle() const {
    if (Busy()) throw EBusy();
}

void TTrackList::IndexAdd(const std::string& path) { ++Index_[path]; }

void TTrackList::IndexRemove(const std::string& path) {
    const auto it = Index_.find(path);
    if (it != Index_.end() && --it->second == 0) Index_.erase(it);
}

void TTrackList::FlushPending() {
    if (Pending_.empty()) return;
    const std::size_t first = Rows_.size();
    const std::size_t last = first + Pending_.size() - 1;
    if (Listener_) Listener_->RowsAboutToBeInserted(first, last);
    if (Rows_.empty()) {
        Rows_ = std::move(Pending_);
    } else {
        Rows_.insert(Rows_.end(), std::make_move_iterator(Pending_.begin()), std::make_move_iterator(Pending_.end()));
    }
    Pending_.clear();
    if (Listener_) Listener_->RowsInserted(first, last);
}

}  // namespace varnel::core
