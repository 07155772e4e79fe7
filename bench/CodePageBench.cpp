// Whether ICU's converters could stand in for the generated code page tables:
// for each legacy code page, the inputs on which ICU's result differs from
// tags::Decode / tags::Encode (every one- and two-byte input; every code
// point), a digest of Varnel's own results (equal digests from two builds
// mean equal output on all of those inputs), and the time each takes to
// decode and encode 8 MB of text.
//
//     bench-codepage            # every code page
//     bench-codepage gbk big5   # some of them, by the names varnel-cli takes

#include <unicode/ucnv.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tags/CodePage.h"
#include "tags/TextCodec.h"

namespace {

using varnel::tags::TCodePage;

// ICU's converter for each code page: Windows' variant where there are several.
const char* IcuName(TCodePage codePage) {
    // A code page added to the choices needs a case here too: ucnv_open takes a null name as a
    // request for ICU's default converter instead of failing.
    switch (codePage) {
        case TCodePage::Cp936: return "windows-936-2000";
        case TCodePage::Gb18030: return "gb18030";
        case TCodePage::Cp950: return "windows-950-2000";
        case TCodePage::Cp932: return "ibm-943_P15A-2003";
        case TCodePage::Cp949: return "windows-949-2000";
        case TCodePage::Cp1252: return "ibm-5348_P100-1997";
        default: return nullptr;
    }
}

struct TConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// Gives an ICU converter the same string-in, string-out shape as tags::Decode and tags::Encode, so
// that Report can compare and time them alike. Both directions go through Run and share the one
// converter with its state, so an object serves one call at a time.
class TIcu {
public:
    explicit TIcu(const char* name) {
        UErrorCode status = U_ZERO_ERROR;
        Converter_.reset(ucnv_open(name, &status));
        if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU has no converter ") + name);
        // Opening may leave a warning in `status` even when it succeeds; the next call starts from
        // a clean value.
        status = U_ZERO_ERROR;
        // The same '?' that Report passes to tags::Encode, so that a character neither side can
        // encode does not count as a difference.
        ucnv_setSubstChars(Converter_.get(), "?", 1, &status);
    }

    std::string Decode(std::string_view bytes) {
        return Run(bytes, [&](char* out, std::int32_t room, UErrorCode& status) {
            // "To algorithmic" means from the converter's code page into UTF-8, so this is the
            // decoding direction; ucnv_fromAlgorithmic below goes the other way.
            return ucnv_toAlgorithmic(UCNV_UTF8, Converter_.get(), out, room, bytes.data(),
                                      static_cast<std::int32_t>(bytes.size()), &status);
        });
    }

    std::string Encode(std::string_view utf8) {
        return Run(utf8, [&](char* out, std::int32_t room, UErrorCode& status) {
            return ucnv_fromAlgorithmic(Converter_.get(), UCNV_UTF8, out, room, utf8.data(),
                                        static_cast<std::int32_t>(utf8.size()), &status);
        });
    }

private:
    template <class TConvert>
    std::string Run(std::string_view in, TConvert convert) {
        // The 16 extra bytes matter for short inputs: byte 0x80 of Windows-1252 is the euro sign,
        // three bytes in UTF-8, where twice the size leaves room for two. If the room were still
        // too small, ICU would report an overflow, a failure that throws below, so no shortened
        // result is compared.
        std::string out(in.size() * 2 + 16, '\0');
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset(Converter_.get());
        const std::int32_t length = convert(out.data(), static_cast<std::int32_t>(out.size()), status);
        if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
        out.resize(static_cast<std::size_t>(length));
        return out;
    }

