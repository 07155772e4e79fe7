/*
 * Cuts, counts, compares and searches texts as bytes, measuring UTF-8 sequences so that they stay
 * whole. Utf8CharLength gives the step for the counting and cutting functions and is at least 1,
 * so their loops end. ValidUtf8Length is the stricter test and relies on NextUtf8. Case is folded
 * through UpperAsciiChar alone, which keeps the hash, the equality and both orders in agreement
 * about ASCII letters.
 */
#include "util/TextUtils.h"

#include "util/Utf8Decode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace varnel::util {

namespace {

// Where char is signed, bytes from 0x80 up would be negative and pass as control characters; the
// cast keeps TrimControl from eating into a multi-byte character.
bool IsControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 32; }

char UpperAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Needs pos below text.size(). Only the lead byte's range and the continuation bytes are looked
// at, so E0 80 80 counts as three bytes here while ValidUtf8Length gives 0 for it.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else if (lead >= 0xE0)
        length = lead <= 0xEF ? 3 : 1;
    else if (lead >= 0xC2)
        length = 2;
    if (pos + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if (!IsContinuationByte(text[pos + i])) return 1;
    return length;
}

std::size_t ValidUtf8Length(std::string_view text, std::size_t pos) {
    // ASCII gives 0 as well, so a caller deals with it first, as AppendJsonString does.
    if (static_cast<unsigned char>(text[pos]) < 0x80) return 0;
    std::size_t end = pos;
    // U+FFFD is also what a broken sequence gives: only its own three bytes
    // are a character.
    if (NextUtf8(text, end) == kUtf8Replacement && text.substr(pos, end - pos) != "\xEF\xBF\xBD") return 0;
    return end - pos;
}

std::size_t ControlCharLength(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x20 || byte == 0x7F) return 1;
    // C2 85 gives 2, but C2 A0 is a no-break space and gives 0, as does a C2 at the very end.
    if (byte == 0xC2 && pos + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[pos + 1]);
        if (next >= 0x80 && next <= 0x9F) return 2;
    }
    return 0;
}

bool IsBlankChar(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

std::string TrimControl(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsControlOrSpace(text[first])) ++first;
    while (last > first && IsControlOrSpace(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

std::string UpperAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), UpperAsciiChar);
    return result;
}

bool SameTextIgnoreAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return UpperAsciiChar(x) == UpperAsciiChar(y); });
}

// Must fold case as TAsciiCaseEqual does, or keys that compare equal could land in different
// buckets: "a.mp3" and "A.MP3" hash alike.
std::size_t TAsciiCaseHash::operator()(std::string_view text) const {
    // FNV-1a over the bytes with ASCII letters in capitals.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(UpperAsciiChar(c));
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

bool LessIgnoreAsciiCase(std::string_view a, std::string_view b) {
    const auto folded = [](char x, char y) {
        return static_cast<unsigned char>(UpperAsciiChar(x)) < static_cast<unsigned char>(UpperAsciiChar(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
    // Only texts that differ in case alone, or not at all, get here: "AB" comes before "ab".
    return a < b;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -1, 0 or 1: a before, equal to or after b, ignoring case and the value of
// leading zeros.
int NaturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            // Leading zeros are skipped but the last digit stays, so "000" still has one digit to
            // compare. For "a007" and "a12" this leaves "7" and "12", and the shorter run comes
            // first.
            std::size_t startA = i;
            std::size_t startB = j;
            while (startA + 1 < endA && a[startA] == '0') ++startA;
            while (startB + 1 < endB && b[startB] == '0') ++startB;
            // More significant digits is the larger number; same length
            // compares digit by digit.
            if (endA - startA != endB - startB) return endA - startA < endB - startB ? -1 : 1;
            const int digits = a.substr(startA, endA - startA).compare(b.substr(startB, endB - startB));
            if (digits != 0) return digits < 0 ? -1 : 1;
            // Equal values may have runs of different lengths, as "01" and "1", so each side moves
            // past its own.
            i = endA;
            j = endB;
            continue;
        }
        const auto x = static_cast<unsigned char>(UpperAsciiChar(a[i]));
        const auto y = static_cast<unsigned char>(UpperAsciiChar(b[j]));
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    const int order = NaturalCompare(a, b);
    // "01" and "1" compare as 0 above; the raw bytes then put "01" first, so two different names
    // never tie.
    return order != 0 ? order < 0 : a < b;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += Utf8CharLength(text, pos)) ++count;
    return count;
}

std::string Utf8DropLast(std::string_view text, std::size_t count) {
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size(); pos += Utf8CharLength(text, pos)) starts.push_back(pos);
    if (starts.size() <= count) return {};
    return std::string(text.substr(0, starts[starts.size() - count]));
}

std::string Utf8Truncate(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    // With "中文" and maxBytes 4, end reaches 3, the next step would reach 6, and "中" is returned.
    while (end < text.size()) {
        const std::size_t next = end + Utf8CharLength(text, end);
        if (next > maxBytes) break;
        end = next;
    }
    return std::string(text.substr(0, end));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        // An empty from would be found at pos again and again without moving on, so it counts as
        // no hit and the text comes back unchanged.
        const auto hit = from.empty() ? std::string_view::npos : text.find(from, pos);
        if (hit == std::string_view::npos) break;
        result.append(text.substr(pos, hit - pos));
        result.append(to);
        // The search resumes behind the hit in the source text, so inserted text is not searched
        // again: "aaa" with "aa" replaced by "b" gives "ba".
        pos = hit + from.size();
    }
    result.append(text.substr(pos));
    return result;
}

}  // namespace varnel::util
