#include "tags/TextDetect.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "tags/TextCodec.h"

namespace varnel::tags {

namespace {

#include "tags/TextScoreTables.inc"

// A table of the wrong length or with a grade beyond the scores would read
// past its end: it fails the build.
constexpr bool DigitsUpTo(std::string_view table, char last) {
    for (const char c : table)
        if (c < '0' || c > last) return false;
    return true;
}
static_assert(kHanGrades.size() == 0x9FFF - 0x4E00 + 1 && DigitsUpTo(kHanGrades, '4'));
static_assert(kHanForms.size() == kHanGrades.size() && DigitsUpTo(kHanForms, '3'));
static_assert(kHangulGrades.size() == 0xD7A3 - 0xAC00 + 1 && DigitsUpTo(kHangulGrades, '4'));
static_assert(kKanaGrades.size() == 0x30FC - 0x3041 + 1 && DigitsUpTo(kKanaGrades, '3'));
// The pairs are searched by halving: unsorted ones would be missed.
static_assert(std::is_sorted(kHanWordPairs.begin(), kHanWordPairs.end()));
static_assert(std::is_sorted(kHangulWordPairs.begin(), kHangulWordPairs.end()));

constexpr char32_t kReplacement = 0xFFFD;

bool IsHan(char32_t cp) { return cp >= 0x4E00 && cp <= 0x9FFF; }
bool IsRareHan(char32_t cp) {
    return (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF) || cp >= 0x20000;
}
bool IsKana(char32_t cp) { return cp >= 0x3041 && cp <= 0x30FF; }
bool IsHangul(char32_t cp) { return cp >= 0xAC00 && cp <= 0xD7A3; }
bool IsAsciiLetter(char32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }
bool IsLatinLetter(char32_t cp) {
    return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7 && cp != 0x192;  // x, ÷ and ƒ are signs
}
bool IsCjk(char32_t cp) { return IsHan(cp) || IsKana(cp) || IsHangul(cp) || IsRareHan(cp); }
bool IsAsciiOrEnd(char32_t cp) { return cp < 0x80; }

int HanGrade(char32_t cp) { return kHanGrades[cp - 0x4E00] - '0'; }
int HangulGrade(char32_t cp) { return kHangulGrades[cp - 0xAC00] - '0'; }

bool IsFrequentHan(char32_t cp) { return IsHan(cp) && HanGrade(cp) >= 3; }

// Whether two characters stand together in a word of the language's word
// list: real names are made of such pairs, misread bytes seldom are.
bool IsWordPair(char32_t first, char32_t second) {
    const auto find = [](const auto& pairs, char32_t base, char32_t span, char32_t a, char32_t b) {
        const auto key = static_cast<std::uint32_t>((a - base) * span + (b - base));
        return std::binary_search(pairs.begin(), pairs.end(), key);
    };
    if (IsHan(first) && IsHan(second)) return find(kHanWordPairs, 0x4E00, 0x9FFF - 0x4E00 + 1, first, second);
    if (IsHangul(first) && IsHangul(second)) return find(kHangulWordPairs, 0xAC00, 0xD7A3 - 0xAC00 + 1, first, second);
    return false;
}

// What a Hanzi gains or loses by where the code page of its reading puts it
// (the row's TReadingTraits).
int TierBonus(TCodePage source, std::string_view character) {
    const TLegacyChoice* row = CodePageRow(source);
    if (row == nullptr) return 0;
    const TReadingTraits::THanTier& tier = row->Reading.Tier;
    if (tier.Inside == 0 && tier.Outside == 0) return 0;
    const std::string bytes = Encode(source, character);
    if (bytes.size() != 2) return 0;
    const unsigned code =
        (static_cast<unsigned>(static_cast<std::uint8_t>(bytes[0])) << 8) | static_cast<std::uint8_t>(bytes[1]);
    const unsigned trail = code & 0xFF;
    const bool inside = code >= tier.First && code <= tier.Last && trail >= tier.TrailFirst && trail <= tier.TrailLast;
    return inside ? tier.Inside : tier.Outside;
}

// GB2312's first level: the 3,755 commonest Hanzi of Simplified Chinese.
bool IsGb2312FirstLevel(std::string_view character) {
    const std::string bytes = Encode(TCodePage::Cp936, character);
    return bytes.size() == 2 && static_cast<std::uint8_t>(bytes[0]) >= 0xB0 &&
           static_cast<std::uint8_t>(bytes[0]) <= 0xD7 && static_cast<std::uint8_t>(bytes[1]) >= 0xA1;
}

// The evidence one character gives, by its neighbours (0 at either end).
int CharacterScore(char32_t prev, char32_t cp, char32_t next) {
    if (IsHan(cp)) {
        static constexpr std::array<int, 5> kByGrade = {-6, -3, 1, 4, 6};
        int score = kByGrade[static_cast<std::size_t>(HanGrade(cp))];
        // Korean text holds no Hanja among its syllables, and no script sits
        // inside a Latin word: both are what misread bytes look like.
        if (IsHangul(prev) || IsHangul(next)) score -= 4;
        score -= 4 * ((IsAsciiLetter(prev) ? 1 : 0) + (IsAsciiLetter(next) ? 1 : 0));
        return score;
    }
    if (IsHangul(cp)) {
        // Korean text is made of a few hundred syllables; the other
        // syllables of KS X 1001 are what misread Chinese bytes look like.
        static constexpr std::array<int, 5> kByGrade = {-4, -1, 3, 7, 9};
        const int grade = HangulGrade(cp);
        int score = kByGrade[static_cast<std::size_t>(grade)];
        if (IsAsciiLetter(prev) && IsAsciiLetter(next)) score -= 4;
        return score;
    }
    if (cp >= 0x3041 && cp <= 0x30FC) {
        if (IsAsciiLetter(prev) && IsAsciiLetter(next)) return -2;
        // A run of common kana is Japanese; rare kana are what Big5's commonest
        // characters look like read as GBK.
        static constexpr std::array<int, 4> kByGrade = {-2, 2, 5, 7};
        const int score = kByGrade[static_cast<std::size_t>(kKanaGrades[cp - 0x3041] - '0')];
        return IsKana(prev) || IsKana(next) || score < 0 ? score : score - 2;
    }
    if (IsRareHan(cp)) return -5;
    if (IsLatinLetter(cp)) {
        // An accented letter lives inside a word: beside a plain letter, and
        // beside no sign of the upper half (mojibake is letters and signs mixed).
        const auto sign = [](char32_t c) { return c >= 0x80 && !IsLatinLetter(c); };
        if ((IsAsciiLetter(prev) || IsAsciiLetter(next)) && !sign(prev) && !sign(next)) return 4;
        if (prev == ' ' && (next == ' ' || next == 0) && cp >= 0xE0 && cp <= 0xFF) return 2;  // à la, y á
        return -3;
    }
    if (cp == 0x2019 && IsAsciiLetter(prev) && IsAsciiLetter(next)) return 6;  // Don’t
    if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF01 && cp <= 0xFF5E)) return 0;
    if (cp >= 0x80 && cp <= 0x9F) return -6;  // C1 controls
    if (cp == kReplacement) return -10;
    if ((cp >= 0xA0 && cp <= 0xBF) || cp == 0xD7 || cp == 0xF7 || (cp >= 0x2010 && cp <= 0x2122) || cp == 0x192 ||
        cp == 0x2C6 || cp == 0x2DC)
        // Signs and punctuation of Latin-1 and Windows-1252: fine between
        // plain text (“Hi”, 50°, ¿Qué?), else the debris of a misreading.
        return IsAsciiOrEnd(prev) && (IsAsciiOrEnd(next) || IsLatinLetter(next)) ? 1 : -3;
    if (IsCjk(prev) || IsCjk(next)) return -2;
    return -4;
}

