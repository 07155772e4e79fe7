/*
 * Builds the words a history entry carries for one command: a short kind and one sentence each in
 * English and Chinese. Updates and tags from names have a single value to fill into their message.
 * Batches and lists of changes first gather the names of fields and actions in two parallel lists,
 * one per language, join them, and fill the result into a message. The functions keep no state
 * between calls and touch no files, so they may be called in any order.
 */
#include "core/HistoryWords.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ChineseConvert.h"
#include "core/Messages.h"
#include "core/TagEditor.h"
#include "util/FileUtils.h"

namespace varnel::core {

namespace {

// The separator goes in only once the text holds something, so empty parts at the front leave no
// stray separator: "", "a", "b" with ", " gives "a, b".
std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

// Fills each language's form of the message with its own value; the kind is the same for both.
THistoryCommand Words(std::string kind, TMessage message, std::string_view english, std::string_view chinese) {
    const TMessageText text = MessageText(message);
    return {std::move(kind), Filled(text.English, {english}), Filled(text.Chinese, {chinese})};
}

}  // namespace

THistoryCommand UpdateWords(const std::string& path) {
    const std::string name = util::ExtractFileName(path);
    return Words("update", TMessage::HistoryUpdate, name, name);
}

// `chinese` may be null, and an empty name in it counts as none; the English name then stands in.
// Its V1 and V2 are indexed like those of `settings`, V2 in the order of kEditorId3v2Fields.
THistoryCommand BatchWords(const TBatchSettings& settings, const THistoryFieldNames* chinese) {
    std::vector<std::string> fields, fieldsChinese;
    const auto field = [&](const std::string& name, const std::string* named) {
        fields.push_back(name);
        // One name for a field of both tags.
        const std::string& shown = named != nullptr && !named->empty() ? *named : name;
        if (std::find(fieldsChinese.begin(), fieldsChinese.end(), shown) == fieldsChinese.end())
            fieldsChinese.push_back(shown);
    };
    if (settings.ID3v1 == TBatchTagAction::Save)
        for (std::size_t i = 0; i < settings.V1.size(); ++i)
            if (settings.V1[i].Ticked)
                field(tags::FieldName(static_cast<tags::TId3v1Field>(i)), chinese ? &chinese->V1[i] : nullptr);
    if (settings.ID3v2 == TBatchTagAction::Save)
        for (std::size_t i = 0; i < settings.V2.size(); ++i)
            if (settings.V2[i].Ticked)
                field(tags::FrameInfo(kEditorId3v2Fields[i]).Name, chinese ? &chinese->V2[i] : nullptr);
    std::vector<std::string> english, chineseWords;
    const auto add = [&](TMessage message) {
        english.emplace_back(MessageEnglish(message));
        chineseWords.emplace_back(MessageChinese(message));
    };
    // However many fields are ticked, they become one item of the list, which is why the test for
    // a single action below also asks that there be no fields.
    if (!fields.empty()) {
        english.push_back(Joined(fields, ", "));
        chineseWords.push_back(Joined(fieldsChinese, "、"));
    }
    if (settings.ID3v1 == TBatchTagAction::Remove) add(TMessage::HistoryRemoveId3v1);
    if (settings.ID3v2 == TBatchTagAction::Remove) add(TMessage::HistoryRemoveId3v2);
    if (!settings.Pictures.empty()) add(TMessage::HistoryCover);
    if (settings.Numbering) add(TMessage::HistoryNumbers);
    if (settings.FixText) add(TMessage::HistoryFixText);
    const bool removes = settings.ID3v1 == TBatchTagAction::Remove || settings.ID3v2 == TBatchTagAction::Remove;
    // A kind of its own goes to a batch with one action and no field: pictures alone give "cover",
    // pictures with numbering give two items and so "batch".
    const bool only = english.size() == 1 && fields.empty();
    std::string kind = !only                            ? "batch"
                       : !settings.Pictures.empty()     ? "cover"
                       : settings.Numbering.has_value() ? "number"
                       : removes                        ? "remove"
                                                        : "batch";
    // Nothing ticked and no action chosen: the plain sentence, since the other would have an empty
    // list in it.
    if (english.empty())
        return {std::move(kind), std::string(MessageEnglish(TMessage::HistoryBatchPlain)),
                std::string(MessageChinese(TMessage::HistoryBatchPlain))};
    return Words(std::move(kind), TMessage::HistoryBatch, Joined(english, ", "), Joined(chineseWords, "、"));
}

THistoryCommand TagsFromNamesWords(const TTagFromNameSettings& settings) {
    return Words("tag-from-name", TMessage::HistoryTagsFromNames, settings.Mask, settings.Mask);
}

namespace {

// A conversion's changes all come from its converter's configuration
// (ChineseConfigName); a repair's name the code pages they were read in.
std::optional<TChineseTarget> ConversionOf(std::span<const TFieldChange> changes) {
    // Must come before front(), which an empty span does not have.
    if (changes.empty()) return std::nullopt;
    const std::optional<TChineseTarget> target = ChineseTargetOfConfig(changes.front().From);
    // One change from another source makes the whole list no conversion, so a mixed list is worded
    // as a repair.
    if (!target || std::any_of(changes.begin(), changes.end(),
                               [&](const TFieldChange& change) { return change.From != changes.front().From; }))
        return std::nullopt;
    return target;
}

}  // namespace

// Names each field once and counts distinct files: title in a.mp3, title in b.mp3 and artist in
// b.mp3 give two fields and two files.
THistoryCommand ChangesWords(std::span<const TFieldChange> changes, const THistoryFieldNames* chinese) {
    std::vector<std::string> fields, fieldsChinese;
    std::vector<std::string_view> files;
    for (const TFieldChange& change : changes) {
        // Counted before a repeated field is skipped below, or a file whose fields were all seen
        // already would be missing from the count. The views borrow the names from `changes`.
        if (std::find(files.begin(), files.end(), change.FileName) == files.end()) files.push_back(change.FileName);
        std::string name(change.Field.Name());
        if (std::find(fields.begin(), fields.end(), name) != fields.end()) continue;
        const std::string* named = nullptr;
        if (chinese != nullptr && change.Field.Tag == TChangeTag::ID3v1) {
            named = &chinese->V1[static_cast<std::size_t>(change.Field.V1)];
        } else if (chinese != nullptr) {
            // The Chinese names go by position in the editor's list, so the frame is looked up
            // there; one the editor does not list keeps its English name.
            const auto* at = std::find(kEditorId3v2Fields.begin(), kEditorId3v2Fields.end(), change.Field.V2);
            if (at != kEditorId3v2Fields.end())
                named = &chinese->V2[static_cast<std::size_t>(at - kEditorId3v2Fields.begin())];
        }
        // One name for a field of both tags.
        const std::string& shown = named != nullptr && !named->empty() ? *named : name;
        if (std::find(fieldsChinese.begin(), fieldsChinese.end(), shown) == fieldsChinese.end())
            fieldsChinese.push_back(shown);
        // Moved last, because `shown` may refer to `name`.
        fields.push_back(std::move(name));
    }
    const TMessageText where =
        MessageText(files.size() == 1 ? TMessage::HistoryFieldsInAFile : TMessage::HistoryFieldsInFiles);
    const std::string count = std::to_string(files.size());
    const std::string english = Filled(where.English, {Joined(fields, ", "), count});
    const std::string chineseWhere = Filled(where.Chinese, {Joined(fieldsChinese, "、"), count});
    // The phrase with fields and files is filled in turn into the outer sentence, here along with
    // the name of the target.
    if (const std::optional<TChineseTarget> target = ConversionOf(changes)) {
        const TChineseTargetWords words = ChineseTargetWords(*target);
        const TMessageText text = MessageText(TMessage::HistoryConvertChineseFields);
        return {"convert-chinese", Filled(text.English, {words.English, english}),
                Filled(text.Chinese, {words.Chinese, chineseWhere})};
    }
    return Words("fix-text", TMessage::HistoryFixTextFields, english, chineseWhere);
}

}  // namespace varnel::core
