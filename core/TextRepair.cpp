#include "core/TextRepair.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "core/Messages.h"
#include "core/ShownValue.h"
#include "tags/FileReader.h"
#include "tags/Id3v1Writer.h"
#include "tags/Id3v2Frame.h"
#include "tags/TextCodec.h"
#include "tags/TextDetect.h"
#include "util/FileUtils.h"

namespace varnel::core {

using tags::TId3v1Field;
using tags::TMp3;

namespace {

// The value bytes of an encoding-0 frame as read, when the value is one
// string of legacy bytes; nullopt for any other frame (Unicode, opaque,
// several values of a 2.4 frame).
std::optional<std::string_view> LegacyFrameBytes(const tags::TTagValue& value, tags::TFrameKind kind) {
    const tags::TReadFrame& read = value.Read;
    if (!read.Present || read.Content.empty() || tags::IsOpaqueFrame(read.Version, read.Flags)) return std::nullopt;
    // A byte no version names is no Latin-1: the frame shows nothing and is
    // carried over as it is.
    if (!tags::NamesEncoding(read.Content[0]) || tags::EncodingOf(read.Content[0]) != tags::TTextEncoding::Latin1)
        return std::nullopt;
    std::string_view data(read.Content);
    if (kind == tags::TFrameKind::CommentOrLyric) {
        if (data.size() < 4) return std::nullopt;
        data = tags::SplitTerminated(data.substr(4), tags::TTextEncoding::Latin1).Rest;
    } else {
        data.remove_prefix(1);
        if (read.Version == 4 && tags::SplitValues(data, tags::TTextEncoding::Latin1).size() > 1) return std::nullopt;
    }
    return tags::SplitTerminated(data, tags::TTextEncoding::Latin1).Value;
}

// Bytes that are UTF-8 and read as plausible text that way: no code page's
// (a few code page bytes form valid but senseless UTF-8, as Big5's 蘇芮 does).
bool ReadsAsUtf8(std::string_view bytes) { return tags::IsValidUtf8(bytes) && tags::IsPlausible(bytes); }

// How much more plausible `candidate` must be to replace `current`: text
// that reads wrong takes any better reading; text that reads right only one
// clearly better (the more so between two CJK readings), or better at all in
// a code page the user names.
int Margin(std::string_view current, std::string_view candidate, tags::TLegacyEncoding setting) {
    const auto cjk = [](tags::TScript script) {
        return script == tags::TScript::Han || script == tags::TScript::Kana || script == tags::TScript::Hangul;
    };
    const tags::TScript to = tags::MainScript(candidate);
    const bool amongCjk = cjk(tags::MainScript(current)) && cjk(to);
    return !tags::IsPlausible(current) || !setting.Automatic ? 1
           : !amongCjk                                       ? tags::kClearMargin
           : to == tags::TScript::Hangul                     ? tags::kClearMarginToHangul
                                                             : tags::kClearMarginAmongCjk;
}

// The score of `current`, the text that `bytes` show now: by the bytes'
// evidence when it is still their reading.
int ShownScore(std::string_view current, std::string_view bytes) {
    const tags::TDetectedText shown = tags::DetectLegacy(bytes, tags::CurrentLegacyEncoding());
    return shown.Text == current ? tags::ReadingScore(current, shown.Source) : tags::Plausibility(current);
}

// A tag's legacy values were written by one program in one code page: the
// code page that their text as a whole reads in, when that is clearly more
// plausible than what they show together (by RepairOf's margins) and differs
// from it. Each value then takes that code page's reading, when that is
// plausible and its own text is not clearly more so. nullopt for fewer than two such values, or
// under a code page the user names.
std::optional<tags::TCodePage> TagCodePage(const std::vector<std::pair<std::string, std::string>>& values,
                                           tags::TLegacyEncoding setting) {
    if (!setting.Automatic || values.size() < 2) return std::nullopt;
    std::string current;
    std::string bytes;
    for (const auto& [text, raw] : values) {
        current += (current.empty() ? "" : " ") + text;
        bytes += (bytes.empty() ? "" : " ") + raw;
    }
    const tags::TDetectedText detected = tags::DetectLegacy(bytes, setting);
    if (!detected.Complete || detected.Source == tags::TCodePage::Utf8 || detected.Text == current) return std::nullopt;
    if (tags::ReadingScore(detected.Text, detected.Source) <
        ShownScore(current, bytes) + Margin(current, detected.Text, setting))
        return std::nullopt;
    return detected.Source;
}

struct TRepair {
    std::string Text;
    std::string From;
    bool WriteAnew = false;  // legacy bytes of an ID3v2 frame: written as Unicode
};

// The repair of one field: its legacy bytes decoded (when it has any), then
// mojibake in that text undone. nullopt when the field is right as it is
// stored, when no source decodes it whole, or when its text reads right and
// no reading is clearly more plausible (a right field is never made wrong,
// and wrong text is never saved as Unicode, which would lose its bytes).
// `tagCodePage`: the code page of the field's tag as a whole (TagCodePage).
std::optional<TRepair> RepairOf(std::string_view current, std::optional<std::string_view> legacyBytes,
                                tags::TLegacyEncoding setting, bool frame,
                                std::optional<tags::TCodePage> tagCodePage = std::nullopt) {
    TRepair repair{std::string(current), {}, false};
    if (legacyBytes && !tags::IsAscii(*legacyBytes)) {
        tags::TDetectedText detected = tags::DetectLegacy(*legacyBytes, setting);
        // The reading shown now, by its bytes' evidence when it is still theirs.
        const tags::TDetectedText shown = tags::DetectLegacy(*legacyBytes, tags::CurrentLegacyEncoding());
        const int now = shown.Text == current ? tags::ReadingScore(current, shown.Source) : tags::Plausibility(current);
        const int then = tags::ReadingScore(detected.Text, detected.Source);
        bool better =
            detected.Complete && detected.Text != current && then >= now + Margin(current, detected.Text, setting);
        if (!better && tagCodePage && !ReadsAsUtf8(*legacyBytes)) {
            tags::TDetectedText inTag{{}, *tagCodePage, false};
            inTag.Text = tags::Decode(*tagCodePage, *legacyBytes, &inTag.Complete);
            // The tag's evidence outweighs a field's own unless its text is
            // clearly the likelier one.
            const int score = tags::ReadingScore(inTag.Text, *tagCodePage);
            better = inTag.Complete && inTag.Text != current && score > 0 && score + tags::kClearMargin > now;
            if (better) detected = std::move(inTag);
        }
        if (better) {
            repair.Text = detected.Text;
            repair.From = std::string(tags::CodePageName(detected.Source));
        } else if (tags::IsPlausible(current) && shown.Text == current) {
            repair.From = std::string(tags::CodePageName(shown.Source));
        }
        if (repair.From.empty()) return std::nullopt;
        // Other programs read such a frame as Latin-1: bytes of another code
        // page are written anew as Unicode, Western text that Latin-1 holds is not.
        const bool latin1 = repair.From == tags::CodePageName(tags::TCodePage::Cp1252) &&
                            std::none_of(legacyBytes->begin(), legacyBytes->end(), [](char c) {
                                return static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F;
                            });
        repair.WriteAnew = frame && !latin1;
    }
    // A value that went through the wrong conversion more than once comes
    // back whole in one run: each layer is undone until the text is stable.
    constexpr int kMostLayers = 4;
    int layers = 0;
    while (layers < kMostLayers) {
        const std::optional<tags::TMojibake> mojibake = tags::DetectMojibake(repair.Text);
        if (!mojibake || mojibake->Repaired.Text == repair.Text) break;
        if (!mojibake->Repaired.Complete) {
            if (layers == 0 && repair.From.empty()) return std::nullopt;
            break;
        }
        const std::string from = std::string(tags::CodePageName(mojibake->Repaired.Source)) + " read as " +
                                 std::string(tags::CodePageName(mojibake->MisreadAs));
        repair.Text = mojibake->Repaired.Text;
        if (layers == 0) repair.From = repair.From.empty() ? from : repair.From + ", then " + from;
        ++layers;
    }
    if (layers > 1) repair.From += " (" + std::to_string(layers) + " times)";
    if (repair.From.empty() || (repair.Text == current && !repair.WriteAnew)) return std::nullopt;
    return repair;
}

tags::TLegacyEncoding SettingOf(const TRepairSettings& settings) {
    if (settings.From) return *settings.From;
    return {tags::CurrentLegacyEncoding().CodePage, true};
}

}  // namespace

TChangeRule TextRepairRule(const TRepairSettings& settings) {
    const tags::TLegacyEncoding setting = SettingOf(settings);
    return [setting](const TMp3& record, const TFieldSelection& fields, TChangeProposal& proposal) {
        // ID3v1 repairs that the tag's code page cannot hold, for the empty
        // ID3v2 field of the same value (ChangeableFields has ID3v1's first).
        std::vector<std::pair<tags::TId3v2Field, TRepair>> unheld;
        // Each tag's values that hold legacy bytes that do not read as UTF-8, by tag,
        // for the code page of the tag as a whole.
        const auto bytesOf = [&record](const TFieldRef& field) -> std::optional<std::string_view> {
            if (field.Tag == TChangeTag::ID3v1) {
                if (!record.HasID3v1()) return std::nullopt;
                return tags::Id3v1FieldBytes(record.ID3v1Data(), field.V1);
            }
            const tags::TTagValue& value = record.Value(field.V2);
            // A value edited since the load has no bytes of its own yet.
            if (value.Changed()) return std::nullopt;
            return LegacyFrameBytes(value, tags::FrameInfo(field.V2).Kind);
        };
        std::array<std::vector<std::pair<std::string, std::string>>, 2> legacy;
        for (const TFieldRef& field : ChangeableFields()) {
            const std::optional<std::string_view> bytes = fields.Has(field) ? bytesOf(field) : std::nullopt;
            if (bytes && !tags::IsAscii(*bytes) && !ReadsAsUtf8(*bytes))
                legacy[field.Tag == TChangeTag::ID3v1 ? 0 : 1].emplace_back(field.TextOf(record), *bytes);
        }
        const std::array<std::optional<tags::TCodePage>, 2> tagCodePage = {TagCodePage(legacy[0], setting),
                                                                           TagCodePage(legacy[1], setting)};
        for (const TFieldRef& field : ChangeableFields()) {
            if (!fields.Has(field)) continue;
            const std::string& current = field.TextOf(record);
            std::optional<TRepair> repair;
            if (field.Tag == TChangeTag::ID3v1) {
                if (!record.HasID3v1()) continue;
                repair = RepairOf(current, bytesOf(field), setting, false, tagCodePage[0]);
                if (repair && !Id3v1Holds(record, field.V1, repair->Text))
                    unheld.emplace_back(Id3v2FieldOf(field.V1), *repair);
            } else if (const auto it = std::find_if(unheld.begin(), unheld.end(),
                                                    [&](const auto& u) { return u.first == field.V2; });
                       it != unheld.end() && current.empty()) {
                repair = it->second;
            } else {
                repair = RepairOf(current, bytesOf(field), setting, true, tagCodePage[1]);
            }
            if (repair)
                Propose(proposal, record, field, std::move(repair->Text), std::move(repair->From), repair->WriteAnew);
        }
    };
}

void RepairRecord(TMp3& record, bool id3v1, bool id3v2) {
    if (!id3v1 && !id3v2) return;
    TFieldSelection fields = TFieldSelection::All();
    if (!id3v1) fields = fields.OnlyTag(TChangeTag::ID3v2);
    if (!id3v2) fields = fields.OnlyTag(TChangeTag::ID3v1);
    TChangeProposal proposal;
    TextRepairRule({})(record, fields, proposal);
    for (const TFieldChange& change : proposal.Changes) SetChange(record, change);
}

namespace {

// The reading of a name that is not UTF-8, when it decodes every byte into
// plausible text that is still one name.
std::string_view StemOf(std::string_view name) {
    return name.substr(0, name.size() - util::ExtractFileExt(name).size());
}

std::optional<tags::TDetectedText> NameReading(std::string_view name) {
    if (tags::IsValidUtf8(name)) return std::nullopt;
    tags::TDetectedText detected = tags::DetectLegacy(name, {tags::CurrentLegacyEncoding().CodePage, true});
    if (!detected.Complete || !tags::IsPlausible(detected.Text) || detected.Text.find('/') != std::string::npos)
        return std::nullopt;
    return detected;
}

}  // namespace

std::optional<std::string> RepairedFileName(std::string_view name) {
    std::optional<tags::TDetectedText> reading = NameReading(name);
    if (!reading) return std::nullopt;
    return std::move(reading->Text);
}

std::optional<TLegacyPath> ReadLegacyPath(std::string_view path) {
    if (tags::IsValidUtf8(path)) return std::nullopt;
    TLegacyPath read;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        const bool last = slash == path.size();
        if (tags::IsValidUtf8(part)) {
            read.Shown += part;
        } else if (std::optional<tags::TDetectedText> reading = NameReading(last ? StemOf(part) : part)) {
            // The file name is read as the repair reads it: without its extension.
            read.Shown += reading->Text;
            if (last) {
                read.Shown += part.substr(StemOf(part).size());
                read.NameSource = reading->Source;
            }
        } else {
            read.Shown += tags::Decode(tags::CurrentLegacyEncoding().CodePage, part);
        }
        if (last) {
            read.NameNotUtf8 = !tags::IsValidUtf8(part);
            break;
        }
        read.Shown += '/';
        start = slash + 1;
    }
    return read;
}

TRenamePlan PlanNameRepair(const TTrackList& list) {
    TRenamePlan plan;
    std::vector<TRenameInput> inputs;
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        if (!list.IsChecked(row)) continue;
        const std::string& path = list.Path(row);
        TRenameInput input{row, path, {}, {}, {}};
        if (struct stat st{}; ::stat(path.c_str(), &st) == 0) input.Stamp = tags::StampOf(st);
        const std::string fileName = util::ExtractFileName(path);
        const std::string_view name = StemOf(fileName);
        if (tags::IsValidUtf8(name)) continue;  // right already
        if (const std::optional<std::string> repaired = RepairedFileName(name))
            input.Name = *repaired;
        else
            input.Refusal = Cause(TMessage::NameNotRepaired);
        inputs.push_back(std::move(input));
    }
    if (inputs.empty() && list.RowCount() > 0) plan.Info = Cause(TMessage::NoChange);
    plan.Steps = PlanSteps(inputs, FileSystemNames());
    return plan;
}

}  // namespace varnel::core
