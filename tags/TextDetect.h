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
// by the candidate (GBK, Big5, Shift-JIS, UTF-8) whose text scores best: valid
// sequences, frequent Hanzi and kanji, the code page's own tier of common
// characters (GB2312's first level, Big5's common set, JIS's first level),
// kana for Shift-JIS; ties go to GBK.
// Bytes that no candidate reads whole are decoded with the setting's code page,
// U+FFFD standing for what does not map. Detection only decides what is shown:
// the record keeps the bytes, and an untouched value is written back as it was.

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

// ID3v1 / encoding-0 bytes under `setting`.
TDetectedText DetectLegacy(std::string_view bytes, TLegacyEncoding setting);

// A Unicode value that is a wrong conversion, with its repair.
struct TMojibake {
    TDetectedText Repaired;  // the text as meant; Source = what the original bytes were
    TCodePage MisreadAs;     // what they were wrongly read as: Cp1252 when a character is one of
                             // Windows-1252's own (“ € Œ ...), else Latin1
};

// Recognises the two common wrong conversions in a UTF-8 value:
//   - UTF-8 bytes read as Windows-1252 (or Latin-1) and saved as Unicode,
//     e.g. "å‘¨æ°ä¼¦" for 周杰伦 (a byte that Windows-1252 lacks, such as 0x9D,
//     may have been lost on the way: it is put back when one choice makes a
//     valid, frequent character; Complete is false when the choice was a guess);
//   - GBK or Big5 bytes read as Latin-1 (or Windows-1252) and saved as UTF-16
//     or UTF-8, e.g. "ÖÜ½ÜÂ×" for 周杰伦.
// Gives nullopt for any other text: real Latin-1 names ("Beyoncé",
// "Mötley Crüe"), ASCII, and text with characters beyond those code pages.
std::optional<TMojibake> DetectMojibake(std::string_view unicodeText);

}  // namespace varnel::tags
