#include "tags/CodePage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <span>

#include "tags/TextCodec.h"
#include "util/TranslateMark.h"

namespace varnel::tags {

struct TCodePageTables {
    struct TCodePair {
        std::uint16_t Unicode;
        std::uint16_t Code;  // one byte below 0x100
    };
    // A run of GB18030's four-byte BMP area: Count code points from First
    // at consecutive linear indexes from Linear.
    struct TGbRun {
        std::uint32_t Linear;
        std::uint16_t First;
        std::uint16_t Count;
    };
    std::span<const std::uint16_t, 128> Single;  // bytes 0x80-0xFF
    std::span<const std::uint16_t> Double;       // empty for a single-byte code page
    std::span<const TCodePair> Encode;
    std::span<const TGbRun> FourByteRuns;  // GB18030's four-byte forms
};

namespace {

using TCodePair = TCodePageTables::TCodePair;
using TGbRun = TCodePageTables::TGbRun;

#include "tags/CodePageTables.inc"

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kTrailFirst = 0x40;
// Each lead byte has a row of 0x100 - 0x40 = 192 entries in a Double table, one for each trail
// byte from 0x40 to 0xFF.
constexpr std::size_t kTrailCount = 0x100 - kTrailFirst;
constexpr std::uint16_t kLead = 1;  // a single-byte entry that starts a double-byte character

// Goes through an unsigned type because char may be signed, and 0x81 would then compare as
// negative.
std::uint8_t At(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

bool IsDigit(std::uint8_t b) { return b >= 0x30 && b <= 0x39; }

// A GB18030 four-byte sequence at i (first byte 0x81-0xFE, second a digit).
bool IsGbFour(std::string_view s, std::size_t i) {
    // The length test comes first, so a sequence cut off at the end of the text is rejected before
    // its missing bytes are read.
    return i + 3 < s.size() && At(s, i) >= 0x81 && At(s, i) <= 0xFE && IsDigit(At(s, i + 1)) && At(s, i + 2) >= 0x81 &&
           At(s, i + 2) <= 0xFE && IsDigit(At(s, i + 3));
}

char32_t DecodeGbFour(std::span<const TGbRun> runs, std::string_view s, std::size_t i) {
    const std::uint32_t b1 = At(s, i);
    const std::uint32_t linear =
        (((b1 - 0x81) * 10 + (At(s, i + 1) - 0x30u)) * 126 + (At(s, i + 2) - 0x81u)) * 10 + (At(s, i + 3) - 0x30u);
    if (b1 >= 0x90) {
        const std::uint32_t cp = 0x10000 + linear - 189000;  // 189000 = linear index of 90 30 81 30
        return cp <= 0x10FFFF ? static_cast<char32_t>(cp) : kReplacement;
    }
    const auto it = std::upper_bound(runs.begin(), runs.end(), linear,
                                     [](std::uint32_t v, const TGbRun& r) { return v < r.Linear; });
    if (it == runs.begin()) return kReplacement;
    const TGbRun& run = *(it - 1);
    return linear < run.Linear + run.Count ? static_cast<char32_t>(run.First + (linear - run.Linear)) : kReplacement;
}

// Reverses the calculation in DecodeGbFour: 12600 is 10 * 126 * 10 and 1260 is 126 * 10. Index 11
// gives 81 30 82 31 again.
void AppendGbFour(std::string& out, std::uint32_t linear) {
    const std::uint32_t b4 = linear % 10;
    const std::uint32_t b3 = linear / 10 % 126;
    const std::uint32_t b2 = linear / 1260 % 10;
    const std::uint32_t b1 = linear / 12600;
    out += static_cast<char>(0x81 + b1);
    out += static_cast<char>(0x30 + b2);
    out += static_cast<char>(0x81 + b3);
    out += static_cast<char>(0x30 + b4);
}

// The GB18030 four-byte linear index of a code point outside the two-byte area.
std::optional<std::uint32_t> GbFourOf(std::span<const TGbRun> runs, char32_t cp) {
    if (cp >= 0x10000) return cp <= 0x10FFFF ? std::optional<std::uint32_t>(189000 + (cp - 0x10000)) : std::nullopt;
    for (const TGbRun& run : runs)  // few runs; only characters outside GBK get here
        if (cp >= run.First && cp < run.First + run.Count) return run.Linear + (cp - run.First);
    return std::nullopt;
}

// The rules every code page shares: ASCII stands for itself, a byte that
// cannot be decoded becomes U+FFFD, and an ASCII byte after a bad lead byte
// is a character of its own. `FourByte` (GB18030) compiles the four-byte
// forms in; the code pages without them keep a loop as short as it can be.
template <bool FourByte>
std::string DecodeWith(const TCodePageTables& t, std::string_view bytes, bool* complete) {
    bool all = true;
    // Room for CJK text (three bytes of UTF-8 for two), which the record
    // keeps: more would stay with every value. ASCII takes a byte a byte;
    // no other character takes more than two bytes beyond its own.
    std::string out(bytes.size() + bytes.size() / 2 + 4, '\0');
    char* o = out.data();
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t first = At(bytes, i);
        if (first < 0x80) {
            *o++ = static_cast<char>(first);
            ++i;
            continue;
        }
        if (static_cast<std::size_t>(out.data() + out.size() - o) < bytes.size() - i + 2) {
            const auto used = static_cast<std::size_t>(o - out.data());
            out.resize(used + 3 * (bytes.size() - i) + 4);  // enough for the rest, whatever it is
            o = out.data() + used;
        }
        const std::uint16_t single = t.Single[first - 0x80u];
        if (single > kLead) {
            o = WriteUtf8(o, single);
            ++i;
            continue;
        }
        if constexpr (FourByte) {
            if (IsGbFour(bytes, i)) {
                const char32_t cp = DecodeGbFour(t.FourByteRuns, bytes, i);
                all = all && cp != kReplacement;
                o = WriteUtf8(o, cp);
                i += 4;
                continue;
            }
        }
        if (single != kLead || t.Double.empty() || i + 1 >= bytes.size()) {
            all = false;
            o = WriteUtf8(o, kReplacement);
            ++i;
            continue;
        }
        const std::uint8_t trail = At(bytes, i + 1);
        const char32_t cp = trail >= kTrailFirst ? t.Double[(first - 0x81u) * kTrailCount + (trail - kTrailFirst)] : 0;
        if (cp != 0) {
            o = WriteUtf8(o, cp);
            i += 2;
        } else {
            all = false;
            o = WriteUtf8(o, kReplacement);
            i += trail < 0x80 ? 1 : 2;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    if (complete != nullptr) *complete = all;
    return out;
}

// NextUtf8, with the two-byte characters of accented Latin and the
// three-byte ones that CJK text is made of taken here (lead bytes C2-DF,
// E1-EC and EE-EF have no overlong or surrogate forms).
char32_t NextBmpOrAny(std::string_view s, std::size_t& pos) {
    const std::uint8_t b0 = At(s, pos);
    if (pos + 1 < s.size() && b0 >= 0xC2 && b0 <= 0xDF && (At(s, pos + 1) & 0xC0) == 0x80) {
        pos += 2;
        return static_cast<char32_t>(((b0 & 0x1Fu) << 6) | (At(s, pos - 1) & 0x3Fu));
    }
    if (pos + 2 < s.size() && ((b0 >= 0xE1 && b0 <= 0xEC) || b0 >= 0xEE) && b0 <= 0xEF) {
        const std::uint8_t b1 = At(s, pos + 1);
        const std::uint8_t b2 = At(s, pos + 2);
        if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
            pos += 3;
            return static_cast<char32_t>(((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu));
        }
    }
    return NextUtf8(s, pos);
}

// A character without a code becomes the caller's replacement. `codes` is
// the code of every BMP character (0: none).
std::string EncodeWith(const TCodePageTables& t, const std::uint16_t* codes, std::string_view utf8, char replacement,
                       bool* lossless) {
    bool all = true;
    std::string out(utf8.size(), '\0');  // no character takes more bytes than its UTF-8
    char* o = out.data();
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<std::uint8_t>(utf8[pos]) < 0x80) {
            *o++ = utf8[pos++];
            continue;
        }
        const char32_t cp = NextBmpOrAny(utf8, pos);
        const std::uint16_t code = cp <= 0xFFFF ? codes[cp] : std::uint16_t{0};
        if (code >= 0x100) {
            *o++ = static_cast<char>(code >> 8);
            *o++ = static_cast<char>(code & 0xFF);
        } else if (code != 0) {
            *o++ = static_cast<char>(code);
        } else if (const auto linear =
                       t.FourByteRuns.empty() || cp == kReplacement ? std::nullopt : GbFourOf(t.FourByteRuns, cp)) {
            const std::size_t at = static_cast<std::size_t>(o - out.data());
            out.resize(at);
            AppendGbFour(out, *linear);  // more bytes than its UTF-8 for a BMP character
            out.resize(at + 4 + (utf8.size() - pos));
            o = out.data() + at + 4;
        } else {
            all = false;
            *o++ = replacement;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    if (lossless != nullptr) *lossless = all;
    return out;
}

std::string DecodeLatin1(std::string_view bytes) {
    std::string out;
    // A Latin-1 byte takes at most two bytes in UTF-8, so the string never has to grow.
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) AppendUtf8(out, static_cast<std::uint8_t>(c));
    return out;
}

std::string EncodeLatin1(std::string_view utf8, char replacement, bool* lossless) {
    bool all = true;
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // NextUtf8 moves pos past a whole character, so a character of several bytes becomes one
        // replacement, not one per byte.
        const char32_t cp = NextUtf8(utf8, pos);
        if (cp <= 0xFF) {
            out += static_cast<char>(cp);
        } else {
            all = false;
            out += replacement;
        }
    }
    if (lossless != nullptr) *lossless = all;
    return out;
}

// The top bit holds Automatic and the lower seven the code page, whose value must stay below 0x80.
// With both in one byte, a reader on another thread cannot see half of a new setting.
std::uint8_t Pack(TLegacyEncoding s) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(s.CodePage) | (s.Automatic ? 0x80 : 0));
}

