#include "tags/TextDetect.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "tags/TextCodec.h"

namespace varnel::tags {

namespace {

#include "tags/FrequentHan.inc"

constexpr char32_t kReplacement = 0xFFFD;

bool IsFrequentHan(char32_t cp) {
    return cp <= 0xFFFF && std::binary_search(kFrequentHan.begin(), kFrequentHan.end(), static_cast<std::uint16_t>(cp));
}
bool IsHan(char32_t cp) { return cp >= 0x4E00 && cp <= 0x9FFF; }
bool IsKana(char32_t cp) { return cp >= 0x3041 && cp <= 0x30FF; }
bool IsHangul(char32_t cp) { return cp >= 0xAC00 && cp <= 0xD7A3; }
bool IsLatinLetter(char32_t cp) { return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7; }

// How common a Hanzi is by where its code page puts it: GB2312's first level
// (the 3,755 commonest characters), Big5's common characters and JIS's first
// level gain; GBK's extension (rare and traditional characters, whose trail
// bytes are the ones Big5 text is full of) loses.
int TierBonus(TCodePage source, std::string_view character) {
    const std::string bytes = Encode(source, character);
    if (bytes.size() != 2) return 0;
    const unsigned code =
        (static_cast<unsigned>(static_cast<std::uint8_t>(bytes[0])) << 8) | static_cast<std::uint8_t>(bytes[1]);
    const unsigned lead = code >> 8;
    const unsigned trail = code & 0xFF;
    switch (source) {
        case TCodePage::Cp936:
            if (lead >= 0xB0 && lead <= 0xD7 && trail >= 0xA1) return 1;
            return lead >= 0xD8 && lead <= 0xF7 && trail >= 0xA1 ? 0 : -2;
        case TCodePage::Cp950: return code >= 0xA440 && code <= 0xC67E ? 1 : 0;
        case TCodePage::Cp932: return code >= 0x889F && code <= 0x9872 ? 1 : 0;
        default: return 0;
    }
}

// How likely `text`, decoded as `source`, is real text. Each character adds
// evidence: frequent Hanzi and kanji much, other Hanzi a little, kana only for
// Shift-JIS and Hangul only for CP949 (in other code pages they are what
// misread bytes of another script look like), UTF-8's multi-byte sequences
// much (legacy bytes rarely form them); TierBonus adds how common the code
// page deems a Hanzi. Symbols, half-width katakana and rare ideographs count
// against.
int Score(std::string_view text, TCodePage source) {
    int score = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = NextUtf8(text, pos);
        const std::size_t length = pos - start;
        if (cp < 0x80) continue;
        if (source == TCodePage::Utf8) {
            if (length >= 3) {
                score += 6;
            } else {
                score += IsLatinLetter(cp) ? 2 : 1;
            }
            continue;
        }
        if (IsHan(cp)) {
            score += (IsFrequentHan(cp) ? 3 : 1) + TierBonus(source, text.substr(start, length));
        } else if (IsKana(cp)) {
            score += source == TCodePage::Cp932 ? 3 : -1;
        } else if (IsHangul(cp)) {
            score += source == TCodePage::Cp949 ? 3 : -1;
        } else if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF01 && cp <= 0xFF5E)) {
            // CJK punctuation and full-width forms: neutral
        } else if (IsLatinLetter(cp) && (source == TCodePage::Cp1252 || source == TCodePage::Latin1)) {
            // accented letters of a Latin code page: neutral
        } else {
            score -= 2;
        }
    }
    return score;
}

