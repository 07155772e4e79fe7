/*
 * Turns text into the keys a filter can compare: case folded text, pinyin and Simplified forms.
 * Text is decoded one code point at a time, and Han characters are looked up in two process-wide
 * tables, one of readings and one of Simplified forms, which are built at first use and grow as
 * new characters are met. A lock guards the growing part of each table, as threads share them.
 * When ICU or OpenCC cannot load its data, look-ups give empty strings and the characters stand as
 * they are.
 */
#include "core/Pinyin.h"

#include "core/ChineseConvert.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace varnel::core {
namespace {

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, UChar32 c) {
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    // The macro checks neither the buffer nor the code point, so the buffer holds the longest
    // UTF-8 form and callers pass only decoded or folded code points.
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, static_cast<std::size_t>(length));
}

bool IsHan(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
}

// The other readings of common characters that have several, in both
// forms: ICU gives one reading a character.
struct TOtherReadings {
    const char* Character;
    // These need not start with ICU's own reading, since that one is filtered out by its text.
    // Each must be non-empty lowercase ASCII: PinyinOf takes its first letter as the initial.
    std::initializer_list<const char*> Readings;
};
const TOtherReadings kOtherReadings[] = {
    {"重", {"zhong", "chong"}},
    {"长", {"chang", "zhang"}},
    {"長", {"chang", "zhang"}},
    {"行", {"xing", "hang"}},
    {"乐", {"le", "yue"}},
    {"樂", {"le", "yue"}},
    {"还", {"hai", "huan"}},
    {"還", {"hai", "huan"}},
    {"藏", {"cang", "zang"}},
    {"朝", {"chao", "zhao"}},
    {"曾", {"zeng", "ceng"}},
    {"单", {"dan", "shan", "chan"}},
    {"單", {"dan", "shan", "chan"}},
    {"传", {"chuan", "zhuan"}},
    {"傳", {"chuan", "zhuan"}},
    {"调", {"diao", "tiao"}},
    {"調", {"diao", "tiao"}},
    {"都", {"dou", "du"}},
    {"了", {"le", "liao"}},
    {"大", {"da", "dai"}},
    {"和", {"he", "huo", "hu"}},
    {"得", {"de", "dei"}},
    {"地", {"di", "de"}},
    {"着", {"zhe", "zhao", "zhuo"}},
    {"著", {"zhu", "zhe", "zhuo"}},
    {"薄", {"bo", "bao"}},
    {"便", {"bian", "pian"}},
    {"差", {"cha", "chai"}},
    {"参", {"can", "shen"}},
    {"參", {"can", "shen"}},
    {"种", {"zhong", "chong"}},
    {"種", {"zhong", "chong"}},
    {"解", {"jie", "xie"}},
    {"觉", {"jue", "jiao"}},
    {"覺", {"jue", "jiao"}},
    {"角", {"jiao", "jue"}},
    {"落", {"luo", "la", "lao"}},
    {"率", {"lv", "shuai"}},
    {"模", {"mo", "mu"}},
    {"区", {"qu", "ou"}},
    {"區", {"qu", "ou"}},
    {"沈", {"shen", "chen"}},
    {"宿", {"su", "xiu"}},
    {"校", {"xiao", "jiao"}},
    {"血", {"xue", "xie"}},
    {"查", {"cha", "zha"}},
    {"仇", {"chou", "qiu"}},
    {"朴", {"pu", "piao"}},
    {"降", {"jiang", "xiang"}},
    {"露", {"lu", "lou"}},
    {"给", {"gei", "ji"}},
    {"給", {"gei", "ji"}},
    {"会", {"hui", "kuai"}},
    {"會", {"hui", "kuai"}},
    {"弹", {"dan", "tan"}},
    {"彈", {"dan", "tan"}},
    {"恶", {"e", "wu"}},
    {"惡", {"e", "wu"}},
    {"系", {"xi", "ji"}},
    {"省", {"sheng", "xing"}},
    {"期", {"qi", "ji"}},
    {"翟", {"zhai", "di"}},
    {"盖", {"gai", "ge"}},
    {"蓋", {"gai", "ge"}},
    {"尉", {"wei", "yu"}},
    {"覃", {"qin", "tan"}},
    {"员", {"yuan", "yun"}},
    {"員", {"yuan", "yun"}},
    {"厦", {"sha", "xia"}},
    {"廈", {"sha", "xia"}},
    {"似", {"si", "shi"}},
    {"数", {"shu", "shuo"}},
    {"數", {"shu", "shuo"}},
    {"少", {"shao"}},
    {"相", {"xiang"}},
    {"空", {"kong"}},
    {"好", {"hao"}},
    {"为", {"wei"}},
    {"為", {"wei"}},
    {"处", {"chu"}},
    {"處", {"chu"}},
    {"兴", {"xing"}},
    {"興", {"xing"}},
    {"冲", {"chong"}},
    {"衝", {"chong"}},
    {"背", {"bei"}},
    {"分", {"fen"}},
    {"只", {"zhi"}},
    {"色", {"se", "shai"}},
    {"塞", {"sai", "se"}},
};