std::atomic<std::uint8_t> gSetting{Pack({})};

// What the detection weighs, by where each code page puts its characters:
// GBK's extension (rare and traditional characters, whose trail bytes are the
// ones Big5 text is full of) loses; Big5's common characters with a trail
// byte below 0xA1 (which GBK's own characters never have, so that GBK bytes
// read as Big5 do not gain) and JIS's first level gain. Kana of Big5 and
// CP949 lie in rows that their own text seldom uses, and Korean titles are
// written in Hangul, seldom in Hanja.
constexpr TReadingTraits kGbkReading{.Tier = {0xB000, 0xF7FF, 0xA1, 0xFF, 0, -2}, .Cjk = true};
constexpr TReadingTraits kBig5Reading{.Tier = {0xA440, 0xC67E, 0x00, 0xA0, 2, 0}, .PerKana = -6, .Cjk = true};
constexpr TReadingTraits kShiftJisReading{.Tier = {0x889F, 0x9872, 0x00, 0xFF, 1, 0}, .Cjk = true};
constexpr TReadingTraits kCp949Reading{.Tier = {}, .PerHan = -4, .PerKana = -6, .Cjk = true};

constexpr std::array<TLegacyChoice, 7> kChoices = {{
    {"gbk",
     {TCodePage::Cp936, false},
     QT_TRANSLATE_NOOP("LegacyChoices", "简体中文 GBK"),
     "cp936",
     true,
     kGbkReading,
     &kCp936Tables},
    {"gb18030",
     {TCodePage::Gb18030, false},
     QT_TRANSLATE_NOOP("LegacyChoices", "简体中文 GB18030"),
     "",
     false,
     {.Tier = {}, .Cjk = true},
     &kGb18030Tables},
    {"big5",
     {TCodePage::Cp950, false},
     QT_TRANSLATE_NOOP("LegacyChoices", "繁體中文 Big5"),
     "cp950",
     true,
     kBig5Reading,
     &kCp950Tables},
    {"shift_jis",
     {TCodePage::Cp932, false},
     QT_TRANSLATE_NOOP("LegacyChoices", "日本語 Shift-JIS"),
     "cp932 sjis",
     true,
     kShiftJisReading,
     &kCp932Tables},
    {"cp949",
     {TCodePage::Cp949, false},
     QT_TRANSLATE_NOOP("LegacyChoices", "한국어 CP949"),
     "",
     true,
     kCp949Reading,
     &kCp949Tables},
    {"cp1252",
     {TCodePage::Cp1252, false},
     QT_TRANSLATE_NOOP("LegacyChoices", "西欧 Windows-1252"),
     "windows-1252",
     true,
     {},
     &kCp1252Tables},
    {"auto", {TCodePage::Cp936, true}, QT_TRANSLATE_NOOP("LegacyChoices", "自动"), "", false, {}, nullptr},
}};