    std::unique_ptr<UConverter, TConverterClose> Converter_;
};

// FNV-1a over results, each followed by its flag, so that "ab" + "c" and
// "a" + "bc" differ.
struct TDigest {
    std::uint64_t Value = 1469598103934665603ull;
    void Add(std::string_view s, bool flag) {
        for (const char c : s) Mix(static_cast<std::uint8_t>(c));
        // With the flag mixed in, a build that returns the same bytes but another completeness
        // result gets another digest.
        Mix(flag ? 0x01 : 0x00);
        Mix(0xFF);
    }
    void Mix(std::uint8_t b) {
        Value ^= b;
        Value *= 1099511628211ull;
    }
};

// Gives 256 + 65,536 = 65,792 inputs. The one-byte inputs must come first, as TextOf starts at
// index 256 to reach the pairs, and the digests depend on the order.
std::vector<std::string> EveryShortInput() {
    std::vector<std::string> inputs;
    for (unsigned a = 0; a < 0x100; ++a) inputs.push_back(std::string(1, static_cast<char>(a)));
    for (unsigned a = 0; a < 0x100; ++a)
        for (unsigned b = 0; b < 0x100; ++b) inputs.push_back({static_cast<char>(a), static_cast<char>(b)});
    return inputs;
}

std::vector<std::string> EveryCharacter() {
    std::vector<std::string> characters;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are not characters and have no valid UTF-8 form. That leaves 1,114,112 -
        // 2,048 = 1,112,064 strings.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string s;
        varnel::tags::AppendUtf8(s, cp);
        characters.push_back(std::move(s));
    }
    return characters;
}

// About 8 MB of the code page's text: every character it has, between
// ASCII words, the way tags mix them, over and over.
std::string TextOf(TCodePage codePage, const std::vector<std::string>& shortInputs) {
    std::string unit;
    for (std::size_t i = 256; i < shortInputs.size(); ++i) {
        const std::string& bytes = shortInputs[i];
        // Pairs that start with an ASCII byte are left out; the ASCII share of the text comes from
        // the second bytes and the words added below.
        if (static_cast<std::uint8_t>(bytes[0]) < 0x80) continue;
        bool complete = false;
        varnel::tags::Decode(codePage, bytes, &complete);
        // Pairs that do not decode completely would make the timing measure the handling of bad
        // input.
        if (!complete) continue;
        unit += bytes;
        // The index counts the skipped pairs too, so the words fall at uneven distances among the
        // kept ones.
        if (i % 7 == 0) unit += " Live ";
    }
    for (unsigned b = 0x80; b < 0x100 && unit.empty(); ++b) unit += static_cast<char>(b);  // single-byte pages
    std::string text;
    constexpr std::size_t kSize = 8u << 20;
    // Whole units are appended until 8,388,608 bytes are reached, so the text may run over by less
    // than one unit; reserving that much more avoids a reallocation.
    text.reserve(kSize + unit.size());
    while (text.size() < kSize) text += unit;
    return text;
}

template <class TFn>
double BestSeconds(TFn fn) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        // The shortest of five runs is kept, since other load on the machine and cold caches only
        // add time.
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Text with a character of the private use area or a C1 control, the
// mappings that Varnel's tables leave out on purpose.
bool MapsLeftOut(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // NextUtf8 moves `pos` forward, which is what ends the loop. Only the private use area
        // from U+E000 to U+F8FF counts, not the private use planes above U+FFFF.
        const char32_t cp = varnel::tags::NextUtf8(utf8, pos);
        if ((cp >= 0x80 && cp <= 0x9F) || (cp >= 0xE000 && cp <= 0xF8FF)) return true;
    }
    return false;
}