UChar32 FirstCodePoint(const char* text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    std::int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, i, static_cast<std::int32_t>(std::char_traits<char>::length(text)), c);
    return c;
}

// The readings of the Han characters met so far.
class TReadings {
public:
    // The readings besides Of(c) (none for most characters). Made once, at
    // the start, so that no caller's list changes under another thread.
    const std::vector<std::string>* OthersOf(UChar32 c) const {
        // Read without the lock: Others_ is filled in the constructor and not changed afterwards,
        // so the pointer returned stays valid.
        const auto found = Others_.find(c);
        return found == Others_.end() ? nullptr : &found->second;
    }

    // Transliterates at the first request and remembers the result, even an empty one. The
    // reference is used after the lock is released; this works because unordered_map keeps its
    // elements in place when it rehashes and nothing is erased.
    const std::string& Of(UChar32 c) {
        const std::lock_guard<std::mutex> lock(Mutex_);
        const auto found = Readings_.find(c);
        if (found != Readings_.end()) return found->second;
        return Readings_.emplace(c, Transliterated(c)).first->second;
    }

    static TReadings& Instance() {
        static TReadings readings;
        return readings;
    }

private:
    // Takes no lock, as the language lets one thread initialise the static in Instance() while the
    // others wait.
    TReadings() {
        UErrorCode status = U_ZERO_ERROR;
        // Han-Latin writes the reading with its tone mark and Latin-ASCII then strips it, so the
        // order matters: 周 becomes zhōu, then zhou.
        Latin_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        // Without ICU's data the filter still matches the texts themselves.
        if (U_FAILURE(status)) Latin_.reset();
        for (const TOtherReadings& row : kOtherReadings) {
            const UChar32 c = FirstCodePoint(row.Character);
            const std::string& first = Readings_.emplace(c, Transliterated(c)).first->second;
            std::vector<std::string> others;
            // Only what differs from ICU's reading is kept. A row with a single reading, such as 少
            // with shao, adds something only if ICU reads the character differently.
            for (const char* reading : row.Readings)
                if (reading != first) others.emplace_back(reading);
            if (!others.empty()) Others_.emplace(c, std::move(others));
        }
    }

    // ICU's reading in lowercase ASCII letters ("" without one).
    std::string Transliterated(UChar32 c) const {
        std::string reading;
        if (!Latin_) return reading;
        icu::UnicodeString text(c);
        Latin_->transliterate(text);
        std::string latin;
        text.toUTF8String(latin);
        // Keeps letters only, so a character that ICU left as it was yields an empty string, which
        // PinyinOf takes as no reading.
        for (const char ch : latin) {
            if (ch >= 'A' && ch <= 'Z') {
                reading += static_cast<char>(ch - 'A' + 'a');
            } else if (ch >= 'a' && ch <= 'z') {
                reading += ch;
            }
        }
        return reading;
    }

    std::mutex Mutex_;
    std::unique_ptr<icu::Transliterator> Latin_;
    std::unordered_map<UChar32, std::string> Readings_;
    std::unordered_map<UChar32, std::vector<std::string>> Others_;
};

// Walks the code points of UTF-8 text; a malformed byte counts as U+FFFD.
template <class F>
void ForEachCodePoint(std::string_view text, F&& each) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        // Moves i on by at least one byte even for malformed input, so the loop ends, and sets c
        // negative there.
        U8_NEXT(bytes, i, length, c);
        each(c < 0 ? 0xFFFD : c);
    }
}

