#include "tags/CodePage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <span>

#include "tags/MultiByteCodec.h"
#include "tags/TextCodec.h"
#include "util/TranslateMark.h"

namespace varnel::tags {

namespace {

struct TCodePair {
    std::uint16_t Unicode;
    std::uint16_t Code;
};
struct TGbRun {
    std::uint32_t Linear;
    std::uint16_t First;
    std::uint16_t Count;
};

#include "tags/CodePageTables.inc"

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kTrailFirst = 0x40;
constexpr std::size_t kTrailCount = 0x100 - kTrailFirst;
constexpr std::uint16_t kLead = 1;  // a single-byte entry that starts a double-byte character

// The tables of one double-byte code page (or, without Double, a single-byte one).
struct TTables {
    const std::array<std::uint16_t, 128>* Single;
    const std::uint16_t* Double;
    std::span<const TCodePair> Encode;
};

TTables TablesOf(TCodePage codePage) {
    switch (codePage) {
        case TCodePage::Cp950: return {&kCp950Single, kCp950Double.data(), kCp950Encode};
        case TCodePage::Cp932: return {&kCp932Single, kCp932Double.data(), kCp932Encode};
        case TCodePage::Cp949: return {&kCp949Single, kCp949Double.data(), kCp949Encode};
        case TCodePage::Gb18030: return {&kGb18030Single, kGb18030Double.data(), kGb18030Encode};
        case TCodePage::Cp1252: return {&kCp1252Single, nullptr, kCp1252Encode};
        default: return {nullptr, nullptr, {}};
    }
}

std::uint8_t At(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

bool IsDigit(std::uint8_t b) { return b >= 0x30 && b <= 0x39; }

// A GB18030 four-byte sequence at i (first byte 0x81-0xFE, second a digit).
bool IsGbFour(std::string_view s, std::size_t i) {
    return i + 3 < s.size() && At(s, i) >= 0x81 && At(s, i) <= 0xFE && IsDigit(At(s, i + 1)) && At(s, i + 2) >= 0x81 &&
           At(s, i + 2) <= 0xFE && IsDigit(At(s, i + 3));
}

char32_t DecodeGbFour(std::string_view s, std::size_t i) {
    const std::uint32_t b1 = At(s, i);
    const std::uint32_t linear =
        (((b1 - 0x81) * 10 + (At(s, i + 1) - 0x30u)) * 126 + (At(s, i + 2) - 0x81u)) * 10 + (At(s, i + 3) - 0x30u);
    if (b1 >= 0x90) {
        const std::uint32_t cp = 0x10000 + linear - 189000;  // 189000 = linear index of 90 30 81 30
        return cp <= 0x10FFFF ? static_cast<char32_t>(cp) : kReplacement;
    }
    const auto it = std::upper_bound(kGb18030Runs.begin(), kGb18030Runs.end(), linear,
                                     [](std::uint32_t v, const TGbRun& r) { return v < r.Linear; });
    if (it == kGb18030Runs.begin()) return kReplacement;
    const TGbRun& run = *(it - 1);
    return linear < run.Linear + run.Count ? static_cast<char32_t>(run.First + (linear - run.Linear)) : kReplacement;
}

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
std::optional<std::uint32_t> GbFourOf(char32_t cp) {
    if (cp >= 0x10000) return cp <= 0x10FFFF ? std::optional<std::uint32_t>(189000 + (cp - 0x10000)) : std::nullopt;
    for (const TGbRun& run : kGb18030Runs)  // few runs; only characters outside GBK get here
        if (cp >= run.First && cp < run.First + run.Count) return run.Linear + (cp - run.First);
    return std::nullopt;
}

std::string DecodeTables(TCodePage codePage, std::string_view bytes, bool* complete) {
    const TTables t = TablesOf(codePage);
    const auto lead = [&t](std::uint8_t byte) {
        const std::uint16_t single = (*t.Single)[byte - 0x80];
        if (single > kLead) return TLeadByte{TLeadByte::TKind::Character, single};
        return TLeadByte{single == kLead && t.Double != nullptr ? TLeadByte::TKind::Lead : TLeadByte::TKind::Invalid};
    };
    const auto gbFour = [](std::string_view s, std::size_t i, std::string& out, bool& all) -> std::size_t {
        if (!IsGbFour(s, i)) return 0;
        const char32_t cp = DecodeGbFour(s, i);
        all = all && cp != kReplacement;
        AppendUtf8(out, cp);
        return 4;
    };
    const auto pair = [&t](std::uint8_t first, std::uint8_t trail) -> char32_t {
        return trail >= kTrailFirst ? t.Double[(first - 0x81u) * kTrailCount + (trail - kTrailFirst)] : 0;
    };
    return codePage == TCodePage::Gb18030 ? DecodeMultiByte(bytes, complete, lead, gbFour, pair)
                                          : DecodeMultiByte(bytes, complete, lead, NoLongerSequences, pair);
}

std::string EncodeTables(TCodePage codePage, std::string_view utf8, char replacement, bool* lossless) {
    const TTables t = TablesOf(codePage);
    const auto code = [&t](char32_t cp) -> std::uint16_t {
        if (cp > 0xFFFF) return 0;
        const auto it = std::lower_bound(t.Encode.begin(), t.Encode.end(), cp,
                                         [](const TCodePair& p, char32_t v) { return p.Unicode < v; });
        return it != t.Encode.end() && it->Unicode == cp ? it->Code : std::uint16_t{0};
    };
    const auto gbFour = [](char32_t cp, std::string& out) {
        if (cp == kReplacement) return false;
        const auto linear = GbFourOf(cp);
        if (linear) AppendGbFour(out, *linear);
        return linear.has_value();
    };
    return codePage == TCodePage::Gb18030 ? EncodeMultiByte(utf8, replacement, lossless, code, gbFour)
                                          : EncodeMultiByte(utf8, replacement, lossless, code, NoLongerCodes);
}

std::string DecodeLatin1(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) AppendUtf8(out, static_cast<std::uint8_t>(c));
    return out;
}

std::string EncodeLatin1(std::string_view utf8, char replacement, bool* lossless) {
    bool all = true;
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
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

std::uint8_t Pack(TLegacyEncoding s) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(s.CodePage) | (s.Automatic ? 0x80 : 0));
}

std::atomic<std::uint8_t> gSetting{Pack({})};

constexpr std::array<TLegacyChoice, 7> kChoices = {{
    {"gbk", {TCodePage::Cp936, false}, QT_TRANSLATE_NOOP("LegacyChoices", "简体中文 GBK"), "cp936", true},
    {"gb18030", {TCodePage::Gb18030, false}, QT_TRANSLATE_NOOP("LegacyChoices", "简体中文 GB18030"), "", false},
    {"big5", {TCodePage::Cp950, false}, QT_TRANSLATE_NOOP("LegacyChoices", "繁體中文 Big5"), "cp950", true},
    {"shift_jis",
     {TCodePage::Cp932, false},
     QT_TRANSLATE_NOOP("LegacyChoices", "日本語 Shift-JIS"),
     "cp932 sjis",
     true},
    {"cp949", {TCodePage::Cp949, false}, QT_TRANSLATE_NOOP("LegacyChoices", "한국어 CP949"), "", true},
    {"cp1252",
     {TCodePage::Cp1252, false},
     QT_TRANSLATE_NOOP("LegacyChoices", "西欧 Windows-1252"),
     "windows-1252",
     true},
    {"auto", {TCodePage::Cp936, true}, QT_TRANSLATE_NOOP("LegacyChoices", "自动"), "", false},
}};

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
    switch (codePage) {
        case TCodePage::Cp936: return "gbk";
        case TCodePage::Gb18030: return "gb18030";
        case TCodePage::Cp950: return "big5";
        case TCodePage::Cp932: return "shift_jis";
        case TCodePage::Cp949: return "cp949";
        case TCodePage::Cp1252: return "cp1252";
        case TCodePage::Latin1: return "latin1";
        case TCodePage::Utf8: return "utf-8";
    }
    return "gbk";
}

