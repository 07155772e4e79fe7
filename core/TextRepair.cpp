#include "core/TextRepair.h"

namespace varnel::core {

TChangeRule TextRepairRule(const TRepairSettings& settings) {
    return [settings](const tags::TMp3&, const TFieldSelection&, TChangeProposal&) {};
}

}  // namespace varnel::core
