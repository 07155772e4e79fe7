/*
 * Presents the core track list to a Qt view as a flat table, keeping no copy of the rows: cell
 * texts, check values and picture marks are read from the list whenever the view asks. Changes
 * come the other way, as listener calls from the list, which are turned into the model signals Qt
 * expects. Insertions and removals arrive as pairs of calls, one before and one after the change,
 * and each pair must be completed. The only row state kept here is which row carries the edited
 * mark.
 */
#include "ui/Mp3ListModel.h"

#include "util/gui/ConfigManagerClasses.h"

#include <QIcon>

#include <array>

namespace varnel::ui {
namespace {

struct TColumnInfo {
    const char* Name;     // the name its width is stored under
    const char* Caption;  // the header text
};

// headerData indexes this table by section, so the entries must stand in the order of core's
// column numbers. The cover column is answered before the lookup and has no entry.
constexpr std::array<TColumnInfo, core::kColumnCount> kColumns = {{
    {"colSelected", ""},
    {"colTitle", "歌名"},
    {"colArtist", "歌手"},
    {"colTime", "时长"},
    {"colPath", "文件路径"},
    {"colAlbum", "专辑"},
    {"colYear", "年代"},
    {"colGenre", "流派"},
    {"colComment", "备注"},
}};

int ToInt(std::size_t value) { return static_cast<int>(value); }

}  // namespace

// The list is held by reference and the destructor still calls it, so it must outlive the model.
TMp3ListModel::TMp3ListModel(core::TTrackList& list, QObject* parent) : QAbstractTableModel(parent), List_(list) {
    List_.SetListener(this);
}

TMp3ListModel::~TMp3ListModel() { List_.SetListener(nullptr); }

// A valid parent is a cell, and cells have no children, hence zero rows below it.
int TMp3ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ToInt(List_.RowCount()); }

int TMp3ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : core::colCover + 1; }

QVariant TMp3ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const int column = index.column();
    if (column == core::colCover) return CoverData(row, role);
    if (column == core::colSelected) {
        if (role == Qt::CheckStateRole) return List_.IsChecked(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(List_.CellText(row, column));
        case kFromID3v2Role: return List_.FromID3v2(row, column);
        case Qt::DecorationRole:
            // An empty EditedRow_ equals no row number, so without a mark no title gets the icon.
            if (column == core::colTitle && EditedRow_ == row) {
                static const QIcon edited(QStringLiteral(":/icons/edited.svg"));
                return edited;
            }
            return {};
        case Qt::ToolTipRole:
            if (List_.FromID3v2(row, column)) return QStringLiteral("ID3v2");
            return {};
        default: return {};
    }
}

QVariant TMp3ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section == core::colCover) return CoverHeaderData(role);
    if (orientation != Qt::Horizontal || section < 0 || section >= core::kColumnCount) return {};
    const TColumnInfo& info = kColumns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return QString::fromUtf8(info.Caption);
    if (role == util::kColumnNameRole) return QString::fromLatin1(info.Name);
    return {};
}

QVariant TMp3ListModel::CoverData(std::size_t row, int role) const {
    if (!List_.HasPictures(row)) return {};
    switch (role) {
        case Qt::DisplayRole: return QStringLiteral("\u25A0");  // a small square
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
        case Qt::ToolTipRole: return QStringLiteral("有封面图片");
        default: return {};
    }
}

QVariant TMp3ListModel::CoverHeaderData(int role) const {
    // No name: its width is not among the stored ones.
    if (role == Qt::DisplayRole) return QStringLiteral("封面");
    return {};
}

Qt::ItemFlags TMp3ListModel::flags(const QModelIndex& index) const {
    // Neither editable in place nor checkable by the view's own rules: the
    // check value changes only through the list's commands and mouse rule.
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TMp3ListModel::SetEditedRow(std::optional<std::size_t> row) {
    if (row == EditedRow_) return;
    const std::optional<std::size_t> previous = EditedRow_;
    EditedRow_ = row;
    // Both the row losing the mark and the one gaining it need repainting: moving it from 2 to 5
    // signals 2, then 5. An empty side is skipped, as is a row past the end of the list.
    for (const std::optional<std::size_t>& changed : {previous, row}) {
        if (changed && *changed < List_.RowCount()) {
            const QModelIndex cell = index(ToInt(*changed), core::colTitle);
            emit dataChanged(cell, cell, {Qt::DecorationRole});
        }
    }
}

void TMp3ListModel::RowsAboutToBeInserted(std::size_t first, std::size_t last) {
    // Notifying_ stays raised until RowsInserted lowers it, so it spans the whole change. Both
    // bounds are inclusive: first 3 and last 5 announce three rows.
    ++Notifying_;
    beginInsertRows({}, ToInt(first), ToInt(last));
}

void TMp3ListModel::RowsInserted(std::size_t, std::size_t) {
    endInsertRows();
    --Notifying_;
}

void TMp3ListModel::RowsAboutToBeRemoved(std::size_t first, std::size_t last) {
    ++Notifying_;
    // The page is filled afresh after a removal; a later row must not take
    // the mark meanwhile.
    EditedRow_.reset();
    beginRemoveRows({}, ToInt(first), ToInt(last));
}

void TMp3ListModel::RowsRemoved(std::size_t, std::size_t) {
    endRemoveRows();
    --Notifying_;
}

void TMp3ListModel::CellsChanged(std::size_t first, std::size_t last, int firstColumn, int lastColumn) {
    // The decoration role is left out because the edited mark is announced by SetEditedRow.
    emit dataChanged(index(ToInt(first), firstColumn), index(ToInt(last), lastColumn),
                     {Qt::DisplayRole, kFromID3v2Role, Qt::ToolTipRole});
}

void TMp3ListModel::ChecksChanged(std::size_t first, std::size_t last) {
    emit dataChanged(index(ToInt(first), core::colSelected), index(ToInt(last), core::colSelected),
                     {Qt::CheckStateRole});
}

void TMp3ListModel::FocusChanged(std::optional<std::size_t>, std::optional<std::size_t> current) {
    // Directly connected slots run inside the emit, so they see Notifying_ raised. No focused row
    // is passed on as -1.
    ++Notifying_;
    emit FocusedRowChanged(current ? ToInt(*current) : -1);
    --Notifying_;
}

}  // namespace varnel::ui
