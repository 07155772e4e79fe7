#pragma once

// The Qt item model over core's track list: nine columns, the first holding
// the check value, the others the row's texts, and a tenth (core::colCover)
// that marks the files with pictures. Its rows are the list's shown rows (all
// of them without a filter). It forwards every change the list reports as the
// matching model signal, so the view never goes stale: a sort or a new filter
// as one layout change, and, while a filter is on, an added or removed row too.

#include <QAbstractTableModel>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/TextRepair.h"
#include "core/TrackList.h"
#include "core/TrackListListener.h"

namespace varnel::ui {

class TMp3ListModel : public QAbstractTableModel, private core::TTrackListListener {
    Q_OBJECT

public:
    // true for a cell that shows the ID3v2 value because the ID3v1 value is
    // empty; such a cell also has the tooltip "ID3v2".
    static constexpr int kFromID3v2Role = Qt::UserRole + 1;
    // The cell is drawn dimmed (core::TTrackList::FromEmptyID3v1Field).
    static constexpr int kDimmedRole = Qt::UserRole + 2;
    // Header roles: the name a column's width is kept under ("colTitle"),
    // and its width until the user sets one.
    static constexpr int kColumnNameRole = Qt::UserRole + 77;
    static constexpr int kColumnDefaultWidthRole = Qt::UserRole + 78;
    // A path whose bytes are not UTF-8, for `role`: shown by its reading,
    // with a mark and a tooltip that says how it reads (the rename plan
    // shows such an old name alike).
    static QVariant LegacyPathData(const core::TLegacyPath& legacy, int role);

    // Listens to `list` until destroyed; the list must outlive the model.
    explicit TMp3ListModel(core::TTrackList& list, QObject* parent = nullptr);
    ~TMp3ListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // True while the list is in the middle of a change it is reporting; the
    // view's own reactions to it must not be fed back into the list then.
    bool Notifying() const { return Notifying_ > 0; }

    // The row whose file the single-file page holds unsaved edits of: its
    // title cell shows a pencil (nullopt for none).
    void SetEditedRow(std::optional<std::size_t> row);
    // The list row of a model row, none for -1 or past the end.
    std::optional<std::size_t> ListRow(int row) const;
    // The model row of a list row, -1 for none or one the filter hides.
    int ModelRow(std::optional<std::size_t> listRow) const;

signals:
    // The list's focused row changed (-1 for none).
    void FocusedRowChanged(int row);

private:
    // The optional column after the others: a mark for a file with pictures.
    QVariant CoverData(std::size_t row, int role) const;
    QVariant CoverHeaderData(int role) const;

    void RowsAboutToBeInserted(std::size_t first, std::size_t last) override;
    void RowsInserted(std::size_t first, std::size_t last) override;
    void RowsAboutToBeRemoved(std::size_t first, std::size_t last) override;
    void RowsRemoved(std::size_t first, std::size_t last) override;
    void CellsChanged(std::size_t first, std::size_t last, int firstColumn, int lastColumn) override;
    void ChecksChanged(std::size_t first, std::size_t last) override;
    void FocusChanged(std::optional<std::size_t> previous, std::optional<std::size_t> current) override;
    void LayoutAboutToChange() override;
    void LayoutChanged(std::span<const std::size_t> newRowOfOld) override;

    // A layout change around a change of the list: the persistent indexes
    // (the view's current row and selection) are kept as list rows meanwhile.
    void BeginRelayout();
    void EndRelayout(const std::function<std::optional<std::size_t>(std::size_t)>& newRowOf);

    core::TTrackList& List_;
    int Notifying_ = 0;
    std::optional<std::size_t> EditedRow_;
    bool Relayout_ = false;  // the insertion or removal under way is a layout change
    QModelIndexList Persistent_;
    std::vector<std::optional<std::size_t>> PersistentRows_;
};

}  // namespace varnel::ui
