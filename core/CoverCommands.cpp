#include "core/CoverCommands.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "core/Messages.h"
#include "tags/FileRewrite.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

namespace {

TBatchSettings PicturesOnly() {
    TBatchSettings settings;
    settings.ID3v1 = TBatchTagAction::Keep;
    settings.ID3v2 = TBatchTagAction::Save;
    return settings;
}

}  // namespace

const tags::TPicture* CoverOf(const std::vector<tags::TPicture>& pictures) {
    const auto front = std::find_if(pictures.begin(), pictures.end(),
                                    [](const tags::TPicture& p) { return p.Type == tags::kFrontCover; });
    if (front != pictures.end()) return &*front;
    return pictures.empty() ? nullptr : &pictures.front();
}

bool IsImageFile(const std::string& path) {
    std::ifstream in(tags::PathOf(path), std::ios::binary);
    std::string start(8, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    return !tags::ImageMime(start).empty();
}

TReport ExportCover(const std::string& file, const std::string& out) {
    TReport report;
    try {
        const std::vector<tags::TPicture> pictures = tags::ReadPictures(file);
        const tags::TPicture* cover = CoverOf(pictures);
        if (!cover) {
            report.Add(file, std::string(MessageEnglish(TMessage::NoPicture)));
            return report;
        }
        tags::ReplaceFileContent(out, cover->Data);
    } catch (const tags::EMp3Error& e) {
        report.Add(e.FileName(), e.Reason());
    }
    return report;
}

TBatchSettings CoverSetSettings(const std::string& image, std::uint8_t type, std::string_view description) {
    const std::string bytes = tags::ReadImageFile(image);
    TBatchSettings settings = PicturesOnly();
    settings.Pictures.push_back(
        {tags::TPictureEdit::TKind::Set, type,
         std::make_shared<const tags::TId3v2Frame>(*tags::MakePictureFrame(type, description, bytes))});
    return settings;
}

TBatchSettings CoverRemoveSettings(std::optional<std::uint8_t> type) {
    TBatchSettings settings = PicturesOnly();
    if (type)
        settings.Pictures.push_back({tags::TPictureEdit::TKind::Remove, *type, nullptr});
    else
        settings.Pictures.push_back({tags::TPictureEdit::TKind::RemoveAll, 0, nullptr});
    return settings;
}

}  // namespace varnel::core
