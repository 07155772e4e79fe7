/*
 * Marks the steps of a rename plan whose new names look wrongly decoded. The result has one entry
 * per step in plan order, and a step that renames nothing gets false.
 */
#include "core/SuspectName.h"

#include "tags/TextDetect.h"
#include "util/FileUtils.h"

namespace varnel::core {

bool LooksMisread(std::string_view text) {
    return text.find("\xEF\xBF\xBD") != std::string_view::npos || tags::DetectMojibake(text).has_value() ||
           !tags::IsPlausible(text);
}

std::vector<bool> SuspectNames(const TRenamePlan& plan, const TTrackList& list) {
    std::vector<bool> suspect;
    suspect.reserve(plan.Steps.size());
    for (const TRenameStep& step : plan.Steps) {
        const bool renames = step.Status == TRenameStatus::Rename || step.Status == TRenameStatus::Numbered;
        const std::string name = util::ExtractFileName(step.NewPath);
        bool marked = renames && LooksMisread(name);
        if (renames && !marked && step.Row < list.RowCount()) {
            // A misread value can go unnoticed inside a longer name, so each cell found in the
            // name is tested alone. Empty cells are skipped first, because find would match them
            // in any name.
            for (const int column : {colTitle, colArtist, colAlbum, colComment}) {
                const std::string& value = list.CellText(step.Row, column);
                if (!value.empty() && name.find(value) != std::string::npos && LooksMisread(value)) {
                    marked = true;
                    break;
                }
            }
        }
        suspect.push_back(marked);
    }
    return suspect;
}

}  // namespace varnel::core