// Each code page's row by its value, found once at compile time.
constexpr auto kRowOf = [] {
    std::array<const TLegacyChoice*, 256> rows{};
    for (const TLegacyChoice& choice : kChoices)
        if (!choice.Setting.Automatic) rows[static_cast<std::size_t>(choice.Setting.CodePage)] = &choice;
    return rows;
}();

const TCodePageTables& TablesOf(TCodePage codePage) { return *kRowOf[static_cast<std::size_t>(codePage)]->Tables; }

// The code of every BMP character of a code page, made from its sorted pairs
// when it first encodes: one look-up a character in place of a search.
const std::uint16_t* CodesOf(TCodePage codePage) {
    static std::array<std::once_flag, kRowOf.size()> once;
    static std::array<std::unique_ptr<std::uint16_t[]>, kRowOf.size()> codes;
    const auto at = static_cast<std::size_t>(codePage);
    std::call_once(once[at], [&] {
        auto table = std::make_unique<std::uint16_t[]>(0x10000);
        for (const TCodePair& pair : TablesOf(codePage).Encode) table[pair.Unicode] = pair.Code;
        codes[at] = std::move(table);
    });
    return codes[at].get();
}

bool HasAlias(std::string_view aliases, std::string_view name) {
    while (!aliases.empty()) {
        const std::size_t space = std::min(aliases.find(' '), aliases.size());
        if (aliases.substr(0, space) == name) return true;
        aliases.remove_prefix(std::min(space + 1, aliases.size()));
    }
    return false;
}

}  // namespace