// What the setting's own code page and UTF-8 gain over the other readings
// (the user's choice decides between readings about as plausible; UTF-8
// sequences seldom form by chance).
constexpr int kPreferredBonus = 2;
constexpr int kUtf8SequenceBonus = 4;

int Score(std::string_view text, TCodePage source) {
    int score = Plausibility(text);
    if (source == TCodePage::Utf8) {
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t start = pos;
            NextUtf8(text, pos);
            if (pos - start >= 2) score += kUtf8SequenceBonus;
        }
        return score;
    }
    const TLegacyChoice* row = CodePageRow(source);
    if (row == nullptr || !row->Reading.Weighed()) return score;
    const TReadingTraits& reading = row->Reading;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = NextUtf8(text, pos);
        if (IsHan(cp)) score += reading.PerHan + TierBonus(source, text.substr(start, pos - start));
        if (IsKana(cp)) score += reading.PerKana;
    }
    return score;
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
// that is one byte short, when that makes a valid character; the likeliest
// character is chosen, and the choice is a guess (`guessed`) unless it is the
// one frequent Hanzi among the choices. nullopt when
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
                const int score = CharacterScore(0, mendedCp, 0) + TierBonus(TCodePage::Cp936, candidate) +
                                  (IsGb2312FirstLevel(candidate) ? 1 : 0);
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

