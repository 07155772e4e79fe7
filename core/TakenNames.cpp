#include "core/TakenNames.h"

#include <algorithm>

#include "util/TextUtils.h"

namespace varnel::core {

int TTakenNames::KnownTaken(const std::string& base) const {
    const auto group = Known_.find(util::UpperAscii(base));
    if (group == Known_.end()) return 0;
    const auto known = group->second.find(base);
    return known == group->second.end() ? 0 : known->second;
}

void TTakenNames::SetTaken(const std::string& base, int count) {
    int& known = Known_[util::UpperAscii(base)][base];
    known = std::max(known, count);
}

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
    if (open == std::string_view::npos || open + 2 >= stem.size()) return;
    int number = 0;
    for (std::size_t i = open + 1; i + 1 < stem.size(); ++i) {
        const char c = stem[i];
        if (c < '0' || c > '9' || number > 100'000'000) return;
        number = number * 10 + (c - '0');
    }
    if (number >= 1) FreeFrom(stem.substr(0, open), number);
}

void TTakenNames::FreeFrom(std::string_view base, int candidate) {
    const auto group = Known_.find(util::UpperAscii(base));
    if (group == Known_.end()) return;
    for (auto& [exact, known] : group->second) known = std::min(known, candidate);
}

}  // namespace varnel::core
