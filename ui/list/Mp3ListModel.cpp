/*
 * Answers a Qt view's questions about the track list straight from core's list, and turns the
 * list's change reports into model signals. Two row numberings meet here: a model row counts the
 * shown rows, a list row counts all of them, and ListRow and ModelRow convert between the two. The
 * list's reports come in pairs, one before and one after a change, and the first of a pair sets up
 * what the second finishes. Where a change goes out as a layout change, BeginRelayout notes the
 * persistent indexes as list rows while the old numbering still holds, and EndRelayout finds their
 * new places.
 */
#include "ui/list/Mp3ListModel.h"

#include "core/LegacyText.h"
#include "core/TextRepair.h"
#include "ui/main/CatalogueText.h"
#include "ui/pages/PageParts.h"
#include "util/FileUtils.h"

#include <QFont>
#include <QIcon>

#include <array>

namespace varnel::ui {
namespace {

// The position of an entry in kColumns is its column number, since headerData indexes the table by
// section: the entries must stay in the order of core's column constants.
struct TColumnInfo {
    const char* Name;     // the name its width is stored under
    const char* Caption;  // the header text
    int Width;            // its width until the user sets one
};

// Room for a title, a singer, a path of a few folders, an album; the last
// column stretches to the window's edge.
constexpr std::array<TColumnInfo, core::kColumnCount> kColumns = {{
    {"colSelected", "", 24},
    {"colTitle", QT_TRANSLATE_NOOP("varnel::ui::TMp3ListModel", "歌名"), 200},
    {"colArtist", QT_TRANSLATE_NOOP("varnel::ui::TMp3ListModel", "歌手"), 120},
    {"colTime", QT_TRANSLATE_NOOP("varnel::ui::TMp3ListModel", "时长"), 70},
    {"colPath", QT_TRANSLATE_NOOP("varnel::ui::TMp3ListModel", "文件路径"), 300},
    {"colAlbum", QT_TRANSLATE_NOOP("varnel::ui::TMp3ListModel", "专辑"), 150},
    {"colYear", QT_TRANSLATE_NOOP("varnel::ui::TMp3ListModel", "年代"), 50},
    {"colGenre", QT_TRANSLATE_NOOP("varnel::ui::TMp3ListModel", "流派"), 80},
    {"colComment", QT_TRANSLATE_NOOP("varnel::ui::TMp3ListModel", "备注"), 120},
}};

int ToInt(std::size_t value) { return static_cast<int>(value); }

}  // namespace

TMp3ListModel::TMp3ListModel(core::TTrackList& list, QObject* parent) : QAbstractTableModel(parent), List_(list) {
    List_.SetListener(this);
}

// The list is called here for the last time, which is why it has to outlive the model.
TMp3ListModel::~TMp3ListModel() { List_.SetListener(nullptr); }

// A valid parent is a cell, and cells have no children, so the table stays flat.
int TMp3ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ToInt(List_.ShownCount());
}

// With list rows 1, 3 and 5 shown, model row 1 gives list row 3, and model row 3 gives none.
std::optional<std::size_t> TMp3ListModel::ListRow(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    return List_.ShownRow(static_cast<std::size_t>(row));
}

int TMp3ListModel::ModelRow(std::optional<std::size_t> listRow) const {
    if (!listRow) return -1;
    const std::optional<std::size_t> shown = List_.ShownIndexOf(*listRow);
    return shown ? ToInt(*shown) : -1;
}

int TMp3ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : core::colCover + 1; }

