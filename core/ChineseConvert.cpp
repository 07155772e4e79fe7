/*
 * Converts tag values between Chinese scripts with OpenCC and proposes the results as field
 * changes. One table ties each target to its command-line name, its OpenCC configuration and its
 * wording. ChineseConversionRule takes a converter from ChineseConverter, which loads it once per
 * target, and for each selected field first rules out text that is not Chinese or was read wrong.
 * Nothing is written here: the rule only fills a proposal.
 */
#include "core/ChineseConvert.h"

#include <opencc.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>

#include "core/Messages.h"
#include "core/TextRepair.h"
#include "tags/TextCodec.h"

namespace varnel::core {

namespace {

struct TTargetRow {
    TChineseTarget Target;
    std::string_view Name;
    std::string_view Config;
    TChineseTargetWords Words;
};
// RowOf uses the enum value as the index, so the rows must stay in the order of TChineseTarget,
// and a new target needs its row at the same place.
constexpr std::array<TTargetRow, 4> kTargets = {{
    {TChineseTarget::Simplified, "simplified", "t2s", {"simplified", "繁體 → 简体"}},
    {TChineseTarget::Traditional, "traditional", "s2t", {"traditional", "简体 → 繁體"}},
    {TChineseTarget::Taiwan, "taiwan", "s2twp", {"Taiwan's traditional", "简体 → 繁體，台灣用詞"}},
    {TChineseTarget::HongKong, "hongkong", "s2hk", {"Hong Kong's traditional", "简体 → 繁體，香港"}},
}};

const TTargetRow& RowOf(TChineseTarget target) { return kTargets[static_cast<std::size_t>(target)]; }

// opencc_open reports failure with this value and not with null, so a null test would miss it.
const auto kFailed = reinterpret_cast<opencc_t>(-1);

// Japanese and Korean text: its Han characters are not Chinese ones to convert.
bool HoldsKanaOrHangul(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = tags::NextUtf8(text, pos);
        // Hiragana and katakana, then Hangul syllables, then Hangul jamo. One such character is
        // enough: の is U+306E and makes the whole text count as Japanese.
        if ((cp >= 0x3041 && cp <= 0x30FF) || (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0x1100 && cp <= 0x11FF))
            return true;
    }
    return false;
}

}  // namespace

std::string_view ChineseTargetName(TChineseTarget target) { return RowOf(target).Name; }

// The match is exact, letter case included.
std::optional<TChineseTarget> ParseChineseTarget(std::string_view name) {
    for (const TTargetRow& row : kTargets)
        if (row.Name == name) return row.Target;
    return std::nullopt;
}

std::string_view ChineseConfigName(TChineseTarget target) { return RowOf(target).Config; }

std::optional<TChineseTarget> ChineseTargetOfConfig(std::string_view config) {
    for (const TTargetRow& row : kTargets)
        if (row.Config == config) return row.Target;
    return std::nullopt;
}

TChineseTargetWords ChineseTargetWords(TChineseTarget target) { return RowOf(target).Words; }

TChineseConverter::TChineseConverter(TChineseTarget target) : Target_(target) {
    const std::string config = std::string(ChineseConfigName(target)) + ".json";
    opencc_t handle = opencc_open(config.c_str());
    // The handle is stored only after this test. A throwing constructor runs no destructor, so
    // opencc_close never sees the failure value.
    if (handle == kFailed)
        throw Failure("", Cause(TMessage::CannotLoadChineseTables)
                              .Because(tags::TCause::Verbatim(config))
                              .Because(tags::TCause::Verbatim(opencc_error())));
    Handle_ = handle;
}

TChineseConverter::~TChineseConverter() { opencc_close(Handle_); }

std::string TChineseConverter::Convert(std::string_view text) const {
    // An empty view may hold a null pointer, which must not reach the C function.
    if (text.empty()) return {};
    char* converted = opencc_convert_utf8(Handle_, text.data(), text.size());
    if (converted == nullptr)
        throw Failure("", Cause(TMessage::CannotConvertChinese).Because(tags::TCause::Verbatim(opencc_error())));
    // The buffer belongs to OpenCC, so the text is copied out before it is freed.
    std::string out(converted);
    opencc_convert_utf8_free(converted);
    return out;
}

// The lock is held while a converter loads, so two threads cannot load the same one twice, and a
// call for another target waits too. If loading throws, the slot stays empty and the next call
// tries again. The reference stays good after the lock is gone, because a filled slot is not
// replaced.
const TChineseConverter& ChineseConverter(TChineseTarget target) {
    static std::mutex mutex;
    static std::array<std::unique_ptr<TChineseConverter>, kTargets.size()> loaded;
    const std::lock_guard lock(mutex);
    std::unique_ptr<TChineseConverter>& slot = loaded[static_cast<std::size_t>(target)];
    if (!slot) slot = std::make_unique<TChineseConverter>(target);
    return *slot;
}

TChangeRule ChineseConversionRule(TChineseTarget target) {
    // Fetched when the rule is made, so tables that cannot be loaded fail here, before a record is
    // looked at. The rule may keep the reference because the converter is static.
    const TChineseConverter& converter = ChineseConverter(target);
    const std::string from(ChineseConfigName(target));
    return [&converter, from](const tags::TMp3& record, const TFieldSelection& fields, TChangeProposal& proposal) {
        // Text read wrong is not Chinese yet: converting it would turn one
        // garbage into another and make the repair impossible.
        TChangeProposal repairs;
        // The repairs go into a proposal of their own, which is only searched below and then
        // dropped.
        TextRepairRule({})(record, fields, repairs);
        for (const TFieldRef& field : ChangeableFields()) {
            if (!fields.Has(field)) continue;
            const std::string& text = field.TextOf(record);
            // ASCII text holds no Han character, so there is nothing to convert.
            if (text.empty() || tags::IsAscii(text) || HoldsKanaOrHangul(text)) continue;
            // Only a repair that really alters this field counts; an entry whose New equals its
            // Old does not block the conversion.
            const bool misread = std::any_of(repairs.Changes.begin(), repairs.Changes.end(),
                                             [&](const TFieldChange& c) { return c.Field == field && c.New != c.Old; });
            if (misread) {
                proposal.Report.Add(record.FileName(), Cause(TMessage::MisreadRepairFirst, std::string(field.Name())));
                continue;
            }
            Propose(proposal, record, field, converter.Convert(text), from);
        }
    };
}

}  // namespace varnel::core
