#pragma once

// The batch before it runs: which files it will write (and which of them the
// list's filter hides), and every value it will write with what the files
// will hold of it. The window shows it before 批处理 writes, and runs the
// settings of exactly this plan; a command-line dry run can print it.

#include <cstddef>
#include <string>
#include <vector>

#include "core/BatchEditor.h"
#include "core/TrackList.h"

namespace varnel::core {

// One ticked field of a tag the batch saves.
struct TPlannedValue {
    bool Id3v1 = false;
    std::size_t Index = 0;  // in the order of tags::TId3v1Field, or of kEditorId3v2Fields
    std::string Text;       // as typed
    std::string Stored;     // what the files will hold (an ID3v1 value as its code page takes it)
    bool Lossy = false;     // Stored is not the whole of Text
};

struct TBatchPlan {
    // What the run writes, read once when the plan was made; an ID3v1 value
    // with characters its code page lacks is the one the files will hold
    // (unless the code page is detected per file).
    TBatchSettings Settings;
    // The checked rows in list order, and of them the ones the filter hides.
    std::vector<std::size_t> Rows;
    std::vector<std::size_t> HiddenRows;
    std::vector<TPlannedValue> Values;
    // Why there is nothing to run: no row checked, or nothing to write.
    tags::TCause Info;
};

// Whether the settings write anything at all: a ticked field of a tag that
// is saved, a tag removed, a picture edit, the repair or the numbering. A
// batch of none of these would only save the tags as they are.
bool BatchWritesAnything(const TBatchSettings& settings);

// The plan of the batch over the rows checked now. The ID3v1 values are
// stored in the code page of the legacy setting in use; under 自动 a file
// whose block is in another code page may keep a little more or less (the
// run's report names the files whose values were cut).
TBatchPlan PlanBatch(const TTrackList& list, const TBatchSettings& settings);

// The checked rows that the filter hides, in list order.
std::vector<std::size_t> HiddenCheckedRows(const TTrackList& list);

// Unchecks the checked rows the filter hides for its lifetime, so that a
// command over the checked rows acts on the shown ones only; their checks
// come back at its end.
class TShownRowsOnly {
public:
    explicit TShownRowsOnly(TTrackList& list);
    ~TShownRowsOnly();
    TShownRowsOnly(const TShownRowsOnly&) = delete;
    TShownRowsOnly& operator=(const TShownRowsOnly&) = delete;

private:
    TTrackList& List_;
    std::vector<std::size_t> Hidden_;
};

}  // namespace varnel::core