QVariant TMp3ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // From here on `row` is a list row, which is what the list's own queries and EditedRow_ use.
    const std::size_t row = List_.ShownRow(static_cast<std::size_t>(index.row()));
    const int column = index.column();
    if (column == core::colCover) return CoverData(row, role);
    if (column == core::colSelected) {
        if (role == Qt::CheckStateRole) return List_.IsChecked(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // Handled before the check for a gone file, so a legacy path keeps its own tooltip even then.
    // The font role is not among these three, so such a path is still struck out.
    if (column == core::colPath && (role == Qt::DisplayRole || role == Qt::DecorationRole || role == Qt::ToolTipRole)) {
        if (const std::optional<core::TLegacyPath> legacy = core::ReadLegacyPath(List_.Path(row)))
            return LegacyPathData(*legacy, role);
    }
    if (List_.Gone(row)) {
        // A file gone from the disk since it was listed: struck out, and
        // said so where the user points.
        if (role == Qt::FontRole) {
            // Only the strike-out is set on this font; the styled delegate resolves the rest from
            // the view's font.
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        if (role == Qt::ToolTipRole) return tr("磁盘上已没有这个文件");
    }
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(List_.CellText(row, column));
        case kFromID3v2Role: return List_.FromID3v2(row, column);
        case kDimmedRole: return List_.FromEmptyID3v1Field(row, column);
        case Qt::DecorationRole:
            // An empty EditedRow_ compares unequal to every row, so no title has the mark then.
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
    // The table only marks the captions for translation; the lookup happens here, in the context
    // named there, which must match this class.
    if (role == Qt::DisplayRole) return tr(info.Caption);
    if (role == kColumnNameRole) return QString::fromLatin1(info.Name);
    if (role == kColumnDefaultWidthRole) return info.Width;
    return {};
}

QVariant TMp3ListModel::LegacyPathData(const core::TLegacyPath& legacy, int role) {
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(legacy.Shown);
        case Qt::DecorationRole: {
            static const QIcon mark(QStringLiteral(":/icons/legacy-name.svg"));
            return mark;
        }
        case Qt::ToolTipRole: {
            const QString shown = QString::fromStdString(util::ExtractFileName(legacy.Shown));
            if (!legacy.NameNotUtf8) return tr("所在文件夹的名称不是 UTF-8 编码，这里按识别出的编码显示");
            if (!legacy.NameSource)
                return tr("文件名不是 UTF-8 编码，也无法识别它的编码：“%1”只是近似的显示").arg(shown);
            // Both values go into one arg call, so a "%1" inside a file name is not taken for a
            // place to fill.
            return tr("文件名不是 UTF-8 编码，按%1 读作“%2”。用“修复乱码”可把它改名为 UTF-8")
                .arg(LegacyCaption(core::CodePageCaption(*legacy.NameSource)), shown);
        }
        default: return {};
    }
}

QVariant TMp3ListModel::CoverData(std::size_t row, int role) const {
    if (!List_.HasPictures(row)) return {};
    switch (role) {
        case Qt::DisplayRole: return QStringLiteral("\u25A0");  // a small square
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
        case Qt::ToolTipRole: return tr("有封面图片");
        default: return {};
    }
}

QVariant TMp3ListModel::CoverHeaderData(int role) const {
    // No name: its width is not among the stored ones.
    if (role == Qt::DisplayRole) return tr("封面");
    return {};
}

Qt::ItemFlags TMp3ListModel::flags(const QModelIndex& index) const {
    // Neither editable in place nor checkable by the view's own rules: the
    // check value changes only through the list's commands and the check strip.
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TMp3ListModel::SetEditedRow(std::optional<std::size_t> row) {
    if (row == EditedRow_) return;
    const std::optional<std::size_t> previous = EditedRow_;
    EditedRow_ = row;
    // EditedRow_ is already set, so a view that asks for the icon on this signal gets the new
    // answer. Both the old and the new row need a repaint; a row that is none or hidden by the
    // filter gives -1 and is skipped.
    for (const std::optional<std::size_t>& changed : {previous, row}) {
        if (const int shown = ModelRow(changed); shown >= 0) {
            const QModelIndex cell = index(shown, core::colTitle);
            emit dataChanged(cell, cell, {Qt::DecorationRole});
        }
    }
}

// Without a filter the model's rows are the list's, and a change of rows is
// forwarded as it is. With one, which of the new rows are shown is known only
// once they are in, so the change becomes a layout change.
void TMp3ListModel::RowsAboutToBeInserted(std::size_t first, std::size_t last) {
    // Raised until RowsInserted. It is a count, so that a report nested in this one does not end
    // it early.
    ++Notifying_;
    // Decided once, before the change, and used again afterwards, so that the closing call matches
    // the opening one.
    Relayout_ = List_.Filtered();
    if (Relayout_) {
        BeginRelayout();
    } else {
        beginInsertRows({}, ToInt(first), ToInt(last));
    }
}

void TMp3ListModel::RowsInserted(std::size_t first, std::size_t last) {
    // Rows inserted in a sorted list push the rows after them down.
    const std::size_t count = last - first + 1;
    // With rows 2 to 4 inserted, row 1 stays 1 and the old row 2 becomes 5.
    const auto newRowOf = [first, count](std::size_t row) { return row < first ? row : row + count; };
    // Moved before the closing signal, on which the view may ask for the icons again.
    if (EditedRow_) EditedRow_ = newRowOf(*EditedRow_);
    if (Relayout_) {
        EndRelayout(newRowOf);
    } else {
        endInsertRows();
    }
    --Notifying_;
}

void TMp3ListModel::RowsAboutToBeRemoved(std::size_t first, std::size_t last) {
    ++Notifying_;
    // The page is filled afresh after a removal; a later row must not take
    // the mark meanwhile.
    EditedRow_.reset();
    Relayout_ = List_.Filtered();
    if (Relayout_) {
        BeginRelayout();
    } else {
        beginRemoveRows({}, ToInt(first), ToInt(last));
    }
}

void TMp3ListModel::RowsRemoved(std::size_t first, std::size_t last) {
    if (Relayout_) {
        // With rows 2 to 4 removed, row 1 stays, row 3 has no new place and row 7 becomes 4.
        EndRelayout([first, last](std::size_t row) -> std::optional<std::size_t> {
            if (row < first) return row;
            if (row <= last) return std::nullopt;
            return row - (last - first + 1);
        });
    } else {
        endRemoveRows();
    }
    --Notifying_;
}

void TMp3ListModel::CellsChanged(std::size_t first, std::size_t last, int firstColumn, int lastColumn) {
    // The span is half open, in model rows, and empty when none of the changed rows is shown; past
    // the check, end is at least 1 and end - 1 cannot wrap.
    const auto [begin, end] = List_.ShownSpan(first, last);
    if (begin >= end) return;
    emit dataChanged(index(ToInt(begin), firstColumn), index(ToInt(end - 1), lastColumn),
                     {Qt::DisplayRole, kFromID3v2Role, kDimmedRole, Qt::ToolTipRole});
}

void TMp3ListModel::ChecksChanged(std::size_t first, std::size_t last) {
    const auto [begin, end] = List_.ShownSpan(first, last);
    if (begin >= end) return;
    emit dataChanged(index(ToInt(begin), core::colSelected), index(ToInt(end - 1), core::colSelected),
                     {Qt::CheckStateRole});
}

void TMp3ListModel::FocusChanged(std::optional<std::size_t>, std::optional<std::size_t> current) {
    ++Notifying_;
    // A focused row that the filter hides is reported as -1, like no focus. Notifying() is true
    // for the receivers of this signal.
    emit FocusedRowChanged(ModelRow(current));
    --Notifying_;
}

void TMp3ListModel::LayoutAboutToChange() {
    ++Notifying_;
    BeginRelayout();
}

void TMp3ListModel::LayoutChanged(std::span<const std::size_t> newRowOfOld) {
    // The span maps old list rows to new ones: with {2, 0, 1} the old row 0 is now row 2. An empty
    // span means that the rows keep their numbers, and a row past its end has no new place.
    EndRelayout([newRowOfOld](std::size_t row) -> std::optional<std::size_t> {
        if (newRowOfOld.empty()) return row;
        if (row >= newRowOfOld.size()) return std::nullopt;
        return newRowOfOld[row];
    });
    --Notifying_;
}

void TMp3ListModel::BeginRelayout() {
    // Emitted before the indexes are collected, because views and selection models may create
    // persistent indexes in answer to it.
    emit layoutAboutToBeChanged();
    Persistent_ = persistentIndexList();
    PersistentRows_.clear();
    PersistentRows_.reserve(static_cast<std::size_t>(Persistent_.size()));
    // ListRow reads the list's current shown rows, so this must run before the list changes.
    for (const QModelIndex& index : Persistent_) PersistentRows_.push_back(ListRow(index.row()));
}

void TMp3ListModel::EndRelayout(const std::function<std::optional<std::size_t>(std::size_t)>& newRowOf) {
    QModelIndexList moved;
    moved.reserve(Persistent_.size());
    for (qsizetype i = 0; i < Persistent_.size(); ++i) {
        const std::optional<std::size_t> old = PersistentRows_[static_cast<std::size_t>(i)];
        // ModelRow sees the changed list here. With list rows 1, 3 and 5 shown and row 1 removed,
        // an index on model row 1 was kept as list row 3, which is now 2 and is shown as model row
        // 0.
        const int row = old ? ModelRow(newRowOf(*old)) : -1;
        // A row that is removed or now hidden gets an invalid index rather than being left out,
        // since the two lists are matched by position.
        moved << (row >= 0 ? index(row, Persistent_[i].column()) : QModelIndex());
    }
    // Must come before layoutChanged, after which the view uses its persistent indexes again.
    changePersistentIndexList(Persistent_, moved);
    Persistent_.clear();
    PersistentRows_.clear();
    emit layoutChanged();
}

}  // namespace varnel::ui
