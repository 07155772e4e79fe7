#include "core/TextRepair.h"

namespace varnel::core {

TChangeRule TextRepairRule(const TRepairSettings& settings) {
    return [settings](const tags::TMp3&, const TFieldSelection&, TChangeProposal&) {};
}

void RepairRecord(tags::TMp3& record, bool id3v1, bool id3v2) {
    if (!id3v1 && !id3v2) return;
    TFieldSelection fields = TFieldSelection::All();
    if (!id3v1) fields = fields.OnlyTag(TChangeTag::ID3v2);
    if (!id3v2) fields = fields.OnlyTag(TChangeTag::ID3v1);
    TChangeProposal proposal;
    TextRepairRule({})(record, fields, proposal);
    for (const TFieldChange& change : proposal.Changes) {
        if (change.Field.Tag == TChangeTag::ID3v1)
            record.SetText(change.Field.V1, change.New);
        else
            record.SetText(change.Field.V2, change.New);
    }
}

}  // namespace varnel::core
