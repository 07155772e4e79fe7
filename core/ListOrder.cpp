/*
 * Turns cell texts into byte strings whose plain comparison gives the column's order, and steps
 * the sort through its states on header clicks. SortKeyOf picks the kind of key by column:
 * seconds, collation with digits as numbers, or plain collation. Keys of different kinds do not
 * compare with each other, so a row's key has to be made anew when the sorted column changes.
 */
#include "core/ListOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TrackList.h"

namespace varnel::core {
namespace {

// One collator per column kind, made at the first sort. Collator::getSortKey
// is const and safe to call from several threads.
class TCollators {
public:
    // A function's static is initialised once even when several threads arrive together, so
    // sorting threads may make the first call.
    static const TCollators& Instance() {
        static const TCollators collators;
        return collators;
    }
    const icu::Collator* Text() const { return Text_.get(); }
    const icu::Collator* Numeric() const { return Numeric_.get(); }

private:
    TCollators() : Text_(Make(false)), Numeric_(Make(true)) {}
    static std::unique_ptr<icu::Collator> Make(bool numeric) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("zh"), status));
        // A null collator is a valid state: CollationKey then falls back to the raw bytes.
        if (U_FAILURE(status)) return nullptr;
        if (numeric) collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        return collator;
    }
    std::unique_ptr<icu::Collator> Text_;
    std::unique_ptr<icu::Collator> Numeric_;
};

std::string CollationKey(const icu::Collator* collator, std::string_view text) {
    // Without ICU's data the bytes of the text are the key.
    if (collator == nullptr) return std::string(text);
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    // A first guess at the size: a text of 3 bytes gets 22. When that is too small, getSortKey
    // returns the length it needs, and the loop resizes to it and asks again.
    std::string key(text.size() * 2 + 16, '\0');
    for (;;) {
        const std::int32_t length = collator->getSortKey(unicode, reinterpret_cast<std::uint8_t*>(key.data()),
                                                         static_cast<std::int32_t>(key.size()));
        if (length <= static_cast<std::int32_t>(key.size())) {
            // The key ends with a zero byte, which no key holds elsewhere.
            key.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
            return key;
        }
        key.resize(static_cast<std::size_t>(length));
    }
}

std::string SecondsKey(std::int64_t seconds) {
    std::string key(8, '\0');
    const auto value = static_cast<std::uint64_t>(seconds);
    // The highest byte goes first so that byte order is number order: 255 ends in 00 FF and 256 in
    // 01 00, which compares greater. Lowest byte first would put 256 before 255.
    for (int i = 0; i < 8; ++i) key[static_cast<std::size_t>(i)] = static_cast<char>((value >> (56 - 8 * i)) & 0xFF);
    return key;
}

}  // namespace

std::string SortKeyOf(int column, std::string_view text) {
    switch (column) {
        case colTime: return SecondsKey(ParseDuration(text));
        case colPath:
        case colYear: return CollationKey(TCollators::Instance().Numeric(), text);
        default: return CollationKey(TCollators::Instance().Text(), text);
    }
}

TListSort NextSortOnClick(const TListSort& current, int column) {
    if (column <= colSelected || column >= kColumnCount) return current;
    // Clicking one column again and again gives Ascending, Descending, then the default Added with
    // column -1; another column starts at Ascending whatever the current order.
    if (current.Column != column || current.Order == TSortOrder::Added) return {column, TSortOrder::Ascending};
    if (current.Order == TSortOrder::Ascending) return {column, TSortOrder::Descending};
    return {};
}

}  // namespace varnel::core
