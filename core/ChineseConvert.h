#pragma once

// Simplified <-> Traditional Chinese of tag values, by OpenCC's phrase and
// character tables (phrases first: 头发 becomes 頭髮 but 发展 發展).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/FieldChange.h"

namespace varnel::core {

enum class TChineseTarget : std::uint8_t { Simplified, Traditional, Taiwan, HongKong };

// The command-line names: "simplified", "traditional", "taiwan", "hongkong".
std::string_view ChineseTargetName(TChineseTarget target);
std::optional<TChineseTarget> ParseChineseTarget(std::string_view name);
// The OpenCC configuration used for a target: "t2s", "s2t", "s2twp" (Taiwan's
// words too: 鼠标 becomes 滑鼠), "s2hk".
std::string_view ChineseConfigName(TChineseTarget target);
// The target whose configuration `config` is, if any.
std::optional<TChineseTarget> ChineseTargetOfConfig(std::string_view config);
// What a conversion to the target is called: "traditional", "简体 → 繁體".
struct TChineseTargetWords {
    std::string_view English;
    std::string_view Chinese;
};
TChineseTargetWords ChineseTargetWords(TChineseTarget target);

// One loaded OpenCC converter. Loading reads its dictionaries, so a run loads
// each one once (ChineseConverter).
class TChineseConverter {
public:
    // Throws std::runtime_error when OpenCC cannot load the configuration.
    explicit TChineseConverter(TChineseTarget target);
    ~TChineseConverter();
    TChineseConverter(const TChineseConverter&) = delete;
    TChineseConverter& operator=(const TChineseConverter&) = delete;

    // UTF-8 in and out.
    std::string Convert(std::string_view text) const;
    TChineseTarget Target() const { return Target_; }

private:
    TChineseTarget Target_;
    void* Handle_ = nullptr;
};

// The converter of `target`, loaded at its first use in this process.
const TChineseConverter& ChineseConverter(TChineseTarget target);

// The rule that proposes each selected field's converted text; From is the
// configuration's name. Fields holding kana or Hangul (Japanese, Korean) are
// passed over; a field that the text repair would change (read wrong) is
// reported (TMessage::MisreadRepairFirst) and left as it is.
TChangeRule ChineseConversionRule(TChineseTarget target);

}  // namespace varnel::core
