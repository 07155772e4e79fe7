#pragma once

// What a tag's text most likely is: the one place of the rules that tell
// UTF-8 from legacy code pages, pick a code page per field, and recognise a
// Unicode value made by a wrong conversion (mojibake).
//
// Legacy bytes (ID3v1 fields, encoding-0 frames) that are valid UTF-8 with a
// multi-byte character are read as UTF-8 whatever the setting, unless the
// setting's code page reads them as clearly likelier text (a short GBK title
// can happen to be valid UTF-8: one or two frequent Hanzi beat one or two
// two-byte UTF-8 characters). With the automatic setting each field is decoded
// by the reading (UTF-8, GBK, Big5, Shift-JIS, CP949, Windows-1252) whose text
// is the most plausible (Plausibility, and the code page's own tier of common
// characters); the setting's code page is ahead on a near tie.
// Bytes that no candidate reads whole are decoded with the setting's code page,
// U+FFFD standing for what does not map. Detection only decides what is shown:
// the record keeps the bytes, and an untouched value is written back as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tags/CodePage.h"

namespace varnel::tags {

// The text of a field's bytes and where it came from.
struct TDetectedText {
    std::string Text;                     // UTF-8
    TCodePage Source = TCodePage::Cp936;  // what the bytes were decoded as (the setting's code page for ASCII)
    bool Complete = true;                 // every byte decoded (no U+FFFD stands for bytes)
};

// How plausible `text` is as what people name songs with, by the languages
// its characters belong to: Han characters by how common they are (the
// common-use list of Simplified Chinese, the frequency of Traditional
// characters, the Japanese lists), Hangul syllables by how often Korean words
// use them, kana, and accented Latin letters inside words (ö between
// consonants, é at a word's end, ’ as an apostrophe); mixtures that only
// misread bytes make (Han among Hangul, a Hanzi inside a Latin word, letters
// among signs of the upper half) count against. 0 for ASCII.
int Plausibility(std::string_view text);
// ASCII, or non-ASCII text with more evidence for it than against.
bool IsPlausible(std::string_view text);
// How much more plausible another reading must be to replace a field's text.
inline constexpr int kClearMargin = 6;
bool ClearlyMorePlausible(std::string_view candidate, std::string_view current);
// Plausibility with the evidence of the bytes' source: UTF-8's multi-byte
// sequences, the code page's own tier of common characters.
int ReadingScore(std::string_view text, TCodePage source);
// How much more plausible a CJK reading (Han, kana or Hangul) must be to
// replace another: one CJK code page's common characters are what another's
// bytes often make.
inline constexpr int kClearMarginAmongCjk = 7;
// And a Hangul reading in place of Chinese text: GBK's commonest characters
// are CP949's commonest syllables (老狼 would be 일의).
inline constexpr int kClearMarginToHangul = 9;
// The script most of the non-ASCII characters of `text` are in (Latin for ASCII).
enum class TScript : std::uint8_t { Han, Kana, Hangul, Latin, Other };
TScript MainScript(std::string_view text);

// ID3v1 / encoding-0 bytes under `setting`.
TDetectedText DetectLegacy(std::string_view bytes, TLegacyEncoding setting);
// Their text under the process's setting (tags/CodePage.h), plain ASCII
// copied as it is.
std::string DecodeLegacy(std::string_view bytes);

// A Unicode value that is a wrong conversion, with its repair.
struct TMojibake {
    TDetectedText Repaired;  // the text as meant; Source = what the original bytes were
    TCodePage MisreadAs;     // what they were wrongly read as: Cp1252 when a character is one of
                             // Windows-1252's own (“ € Œ ...), else Latin1
};

// Recognises the common wrong conversions in a UTF-8 value, when the repair
// is clearly more plausible than the value (ClearlyMorePlausible):
//   - UTF-8 bytes read as Windows-1252 (or Latin-1) and saved as Unicode,
//     e.g. "å‘¨æ°ä¼¦" for 周杰伦 (a byte that Windows-1252 lacks, such as 0x9D,
//     may have been lost on the way: it is put back when one choice makes a
//     valid, frequent character; Complete is false when the choice was a guess);
//   - GBK, Big5, Shift-JIS or CP949 bytes read as Latin-1 (or Windows-1252,
//     the bytes it lacks kept as C1 controls) and saved as UTF-16 or UTF-8,
//     e.g. "ÖÜ½ÜÂ×" for 周杰伦, "´Þ½¡" for 崔健.
// Gives nullopt for any other text: real Latin-1 names ("Beyoncé",
// "Mötley Crüe"), ASCII, and text with characters beyond those code pages.
std::optional<TMojibake> DetectMojibake(std::string_view unicodeText);

}  // namespace varnel::tags