// The best reading of non-ASCII `bytes` among UTF-8 and the detected code pages, the
// `preferred` code page ahead on a near tie; nullopt when none reads them whole.
std::optional<TCandidate> BestReading(std::string_view bytes, TCodePage preferred) {
    std::optional<TCandidate> best;
    const auto consider = [&](TCandidate c) {
        if (!c.Detected.Complete) return;
        if (c.Detected.Source == preferred) c.Score += kPreferredBonus;
        if (!best || c.Score > best->Score) best = std::move(c);
    };
    if (IsValidUtf8(bytes)) consider(Try(TCodePage::Utf8, bytes));
    consider(Try(preferred, bytes));
    // The code pages a field's bytes may be in, beside UTF-8.
    for (const TLegacyChoice& choice : LegacyChoices())
        if (choice.Detected && choice.Setting.CodePage != preferred) consider(Try(choice.Setting.CodePage, bytes));
    return best;
}

}  // namespace

// What a pair of characters that stand together in a word adds.
constexpr int kHanWordPair = 3;
constexpr int kHangulWordPair = 8;
// And what two common Hanzi side by side that make no word take away.
constexpr int kHanStrangerPair = 2;

int Plausibility(std::string_view text) {
    int score = 0;
    // Characters that one writing alone uses (Simplified, Traditional,
    // Japanese): a field holds one writing, misread bytes mix them.
    std::array<int, 4> forms{};
    char32_t prev = 0;
    std::size_t pos = 0;
    while (pos < text.size() && static_cast<std::uint8_t>(text[pos]) < 0x80) prev = static_cast<char32_t>(text[pos++]);
    if (pos == text.size()) return 0;
    char32_t cp = NextUtf8(text, pos);
    while (true) {
        const char32_t next = pos < text.size() ? NextUtf8(text, pos) : 0;
        if (cp >= 0x80) score += CharacterScore(prev, cp, next);
        if (IsHan(cp)) ++forms[static_cast<std::size_t>(kHanForms[cp - 0x4E00] - '0')];
        if (IsWordPair(cp, next))
            score += IsHangul(cp) ? kHangulWordPair : kHanWordPair;
        else if (IsFrequentHan(cp) && IsFrequentHan(next))
            score -= kHanStrangerPair;
        if (next == 0) break;
        prev = cp;
        cp = next;
    }
    // Japanese shares many forms with Simplified Chinese, neither with Traditional.
    constexpr int kMixedForm = 5;
    return score - kMixedForm * (std::min(forms[1], forms[2]) + std::min(forms[3], forms[2]));
}

TScript MainScript(std::string_view text) {
    std::array<std::size_t, 5> counts{};
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = NextUtf8(text, pos);
        if (cp < 0x80) continue;
        const TScript script = IsHan(cp)           ? TScript::Han
                               : IsKana(cp)        ? TScript::Kana
                               : IsHangul(cp)      ? TScript::Hangul
                               : IsLatinLetter(cp) ? TScript::Latin
                                                   : TScript::Other;
        ++counts[static_cast<std::size_t>(script)];
    }
    if (std::all_of(counts.begin(), counts.end(), [](std::size_t n) { return n == 0; })) return TScript::Latin;
    return static_cast<TScript>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