// Compares first and times afterwards, printing three lines for the code page. Only texts and
// bytes are compared with ICU's; the `complete` and `lossless` flags go into the digests alone.
void Report(TCodePage codePage, const std::vector<std::string>& inputs, const std::vector<std::string>& characters) {
    TIcu icu(IcuName(codePage));
    TDigest decodeDigest;
    TDigest encodeDigest;
    std::size_t decodeDiffers = 0;
    std::size_t encodeDiffers = 0;
    std::size_t leftOut = 0;
    std::string firstDiffer;
    for (const std::string& bytes : inputs) {
        bool complete = false;
        const std::string text = varnel::tags::Decode(codePage, bytes, &complete);
        // Must stay above the `continue`: the digest covers each input, whether ICU agrees or not.
        decodeDigest.Add(text, complete);
        const std::string theirs = icu.Decode(bytes);
        if (theirs == text) continue;
        // These are counted among the differences as well, so `leftOut` is a part of
        // `decodeDiffers` and not an addition to it.
        if (MapsLeftOut(theirs)) ++leftOut;
        // Only the first differing input is kept, as hex digits: the bytes 81 and 40 give "8140".
        if (decodeDiffers++ == 0) {
            char hex[16];
            for (const char c : bytes) {
                std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(static_cast<std::uint8_t>(c)));
                firstDiffer += hex;
            }
        }
    }
    for (const std::string& character : characters) {
        bool lossless = false;
        const std::string bytes = varnel::tags::Encode(codePage, character, '?', &lossless);
        encodeDigest.Add(bytes, lossless);
        if (icu.Encode(character) != bytes) ++encodeDiffers;
    }

    const std::string text = TextOf(codePage, inputs);
    // Both encoders are timed on this one UTF-8 text, so their times can be set against each
    // other.
    const std::string utf8 = varnel::tags::Decode(codePage, text);
    // The sizes are added up and tested in the last printf so that the timed calls have a used
    // result and cannot be optimised away.
    std::size_t sink = 0;
    const double ownDecode = BestSeconds([&] { sink += varnel::tags::Decode(codePage, text).size(); });
    const double icuDecode = BestSeconds([&] { sink += icu.Decode(text).size(); });
    const double ownEncode = BestSeconds([&] { sink += varnel::tags::Encode(codePage, utf8).size(); });
    const double icuEncode = BestSeconds([&] { sink += icu.Encode(utf8).size(); });
    std::printf(
        "%-10s decode digest %016llx, ICU differs on %zu of %zu inputs (%zu map to private use or C1, "
        "which the tables leave out; the first: %s)\n",
        std::string(varnel::tags::CodePageName(codePage)).c_str(), static_cast<unsigned long long>(decodeDigest.Value),
        decodeDiffers, inputs.size(), leftOut, firstDiffer.empty() ? "none" : firstDiffer.c_str());
    std::printf("%-10s encode digest %016llx, ICU differs on %zu of %zu characters\n", "",
                static_cast<unsigned long long>(encodeDigest.Value), encodeDiffers, characters.size());
    // The factor is ICU's time divided by Varnel's, so above 1 means that Varnel is faster: 10 ms
    // against 25 ms prints 2.50x. The megabytes are millions of bytes of code page text, for the
    // encoding times too.
    std::printf("%-10s %.1f MB: decode %.1f ms (ICU %.1f ms, %.2fx), encode %.1f ms (ICU %.1f ms, %.2fx)%s\n", "",
                static_cast<double>(text.size()) / 1e6, ownDecode * 1e3, icuDecode * 1e3, icuDecode / ownDecode,
                ownEncode * 1e3, icuEncode * 1e3, icuEncode / ownEncode, sink == 0 ? " (empty)" : "");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<TCodePage> codePages;
        for (int i = 1; i < argc; ++i) {
            const auto setting = varnel::tags::ParseLegacyEncoding(argv[i]);
            // The automatic setting is refused like an unknown name, because it does not stand for
            // one code page to measure. All names are checked before the first report starts.
            if (!setting || setting->Automatic) throw std::runtime_error(std::string("no code page ") + argv[i]);
            codePages.push_back(setting->CodePage);
        }
        if (codePages.empty())
            for (const varnel::tags::TLegacyChoice& choice : varnel::tags::LegacyChoices())
                if (!choice.Setting.Automatic) codePages.push_back(choice.Setting.CodePage);
        // Both lists are built once and shared by the reports, as the second holds over a million
        // strings.
        const std::vector<std::string> inputs = EveryShortInput();
        const std::vector<std::string> characters = EveryCharacter();
        for (const TCodePage codePage : codePages) Report(codePage, inputs, characters);
        return 0;
    } catch (const std::exception& e) {
        // An error in one code page, such as a converter that ICU lacks, ends the whole run with
        // 1; reports already printed stand.
        std::fprintf(stderr, "bench-codepage: %s\n", e.what());
        return 1;
    }
}
