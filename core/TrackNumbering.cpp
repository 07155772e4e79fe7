/*
 * Numbers paths in two passes, one to size each group and one to write the texts, and separately
 * narrows a track text to a single byte; nothing is kept between calls.
 */
#include "core/TrackNumbering.h"

#include <charconv>
#include <unordered_map>

#include "core/NameMask.h"
#include "util/FileUtils.h"

namespace varnel::core {

std::vector<std::string> TrackNumbers(std::span<const std::string> paths, const TTrackNumbering& numbering) {
    const auto groupOf = [&](const std::string& path) {
        // Without PerFolder every path gets the same empty key, so all files form one group.
        return numbering.PerFolder ? util::ExtractFilePath(path) : std::string();
    };
    std::unordered_map<std::string, int> counts;
    // Counted in full beforehand, since a group's first text already needs its total.
    for (const std::string& path : paths) ++counts[groupOf(path)];
    std::unordered_map<std::string, int> next;
    std::vector<std::string> numbers;
    numbers.reserve(paths.size());
    for (const std::string& path : paths) {
        const std::string group = groupOf(path);
        const int index = next[group]++;
        std::string text = std::to_string(numbering.Start + index);
        // The last number, not the file count: three files from Start 5 give "5/7", "6/7", "7/7".
        if (numbering.Total) text += "/" + std::to_string(numbering.Start + counts[group] - 1);
        numbers.push_back(std::move(text));
    }
    return numbers;
}

std::uint8_t Id3v1TrackByte(std::string_view track) {
    const std::string_view number = TrackNumber(track);
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars stops at the first non-digit, so the end test turns "3a" into 0; an empty number
    // fails with an error.
    if (error != std::errc() || end != number.data() + number.size() || value < 1 || value > 255) return 0;
    return static_cast<std::uint8_t>(value);
}

}  // namespace varnel::core
