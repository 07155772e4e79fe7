#pragma once

// Automatic track numbers: the checked files numbered 1, 2, 3 ... in list
// order, as "3" or with the total as "3/12", counted over all of them or
// anew in each folder.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::core {

struct TTrackNumbering {
    int Start = 1;
    bool Total = false;      // "3/12": the last number of the count follows
    bool PerFolder = false;  // each folder counts from Start again
    bool operator==(const TTrackNumbering&) const = default;
};

// The track texts of the files at `paths`, in that order. With PerFolder a
// folder's files count together wherever they stand in the order.
std::vector<std::string> TrackNumbers(std::span<const std::string> paths, const TTrackNumbering& numbering);

// The ID3v1.1 track byte of a track text: its number (before a "/") when
// that is 1 to 255, else 0, which stands for none.
std::uint8_t Id3v1TrackByte(std::string_view track);

}  // namespace varnel::core