std::span<const TLegacyChoice> LegacyChoices() { return kChoices; }

const TLegacyChoice* CodePageRow(TCodePage codePage) { return kRowOf[static_cast<std::size_t>(codePage)]; }

std::optional<TLegacyEncoding> ParseLegacyEncoding(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const TLegacyChoice& choice : kChoices)
        if (choice.Name == lower || HasAlias(choice.Aliases, lower)) return choice.Setting;
    return std::nullopt;
}

std::string_view LegacyEncodingName(TLegacyEncoding setting) {
    for (const TLegacyChoice& choice : kChoices)
        if (choice.Setting.Automatic == setting.Automatic &&
            (setting.Automatic || choice.Setting.CodePage == setting.CodePage))
            return choice.Name;
    return CodePageName(setting.CodePage);
}

std::string_view CodePageName(TCodePage codePage) {
    if (codePage == TCodePage::Latin1) return "latin1";
    if (codePage == TCodePage::Utf8) return "utf-8";
    const TLegacyChoice* row = CodePageRow(codePage);
    return row != nullptr ? row->Name : kChoices.front().Name;
}

// Relaxed order is enough because the byte is the whole setting and no other data is published
// with it.
void SetLegacyEncoding(TLegacyEncoding setting) { gSetting.store(Pack(setting), std::memory_order_relaxed); }

TLegacyEncoding CurrentLegacyEncoding() {
    const std::uint8_t v = gSetting.load(std::memory_order_relaxed);
    return {static_cast<TCodePage>(v & 0x7F), (v & 0x80) != 0};
}

std::string Decode(TCodePage codePage, std::string_view bytes, bool* complete) {
    switch (codePage) {
        // The default code page, by far the most decoded, with its tables known to the compiler.
        case TCodePage::Cp936: return DecodeWith<false>(kCp936Tables, bytes, complete);
        case TCodePage::Latin1:
            if (complete != nullptr) *complete = true;
            return DecodeLatin1(bytes);
        case TCodePage::Utf8:
            if (complete != nullptr) *complete = IsValidUtf8(bytes);
            return SanitizeUtf8(bytes);
        default: {
            const TCodePageTables& t = TablesOf(codePage);
            return t.FourByteRuns.empty() ? DecodeWith<false>(t, bytes, complete)
                                          : DecodeWith<true>(t, bytes, complete);
        }
    }
}

std::string Encode(TCodePage codePage, std::string_view utf8, char replacement, bool* lossless) {
    switch (codePage) {
        case TCodePage::Latin1: return EncodeLatin1(utf8, replacement, lossless);
        case TCodePage::Utf8:
            if (lossless != nullptr) *lossless = IsValidUtf8(utf8);
            return SanitizeUtf8(utf8);
        default: return EncodeWith(TablesOf(codePage), CodesOf(codePage), utf8, replacement, lossless);
    }
}

std::string DecodeCp936(std::string_view bytes, bool* complete) { return Decode(TCodePage::Cp936, bytes, complete); }

std::string EncodeCp936(std::string_view utf8, char replacement, bool* lossless) {
    return Encode(TCodePage::Cp936, utf8, replacement, lossless);
}

std::string_view CutEncoded(TCodePage codePage, std::string_view bytes, std::size_t width) {
    const TCodePageTables* t =
        codePage == TCodePage::Latin1 || codePage == TCodePage::Utf8 ? nullptr : &TablesOf(codePage);
    const auto lengthAt = [&](std::size_t i) -> std::size_t {
        const std::uint8_t b = At(bytes, i);
        if (b < 0x80) return 1;
        if (codePage == TCodePage::Utf8) return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (t == nullptr) return 1;
        if (!t->FourByteRuns.empty() && IsGbFour(bytes, i)) return 4;
        return t->Single[b - 0x80u] == kLead ? 2 : 1;
    };
    std::size_t end = 0;
    while (end < bytes.size()) {
        const std::size_t length = lengthAt(end);
        if (end + length > width) break;
        end += length;
    }
    return bytes.substr(0, std::min(end, bytes.size()));
}

}  // namespace varnel::tags
