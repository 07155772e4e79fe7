#pragma once

// The legacy code pages: the single/double-byte encodings that ID3v1 blocks
// and encoding-0 ("Latin-1") frames hold in practice, what each decodes to and
// how UTF-8 is encoded back. Which one the program reads with is a process-wide
// setting (the user's choice; CP936 unless changed), which the loader, the
// frame decoder and the ID3v1 writer consult. What a field's bytes most likely
// are is tags/TextDetect.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnel::tags {

// Cp936 .. Cp1252 are the user's choices; Latin1 and Utf8 only name where a
// text came from (Latin1 for bytes read one to one, Utf8 for UTF-8 bytes).
enum class TCodePage : std::uint8_t { Cp936, Gb18030, Cp950, Cp932, Cp949, Cp1252, Latin1, Utf8 };

// The user's setting: a code page, or detection per field (Automatic), which
// falls back to Cp936 on ties and writes changed ID3v1 values in the code page
// the block was found in (tags/Id3v1Writer.h).
struct TLegacyEncoding {
    TCodePage CodePage = TCodePage::Cp936;
    bool Automatic = false;
    bool operator==(const TLegacyEncoding&) const = default;
};

// What the detection (tags/TextDetect.h) weighs in a reading of a code page
// beside how plausible its text is: where the code page puts its common
// Hanzi, and what its kana and Hanzi say of the text.
struct TReadingTraits {
    // Codes First..Last whose trail byte is within TrailFirst..TrailLast: a
    // Hanzi of two bytes adds Inside there and Outside elsewhere.
    struct THanTier {
        std::uint16_t First = 0;
        std::uint16_t Last = 0;
        std::uint8_t TrailFirst = 0;
        std::uint8_t TrailLast = 0xFF;
        int Inside = 0;
        int Outside = 0;
    };
    THanTier Tier;
    int PerHan = 0;   // what every Hanzi adds, wherever it lies
    int PerKana = 0;  // and every kana
    // A CJK code page: the bytes of another often make valid text of it.
    bool Cjk = false;
    bool Weighed() const { return Tier.Inside != 0 || Tier.Outside != 0 || PerHan != 0 || PerKana != 0; }
};

// The decoding and encoding tables of a code page (tags/CodePageTables.inc).
struct TCodePageTables;

// One row per setting the user can choose, in the menu's order (the first
// is the default): the name the command line and the settings file take, the
// other names taken for it, the window's caption, what detection weighs and
// the tables. The decoder, the detection, core's choices, the CLI's help and
// the window's menu all read it; a new code page is a row of that table
// (tags/CodePage.cpp) and its data.
struct TLegacyChoice {
    std::string_view Name;
    TLegacyEncoding Setting;
    std::string_view Caption;
    std::string_view Aliases;  // other names, space-separated
    // A reading the detection weighs for every field (GB18030 is not: its
    // two-byte text is GBK's, and its four-byte forms are seldom seen).
    bool Detected = false;
    TReadingTraits Reading;
    const TCodePageTables* Tables = nullptr;  // none for the automatic setting
};
std::span<const TLegacyChoice> LegacyChoices();
// The row of a code page; nullptr for Latin1 and Utf8, which no one chooses.
const TLegacyChoice* CodePageRow(TCodePage codePage);

// Names as the command line takes them: gbk, gb18030, big5, shift_jis,
// cp949, cp1252, auto. Case does not matter; "cp936", "cp950", "cp932",
// "sjis" and "windows-1252" are taken too. Unknown names give nullopt.
std::optional<TLegacyEncoding> ParseLegacyEncoding(std::string_view name);
// The first name of that list for a setting ("gbk", "auto" ...).
std::string_view LegacyEncodingName(TLegacyEncoding setting);
// A short name of a code page for reports ("gbk", "big5", "utf-8", "latin1" ...).
std::string_view CodePageName(TCodePage codePage);

// The process's setting, read by every load and save from then on. Safe to
// call from any thread; a record already loaded keeps the text it has.
void SetLegacyEncoding(TLegacyEncoding setting);
TLegacyEncoding CurrentLegacyEncoding();

// Bytes of `codePage` to UTF-8. Bytes without a mapping become U+FFFD, one per
// broken character; `complete`, when given, tells whether there was none.
// Utf8 sanitises; Latin1 maps each byte to the code point of its value.
std::string Decode(TCodePage codePage, std::string_view bytes, bool* complete = nullptr);

// UTF-8 to `codePage`. A character without a form becomes `replacement`;
// `lossless`, when given, tells whether there was none.
std::string Encode(TCodePage codePage, std::string_view utf8, char replacement = '?', bool* lossless = nullptr);

// The longest prefix of `bytes` (text of `codePage`) of at most `width` bytes
// that does not end inside a multi-byte character.
std::string_view CutEncoded(TCodePage codePage, std::string_view bytes, std::size_t width);

// The default code page's Decode and Encode.
std::string DecodeCp936(std::string_view bytes, bool* complete = nullptr);
std::string EncodeCp936(std::string_view utf8, char replacement = '?', bool* lossless = nullptr);

}  // namespace varnel::tags
