/*
 * Keeps, for each base name, how many leading candidates are known to be taken: 3 stands for
 * X.mp3, X(1).mp3 and X(2).mp3. SetTaken only raises an existing count and Freed only lowers one.
 */
#include "core/TakenNames.h"

#include <algorithm>

#include "util/TextUtils.h"

namespace varnel::core {

// The range holds every letter case of the base, so the exact spelling has to be picked out; an
// unknown one counts 0.
int TTakenNames::KnownTaken(const std::string& base) const {
    const auto [first, last] = Known_.equal_range(base);
    for (auto spelling = first; spelling != last; ++spelling)
        if (spelling->first == base) return spelling->second;
    return 0;
}

void TTakenNames::SetTaken(const std::string& base, int count) {
    const auto [first, last] = Known_.equal_range(base);
    for (auto spelling = first; spelling != last; ++spelling) {
        if (spelling->first == base) {
            spelling->second = std::max(spelling->second, count);
            return;
        }
    }
    Known_.emplace(base, count);
}

// A path "X(2).mp3" sets base "X(2)" to 0 and cuts base "X" to at most 2.
void TTakenNames::Freed(std::string_view path) {
    constexpr std::string_view kExtension = ".mp3";
    if (path.size() < kExtension.size() ||
        !util::SameTextIgnoreAsciiCase(path.substr(path.size() - kExtension.size()), kExtension)) {
        return;
    }
    const std::string_view stem = path.substr(0, path.size() - kExtension.size());
    // "X.mp3" is the first candidate of X; "X(n).mp3" also candidate n of X.
    FreeFrom(stem, 0);
    if (stem.empty() || stem.back() != ')') return;
    const std::size_t open = stem.rfind('(');
    // Turns away empty brackets, as in "X()".
    if (open == std::string_view::npos || open + 2 >= stem.size()) return;
    int number = 0;
    for (std::size_t i = open + 1; i + 1 < stem.size(); ++i) {
        const char c = stem[i];
        // The bound keeps the next multiplication by ten within an int.
        if (c < '0' || c > '9' || number > 100'000'000) return;
        number = number * 10 + (c - '0');
    }
    if (number >= 1) FreeFrom(stem.substr(0, open), number);
}

void TTakenNames::FreeFrom(std::string_view base, int candidate) {
    const auto [first, last] = Known_.equal_range(base);
    for (auto spelling = first; spelling != last; ++spelling) spelling->second = std::min(spelling->second, candidate);
}

}  // namespace varnel::core