bool IsPlausible(std::string_view text) { return IsAscii(text) || Plausibility(text) > 0; }

bool ClearlyMorePlausible(std::string_view candidate, std::string_view current) {
    return Plausibility(candidate) >= Plausibility(current) + kClearMargin;
}

int ReadingScore(std::string_view text, TCodePage source) { return Score(text, source); }

std::string DecodeLegacy(std::string_view bytes) {
    return IsAscii(bytes) ? std::string(bytes) : DetectLegacy(bytes, CurrentLegacyEncoding()).Text;
}

TDetectedText DetectLegacy(std::string_view bytes, TLegacyEncoding setting) {
    if (IsAscii(bytes)) return {std::string(bytes), setting.CodePage, true};

    if (!setting.Automatic) {
        std::optional<TCandidate> utf8;
        if (IsValidUtf8(bytes)) utf8 = Try(TCodePage::Utf8, bytes);
        // The common case, GBK bytes that are not UTF-8, decodes once, unscored.
        TCandidate own = Try(setting.CodePage, bytes, utf8.has_value());
        if (utf8 && (!own.Detected.Complete || own.Score + kPreferredBonus <= utf8->Score))
            return std::move(utf8->Detected);
        return std::move(own.Detected);
    }
    std::optional<TCandidate> best = BestReading(bytes, setting.CodePage);
    // Nothing plausible: the bytes are shown as the setting reads them.
    if (!best || (best->Detected.Source != setting.CodePage && !IsPlausible(best->Detected.Text)))
        return std::move(Try(setting.CodePage, bytes, false).Detected);
    return std::move(best->Detected);
}

namespace {

// The most layers of wrong conversion that one value is searched for.
constexpr int kMostLayers = 4;

std::optional<TMojibake> DetectMojibakeLayer(std::string_view unicodeText, int layer, int* finalScore);

}  // namespace

std::optional<TMojibake> DetectMojibake(std::string_view unicodeText) {
    return DetectMojibakeLayer(unicodeText, 1, nullptr);
}

namespace {

// One layer of DetectMojibake; `finalScore`, when given, gets the score of the
// reading with every further layer undone too (a UTF-8 reading that is itself
// mojibake is judged by what it finally reads).
std::optional<TMojibake> DetectMojibakeLayer(std::string_view unicodeText, int layer, int* finalScore) {
    if (IsAscii(unicodeText) || !IsValidUtf8(unicodeText)) return std::nullopt;
    bool usedCp1252 = false;
    const std::optional<std::string> bytes = MisreadBytes(unicodeText, usedCp1252);
    if (!bytes || IsAscii(*bytes)) return std::nullopt;
    const TCodePage misreadAs = usedCp1252 ? TCodePage::Cp1252 : TCodePage::Latin1;

    // Each reading is scored as the detection scores legacy bytes, a UTF-8
    // reading that is itself mojibake by what it finally reads.
    std::optional<TCandidate> best = BestReading(*bytes, TCodePage::Cp936);
    if (best && best->Detected.Source == TCodePage::Cp1252) best.reset();  // the value itself
    TCodePage bestMisread = misreadAs;
    if (layer < kMostLayers && IsValidUtf8(*bytes)) {
        int deeper = 0;
        if (DetectMojibakeLayer(*bytes, layer + 1, &deeper)) {
            const int score = deeper + Score(*bytes, TCodePage::Utf8) - Plausibility(*bytes);
            if (!best || score > best->Score) best = TCandidate{{*bytes, TCodePage::Utf8, true}, score};
        }
    }
    bool guessed = false;
    if (std::optional<std::string> mended = MendLostBytes(*bytes, guessed)) {
        const int score = Score(*mended, TCodePage::Utf8);
        if (!best || score > best->Score) {
            best = TCandidate{{std::move(*mended), TCodePage::Utf8, !guessed}, score};
            bestMisread = TCodePage::Cp1252;
        }
    }
    if (!best || best->Score < Plausibility(unicodeText) + kClearMargin) return std::nullopt;
    if (finalScore) *finalScore = best->Score;
    return TMojibake{std::move(best->Detected), bestMisread};
}

}  // namespace

}  // namespace varnel::tags
