#pragma once

// What one rename run has learned about the numbered names it hands out: for
// a built name (folder + name), how many of name.mp3, name(1).mp3,
// name(2).mp3 ... from the first are taken. The k-th file of a run that gets
// the same name then starts looking at its own candidate instead of testing
// the k before it again. A file that the run moves away from a candidate
// frees it (and every later one) again, so the names come out as testing
// from the first would give them, as long as no other program removes files
// from the folder meanwhile.

#include <string>
#include <string_view>
#include <unordered_map>

#include "util/TextUtils.h"

namespace varnel::core {

class TTakenNames {
public:
    // How many candidates of `base` (folder + built name), from the first,
    // are known to be taken.
    int KnownTaken(const std::string& base) const;
    // The candidates 0 .. count-1 of `base` exist.
    void SetTaken(const std::string& base, int count);
    // The run moved a file away from `path`.
    void Freed(std::string_view path);

private:
    void FreeFrom(std::string_view base, int candidate);

    // By the exact base; its spellings in other letter cases sit beside it,
    // so that a file leaving a candidate under other letter cases (on a file
    // system that ignores them) frees it too.
    std::unordered_multimap<std::string, int, util::TAsciiCaseHash, util::TAsciiCaseEqual> Known_;
};

}  // namespace varnel::core