// The Simplified forms of the Han characters met so far: "" for a
// character that is its own.
class TSimplified {
public:
    const std::string& Of(UChar32 c) {
        const std::lock_guard<std::mutex> lock(Mutex_);
        const auto found = Forms_.find(c);
        if (found != Forms_.end()) return found->second;
        std::string form;
        if (Converter_ != nullptr) {
            std::string own;
            AppendUtf8(own, c);
            // A failed conversion is stored as empty, like a character that is its own form, so it
            // is not tried again.
            try {
                form = Converter_->Convert(own);
            } catch (const std::exception&) {
                form.clear();
            }
            if (form == own) form.clear();
        }
        return Forms_.emplace(c, std::move(form)).first->second;
    }

    static TSimplified& Instance() {
        static TSimplified table;
        return table;
    }

private:
    TSimplified() {
        // Without OpenCC's tables each form finds only itself.
        try {
            Converter_ = &ChineseConverter(TChineseTarget::Simplified);
        } catch (const std::exception&) {
            Converter_ = nullptr;
        }
    }

    std::mutex Mutex_;
    const TChineseConverter* Converter_ = nullptr;
    std::unordered_map<UChar32, std::string> Forms_;
};

// Simple folding gives one code point for one: ß stays ß and does not become ss. ASCII is handled
// without the ICU call.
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
    // The ASCII start is folded byte by byte; decoding begins at the first byte from 0x80 up,
    // which cannot be the middle of a well-formed character. For "Jay 周" the split is at 4. ASCII
    // after the split goes through AppendFolded with the same result.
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
    // Where a character of several readings stands in Full and Initials.
    struct TPlace {
        // Byte offsets taken before the reading is appended, so they mark where it starts.
        std::size_t Full, Length, Initial;
        const std::vector<std::string>* Others;
    };
    std::vector<TPlace> places;
    bool han = false;
    TReadings& readings = TReadings::Instance();
    ForEachCodePoint(text, [&](UChar32 c) {
        if (c >= 0x80 && IsHan(c)) {
            const std::string& reading = readings.Of(c);
            // A character without a reading stands as itself in both strings and leaves han unset,
            // so a text with only such Han characters comes back all empty.
            if (reading.empty()) {
                AppendUtf8(pinyin.Full, c);
                AppendUtf8(pinyin.Initials, c);
                return;
            }
            han = true;
            if (const std::vector<std::string>* others = readings.OthersOf(c))
                places.push_back({pinyin.Full.size(), reading.size(), pinyin.Initials.size(), others});
            pinyin.Full += reading;
            pinyin.Initials += reading.front();
        } else {
            AppendFolded(pinyin.Full, c);
            AppendFolded(pinyin.Initials, c);
        }
    });
    if (!han) return {};
    constexpr std::size_t kMostOthers = 8;
    // Each variant changes one character and keeps the first reading of the others. With 重庆 read
    // as zhongqing and zq, the place is offset 0, length 5, initial 0, and chong gives chongqing
    // and cq. The edits go to copies, so the offsets stay right even where readings differ in
    // length.
    for (const TPlace& place : places) {
        for (const std::string& other : *place.Others) {
            // Tested before a pair is added, so full and initials stay together: at most 8 pairs,
            // 16 strings, filled from the start of the text.
            if (pinyin.Others.size() >= 2 * kMostOthers) return pinyin;
            std::string full = pinyin.Full;
            full.replace(place.Full, place.Length, other);
            std::string initials = pinyin.Initials;
            initials[place.Initial] = other.front();
            pinyin.Others.push_back(std::move(full));
            pinyin.Others.push_back(std::move(initials));
        }
    }
    return pinyin;
}

std::string SimplifiedOf(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return {};
    TSimplified& table = TSimplified::Instance();
    std::string simplified;
    simplified.reserve(text.size());
    bool changed = false;
    ForEachCodePoint(text, [&](UChar32 c) {
        if (c >= 0x80 && IsHan(c)) {
            // Empty means that the character stays: in 周杰倫 only 倫 is replaced, giving 周杰伦. Case is
            // left alone, unlike in PinyinOf.
            const std::string& form = table.Of(c);
            if (!form.empty()) {
                simplified += form;
                changed = true;
                return;
            }
        }
        AppendUtf8(simplified, c);
    });
    return changed ? simplified : std::string();
}

}  // namespace varnel::core
