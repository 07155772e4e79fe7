/*
 * Walks the checked rows of a list and hands each record to a step, with the files loaded ahead
 * where possible. ForEachCheckedRow goes by the check marks as they are when it reaches a row,
 * while TCheckedRowLoader works from the rows checked at its construction. GetMp3 reconciles the
 * two and falls back to a plain cache fetch where they differ.
 */
#include "core/CheckedRowLoader.h"

#include "core/ListCommands.h"

namespace varnel::core {

using tags::TMp3;

std::vector<std::size_t> TCheckedRowLoader::CheckedRows(const TTrackList& list) {
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < list.RowCount(); ++row)
        if (list.IsChecked(row)) rows.push_back(row);
    return rows;
}

std::vector<std::string> TCheckedRowLoader::PathsOf(const TTrackList& list, const std::vector<std::size_t>& rows) {
    std::vector<std::string> paths;
    paths.reserve(rows.size());
    for (const std::size_t row : rows) paths.push_back(list.Path(row));
    return paths;
}

// Rows_ must be declared before Preloader_, whose paths are made from it; one index then serves
// both.
TCheckedRowLoader::TCheckedRowLoader(const TTrackList& list, TMp3Cache& cache)
    : List_(list), Cache_(cache), Rows_(CheckedRows(list)), Preloader_(PathsOf(list, Rows_)) {}

// Rows must be asked for in ascending order, as Next_ only moves forward. With Rows_ {1, 4, 6},
// asking for 4 first drops the record of row 1, takes index 1 and leaves Next_ at 2; asking for 5
// then finds 6 and goes to the cache alone.
TMp3& TCheckedRowLoader::GetMp3(std::size_t row) {
    const std::string& path = List_.Path(row);
    while (Next_ < Rows_.size() && Rows_[Next_] < row) Preloader_.Take(Next_++);
    if (Next_ == Rows_.size() || Rows_[Next_] != row) return Cache_.GetMp3(path);
    const std::size_t index = Next_++;
    TMp3Preloader::TLoaded ahead = Preloader_.Take(index);
    // The row may hold another file than when the loading was set up.
    if (Preloader_.Path(index) != path) return Cache_.GetMp3(path);
    return Cache_.GetMp3(path, [&] {
        // Loaded ahead, and the file is as it was then: the same record a
        // load now would give. Otherwise (changed since, or failed) load now.
        if (ahead.Record && !FileChangedOnDisk(*ahead.Record)) return std::move(ahead.Record);
        // A load that failed ahead is tried again here, so its exception is thrown inside the
        // walk, under this row.
        return std::make_unique<TMp3>(path);
    });
}

TReport ForEachCheckedRow(TTrackList& list, TMp3Cache& cache, std::string_view nothingText,
                          const TProgressFn& progress, const TCheckedRowStep& step) {
    TReport report;
    if (list.Busy()) {
        report.Info = std::string(kBusyText);
        return report;
    }
    const int total = list.CheckedCount();
    if (total == 0) {
        report.Info = std::string(nothingText);
        return report;
    }
    const TTrackList::TBusyScope busy(list);
    // Declared after the busy scope and so destroyed before it: the list stays busy until the
    // loader is gone.
    TCheckedRowLoader records(list, cache);
    if (progress) progress(MakeProgress(0, total));
    int done = 0;
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        if (!list.IsChecked(row)) continue;
        ++done;
        // A copy, so that a failure is reported under the path the row had before the step.
        const std::string path = list.Path(row);
        try {
            step(row, records.GetMp3(row));
        } catch (const std::exception& failure) {
            report.Add(path, failure);
        }
        // The total is counted anew: if one of three marks is cleared during the run, the second
        // row reports 2 of 2. Failed rows count as done.
        if (progress) progress(MakeProgress(done, list.CheckedCount()));
    }
    return report;
}

}  // namespace varnel::core