// Non-ASCII bytes that are well-formed UTF-8 (the first broken sequence,
// usually the first byte of legacy text, ends the walk).
bool IsUtf8NotAscii(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        if (NextUtf8(bytes, pos) == kReplacement && bytes.substr(start, pos - start) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

struct TCandidate {
    TDetectedText Detected;
    int Score = 0;
};

// Decodes `bytes` as `codePage`, scored when asked and complete.
TCandidate Try(TCodePage codePage, std::string_view bytes, bool scored = true) {
    TCandidate c;
    c.Detected.Source = codePage;
    c.Detected.Text = Decode(codePage, bytes, &c.Detected.Complete);
    if (scored && c.Detected.Complete) c.Score = Score(c.Detected.Text, codePage);
    return c;
}

// Bytes a Unicode text stood for when it was made by reading bytes one to one
// (Latin-1, or Windows-1252 for its 0x80-0x9F characters). nullopt when a
// character is beyond both.
std::optional<std::string> MisreadBytes(std::string_view text, bool& usedCp1252) {
    usedCp1252 = false;
    std::string bytes;
    bytes.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = NextUtf8(text, pos);
        if (cp == kReplacement) return std::nullopt;
        if (cp <= 0xFF) {
            bytes += static_cast<char>(cp);
            continue;
        }
        bool lossless = false;
        const std::string one = Encode(TCodePage::Cp1252, text.substr(start, pos - start), '?', &lossless);
        if (!lossless || one.size() != 1) return std::nullopt;
        usedCp1252 = true;
        bytes += one;
    }
    return bytes;
}

bool IsContinuation(std::uint8_t b) { return b >= 0x80 && b <= 0xBF; }

// UTF-8 bytes that went through Windows-1252 lose the five bytes it lacks
// (0x81, 0x8D, 0x8F, 0x90, 0x9D). Puts one back into each three-byte sequence
// that is one byte short, when that makes a valid character; a frequent
// Hanzi is preferred, else the choice is a guess (`guessed`). nullopt when
// some sequence cannot be mended, or when mended ones outnumber whole ones.
std::optional<std::string> MendLostBytes(std::string_view bytes, bool& guessed) {
    static constexpr std::array<char, 5> kLost = {'\x81', '\x8D', '\x8F', '\x90', '\x9D'};
    guessed = false;
    std::string out;
    std::size_t whole = 0;
    std::size_t mended = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t next = i;
        const char32_t cp = NextUtf8(bytes, next);
        const bool valid = cp != kReplacement || bytes.substr(i, next - i) == "\xEF\xBF\xBD";
        if (valid) {
            if (next - i >= 3) ++whole;
            out.append(bytes.substr(i, next - i));
            i = next;
            continue;
        }
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        if (lead < 0xE0 || lead > 0xEF || i + 1 >= bytes.size() ||
            !IsContinuation(static_cast<std::uint8_t>(bytes[i + 1])))
            return std::nullopt;
        // The likeliest character wins; it is a guess unless it alone is a
        // frequent Hanzi.
        std::optional<std::string> chosen;
        int best = 0;
        int frequent = 0;
        for (const std::size_t at : {std::size_t{1}, std::size_t{2}}) {
            for (const char lost : kLost) {
                std::string candidate(bytes.substr(i, 2));
                candidate.insert(at, 1, lost);
                std::size_t p = 0;
                const char32_t mendedCp = NextUtf8(candidate, p);
                if (mendedCp == kReplacement || p != 3) continue;
                if (IsFrequentHan(mendedCp)) ++frequent;
                const int score =
                    IsHan(mendedCp) ? (IsFrequentHan(mendedCp) ? 3 : 1) + TierBonus(TCodePage::Cp936, candidate) : 0;
                if (!chosen || score > best) {
                    chosen = candidate;
                    best = score;
                }
            }
        }
        bool frequentChosen = false;
        if (chosen) {
            std::size_t p = 0;
            frequentChosen = IsFrequentHan(NextUtf8(*chosen, p));
        }
        if (!chosen) return std::nullopt;
        guessed = guessed || !frequentChosen || frequent > 1;
        ++mended;
        out += *chosen;
        i += 2;
    }
    if (mended > whole) return std::nullopt;
    return out;
}

