#include "core/GarbledName.h"

#include "tags/CodePage.h"
#include "tags/TextDetect.h"
#include "util/FileUtils.h"

namespace varnel::core {

namespace {

// Text that one CJK code page's bytes gave when read as another's: taken
// back to the bytes of a code page that holds it, the detection reads those
// bytes as other text (a Big5 name read as GBK makes valid GBK characters,
// so no U+FFFD shows it).
bool MisreadAmongCjk(std::string_view text) {
    using tags::TCodePage;
    // Misread CJK bytes come out as Han characters among kana; Hangul text
    // taken back to CP949 bytes reads as itself or as less plausible Han.
    const tags::TScript script = tags::MainScript(text);
    if (script != tags::TScript::Han && script != tags::TScript::Kana) return false;
    for (const tags::TLegacyChoice& choice : tags::LegacyChoices()) {
        if (!choice.Detected || !choice.Reading.Cjk) continue;
        const TCodePage codePage = choice.Setting.CodePage;
        bool lossless = false;
        const std::string bytes = tags::Encode(codePage, text, '?', &lossless);
        if (!lossless) continue;
        const tags::TDetectedText reading = tags::DetectLegacy(bytes, {codePage, true});
        if (reading.Complete && reading.Text != text && tags::ClearlyMorePlausible(reading.Text, text)) return true;
    }
    return false;
}

}  // namespace

bool LooksMisread(std::string_view text) {
    return text.find("\xEF\xBF\xBD") != std::string_view::npos || tags::DetectMojibake(text).has_value() ||
           !tags::IsPlausible(text) || MisreadAmongCjk(text);
}

std::vector<bool> SuspectNames(const TRenamePlan& plan, const TTrackList& list) {
    std::vector<bool> suspect;
    suspect.reserve(plan.Steps.size());
    for (const TRenameStep& step : plan.Steps) {
        const bool renames = step.Status == TRenameStatus::Rename || step.Status == TRenameStatus::Numbered;
        const std::string name = util::ExtractFileName(step.NewPath);
        bool marked = renames && LooksMisread(name);
        if (renames && !marked && step.Row < list.RowCount()) {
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
