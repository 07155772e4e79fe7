#pragma once

// Change notification of the track list, in ranges of rows, so that a view
// model can forward each change as one signal. Rows are numbered from 0;
// ranges are inclusive. Every method has an empty default.

#include <cstddef>
#include <optional>
#include <span>

namespace varnel::core {

class TTrackListListener {
public:
    virtual ~TTrackListListener() = default;

    // Rows first..last are about to be inserted / have been inserted (the
    // rows that stood there have moved down).
    virtual void RowsAboutToBeInserted(std::size_t /*first*/, std::size_t /*last*/) {}
    virtual void RowsInserted(std::size_t /*first*/, std::size_t /*last*/) {}
    // Rows first..last are about to be removed / have been removed (the rows
    // after them have moved up).
    virtual void RowsAboutToBeRemoved(std::size_t /*first*/, std::size_t /*last*/) {}
    virtual void RowsRemoved(std::size_t /*first*/, std::size_t /*last*/) {}
    // Text cells firstColumn..lastColumn of rows first..last have new texts.
    virtual void CellsChanged(std::size_t /*first*/, std::size_t /*last*/, int /*firstColumn*/, int /*lastColumn*/) {}
    // The check values of rows first..last may have changed.
    virtual void ChecksChanged(std::size_t /*first*/, std::size_t /*last*/) {}
    // The focused row changed (either may be none). Also raised when the
    // focused row was removed.
    virtual void FocusChanged(std::optional<std::size_t> /*previous*/, std::optional<std::size_t> /*current*/) {}
    // The rows are about to be reordered, or the filter to show other rows /
    // have been: row `old` is now row newRowOfOld[old] (empty: no row moved).
    // The row count stays; the shown rows may differ.
    virtual void LayoutAboutToChange() {}
    virtual void LayoutChanged(std::span<const std::size_t> /*newRowOfOld*/) {}
};

}  // namespace varnel::core