// The non-ASCII characters of `text` (decoded as `source`) are Hanzi, kana
// or CJK punctuation, at least half of the Hanzi frequent (or, for GBK, whose
// kana rows take two high bytes, kana alone); for Big5, which
// misread GBK also decodes, every Hanzi is one of its common characters.
bool LooksLikeHanzi(std::string_view text, TCodePage source) {
    std::size_t han = 0;
    std::size_t frequent = 0;
    std::size_t kana = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = NextUtf8(text, pos);
        if (IsKana(cp)) ++kana;
        if (cp < 0x80 || IsKana(cp) || (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF01 && cp <= 0xFF5E)) continue;
        if (!IsHan(cp)) return false;
        ++han;
        if (IsFrequentHan(cp)) ++frequent;
        if (source == TCodePage::Cp950 && TierBonus(source, text.substr(start, pos - start)) < 1) return false;
    }
    if (han == 0) return source == TCodePage::Cp936 && kana > 0;
    return frequent > 0 && 2 * frequent >= han;
}

}  // namespace

TDetectedText DetectLegacy(std::string_view bytes, TLegacyEncoding setting) {
    const TCodePage fallback = setting.Automatic ? TCodePage::Cp936 : setting.CodePage;
    if (IsAscii(bytes)) return {std::string(bytes), fallback, true};

    std::optional<TCandidate> best;
    if (IsUtf8NotAscii(bytes)) best = Try(TCodePage::Utf8, bytes);

    if (!setting.Automatic) {
        // The common case, GBK bytes that are not UTF-8, decodes once, unscored.
        TCandidate own = Try(setting.CodePage, bytes, best.has_value());
        if (best && (!own.Detected.Complete || own.Score <= best->Score)) return std::move(best->Detected);
        return std::move(own.Detected);
    }

    std::optional<TCandidate> fallbackText;
    for (const TCodePage candidate : {TCodePage::Cp936, TCodePage::Cp950, TCodePage::Cp932}) {
        TCandidate c = Try(candidate, bytes);
        if (!c.Detected.Complete) {
            if (candidate == fallback) fallbackText = std::move(c);
            continue;
        }
        if (!best || c.Score > best->Score) best = std::move(c);
    }
    if (best) return std::move(best->Detected);
    return std::move(fallbackText->Detected);
}

std::optional<TMojibake> DetectMojibake(std::string_view unicodeText) {
    if (IsAscii(unicodeText) || !IsValidUtf8(unicodeText)) return std::nullopt;
    bool usedCp1252 = false;
    const std::optional<std::string> bytes = MisreadBytes(unicodeText, usedCp1252);
    if (!bytes || IsAscii(*bytes)) return std::nullopt;
    const TCodePage misreadAs = usedCp1252 ? TCodePage::Cp1252 : TCodePage::Latin1;

    // GBK or, failing that, Big5 read one byte at a time.
    std::optional<TCandidate> best;
    for (const TCodePage candidate : {TCodePage::Cp936, TCodePage::Cp950}) {
        TCandidate c = Try(candidate, *bytes);
        if (!c.Detected.Complete || !LooksLikeHanzi(c.Detected.Text, candidate)) continue;
        best = std::move(c);
        break;
    }
    // UTF-8 read one byte at a time. Short GBK can be valid UTF-8 too: the
    // likelier text wins, UTF-8 on a tie.
    if (IsValidUtf8(*bytes)) {
        if (best && best->Score > Score(*bytes, TCodePage::Utf8))
            return TMojibake{std::move(best->Detected), misreadAs};
        return TMojibake{{*bytes, TCodePage::Utf8, true}, misreadAs};
    }
    if (best) return TMojibake{std::move(best->Detected), misreadAs};
    bool guessed = false;
    if (const std::optional<std::string> mended = MendLostBytes(*bytes, guessed))
        return TMojibake{{*mended, TCodePage::Utf8, !guessed}, TCodePage::Cp1252};
    return std::nullopt;
}

}  // namespace varnel::tags
