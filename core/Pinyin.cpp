/*
 * Prepares text for a filter that compares case-folded characters and pinyin. PinyinOf walks the
 * code points, takes the reading of each Han character from the one shared TReadings, which asks
 * ICU once per character and remembers the answer, and folds the rest. FoldCase folds text by the
 * same AppendFolded rules, so its output can be compared with both pinyin forms.
 */
#include "core/Pinyin.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace varnel::core {
namespace {

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, UChar32 c) {
    // The append macro does not check bounds; U8_MAX_LENGTH bytes hold any valid code point.
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, static_cast<std::size_t>(length));
}

bool IsHan(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
}

// The readings of the Han characters met so far.
class TReadings {
public:
    // The reference stays good after the lock is released: entries are not changed or erased once
    // added, and a rehash of an unordered_map does not move its elements.
    const std::string& Of(UChar32 c) {
        const std::lock_guard<std::mutex> lock(Mutex_);
        const auto found = Readings_.find(c);
        if (found != Readings_.end()) return found->second;
        std::string reading;
        if (Latin_) {
            icu::UnicodeString text(c);
            Latin_->transliterate(text);
            std::string latin;
            text.toUTF8String(latin);
            // Keeps the ASCII letters alone, in lower case. A character ICU leaves
            // untransliterated ends up with an empty reading, which is remembered like the others.
            for (const char ch : latin) {
                if (ch >= 'A' && ch <= 'Z') {
                    reading += static_cast<char>(ch - 'A' + 'a');
                } else if (ch >= 'a' && ch <= 'z') {
                    reading += ch;
                }
            }
        }
        return Readings_.emplace(c, std::move(reading)).first->second;
    }

    static TReadings& Instance() {
        // Built at the first Han character, so text without any does not pay for creating the
        // transliterator.
        static TReadings readings;
        return readings;
    }

private:
    TReadings() {
        UErrorCode status = U_ZERO_ERROR;
        Latin_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        // Without ICU's data the filter still matches the texts themselves.
        if (U_FAILURE(status)) Latin_.reset();
    }

    std::mutex Mutex_;
    std::unique_ptr<icu::Transliterator> Latin_;
    std::unordered_map<UChar32, std::string> Readings_;
};

// Walks the code points of UTF-8 text; a malformed byte counts as U+FFFD.
template <class F>
void ForEachCodePoint(std::string_view text, F&& each) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        // Moves i past the bytes it read and sets c negative for a malformed sequence.
        U8_NEXT(bytes, i, length, c);
        each(c < 0 ? 0xFFFD : c);
    }
}

void AppendFolded(std::string& out, UChar32 c) {
    if (c < 0x80) {
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else {
        AppendUtf8(out, u_foldCase(c, U_FOLD_CASE_DEFAULT));
    }
}

}  // namespace

std::string FoldCase(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    // The leading ASCII part is folded without decoding. The cut falls before the first non-ASCII
    // byte, so it cannot split a character.
    std::size_t ascii = 0;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
    for (std::size_t i = 0; i < ascii; ++i) {
        const char c = text[i];
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (ascii < text.size()) ForEachCodePoint(text.substr(ascii), [&](UChar32 c) { AppendFolded(folded, c); });
    return folded;
}

TPinyin PinyinOf(std::string_view text) {
    TPinyin pinyin;
    // Plain ASCII, the most common case by far, holds no Han character.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return pinyin;
    bool han = false;
    ForEachCodePoint(text, [&](UChar32 c) {
        if (c >= 0x80 && IsHan(c)) {
            const std::string& reading = TReadings::Instance().Of(c);
            // With no reading the character stands for itself in both forms and does not set
            // `han`.
            if (reading.empty()) {
                AppendUtf8(pinyin.Full, c);
                AppendUtf8(pinyin.Initials, c);
                return;
            }
            // For "周杰伦 Jay" the readings "zhou", "jie" and "lun" go to Full and "z", "j" and "l"
            // to Initials; " jay" is then added to both.
            han = true;
            pinyin.Full += reading;
            pinyin.Initials += reading.front();
        } else {
            AppendFolded(pinyin.Full, c);
            AppendFolded(pinyin.Initials, c);
        }
    });
    // Drops the folded text gathered so far when no character had a reading.
    if (!han) return {};
    return pinyin;
}

}  // namespace varnel::core