void SetLegacyEncoding(TLegacyEncoding setting) { gSetting.store(Pack(setting), std::memory_order_relaxed); }

TLegacyEncoding CurrentLegacyEncoding() {
    const std::uint8_t v = gSetting.load(std::memory_order_relaxed);
    return {static_cast<TCodePage>(v & 0x7F), (v & 0x80) != 0};
}

std::string Decode(TCodePage codePage, std::string_view bytes, bool* complete) {
    switch (codePage) {
        case TCodePage::Cp936: return DecodeCp936(bytes, complete);
        case TCodePage::Latin1:
            if (complete != nullptr) *complete = true;
            return DecodeLatin1(bytes);
        case TCodePage::Utf8:
            if (complete != nullptr) *complete = IsValidUtf8(bytes);
            return SanitizeUtf8(bytes);
        default: return DecodeTables(codePage, bytes, complete);
    }
}

std::string Encode(TCodePage codePage, std::string_view utf8, char replacement, bool* lossless) {
    switch (codePage) {
        case TCodePage::Cp936: return EncodeCp936(utf8, replacement, lossless);
        case TCodePage::Latin1: return EncodeLatin1(utf8, replacement, lossless);
        case TCodePage::Utf8:
            if (lossless != nullptr) *lossless = IsValidUtf8(utf8);
            return SanitizeUtf8(utf8);
        default: return EncodeTables(codePage, utf8, replacement, lossless);
    }
}

std::string_view CutEncoded(TCodePage codePage, std::string_view bytes, std::size_t width) {
    const auto lengthAt = [&](std::size_t i) -> std::size_t {
        const std::uint8_t b = At(bytes, i);
        if (b < 0x80) return 1;
        switch (codePage) {
            case TCodePage::Cp936: return b >= 0x81 && b <= 0xFE ? 2 : 1;
            case TCodePage::Latin1:
            case TCodePage::Cp1252: return 1;
            case TCodePage::Utf8: return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            case TCodePage::Gb18030:
                if (IsGbFour(bytes, i)) return 4;
                [[fallthrough]];
            default: return (*TablesOf(codePage).Single)[b - 0x80] == kLead ? 2 : 1;
        }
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
