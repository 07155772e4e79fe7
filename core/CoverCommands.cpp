/*
 * Reads, exports and edits the pictures in a file's tag. The two settings builders turn a cover
 * command into batch settings, which the batch editor saves through SaveWithPictureEdits.
 * ApplyPictureEdit makes the same kind of edit on a plain list of pictures, with no file involved.
 * The export functions turn tag errors into report entries, while NewPicture and the builders let
 * exceptions through.
 */
#include "core/CoverCommands.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "core/Messages.h"
#include "tags/FileRewrite.h"
#include "tags/Mp3Classes.h"

namespace varnel::core {

namespace {

// ID3v1 has to be set to Keep because the default is Save. No field is ticked, so the ID3v2 save
// changes no text.
TBatchSettings PicturesOnly() {
    TBatchSettings settings;
    settings.ID3v1 = TBatchTagAction::Keep;
    settings.ID3v2 = TBatchTagAction::Save;
    return settings;
}

}  // namespace

// Without a front cover the first picture stands in; null means there are none. The pointer leads
// into `pictures` and is valid only as long as that vector is unchanged.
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
    // Cut to what was read: a file of 3 bytes is judged by those 3, not by the zero padding, and
    // one that cannot be opened by an empty string.
    start.resize(static_cast<std::size_t>(in.gcount()));
    return !tags::ImageMime(start).empty();
}

TReport WritePicture(const tags::TPicture& picture, const std::string& out) {
    TReport report;
    try {
        tags::ReplaceFileContent(out, picture.Data);
    } catch (const tags::EMp3Error& e) {
        report.Add(e.FileName(), e.Reason());
    }
    return report;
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
        // `cover` points into `pictures`, which must outlive this call.
        return WritePicture(*cover, out);
    } catch (const tags::EMp3Error& e) {
        report.Add(e.FileName(), e.Reason());
    }
    return report;
}

TNewPicture NewPicture(const std::string& image, std::uint8_t type, std::string_view description) {
    const std::string bytes = tags::ReadImageFile(image);
    auto frame = std::make_shared<const tags::TId3v2Frame>(*tags::MakePictureFrame(type, description, bytes));
    // Parsed back from the finished frame, so the picture returned is what the tag will hold. This
    // must come before the frame is moved into the result.
    tags::TPicture picture = *tags::ParsePicture(3, *frame);
    return {{tags::TPictureEdit::TKind::Set, type, std::move(frame)}, std::move(picture)};
}

void ApplyPictureEdit(std::vector<tags::TPicture>& pictures, const tags::TPictureEdit& edit) {
    using TKind = tags::TPictureEdit::TKind;
    if (edit.Kind == TKind::RemoveAll) {
        pictures.clear();
        return;
    }
    // A Set without a frame counts as a removal of its type.
    const bool set = edit.Kind == TKind::Set && edit.Frame;
    const auto first =
        std::find_if(pictures.begin(), pictures.end(), [&](const tags::TPicture& p) { return p.Type == edit.Type; });
    const bool found = first != pictures.end();
    // The first picture of the type is replaced where it stands and the others of that type go:
    // for types 3, 4, 3, a Set of type 3 leaves the new picture and then 4.
    const std::ptrdiff_t keep = set && found ? first - pictures.begin() : -1;
    if (keep >= 0) *first = *tags::ParsePicture(3, *edit.Frame);
    // Backwards, so that erasing does not shift the positions still to be visited. The index is
    // signed to let the loop end at -1, which is also its start for an empty list.
    for (auto i = static_cast<std::ptrdiff_t>(pictures.size()) - 1; i >= 0; --i) {
        if (i != keep && pictures[static_cast<std::size_t>(i)].Type == edit.Type) pictures.erase(pictures.begin() + i);
    }
    // The writer puts a new picture after its own frames, before the frames it carries over.
    if (set && !found) pictures.insert(pictures.begin(), *tags::ParsePicture(3, *edit.Frame));
}

void SaveWithPictureEdits(tags::TMp3& record, const std::vector<tags::TPictureEdit>& edits,
                          const std::function<void()>& save) {
    for (const tags::TPictureEdit& edit : edits) {
        switch (edit.Kind) {
            case tags::TPictureEdit::TKind::Set: record.SetPicture(edit.Frame, edit.Type); break;
            case tags::TPictureEdit::TKind::Remove: record.RemovePictures(edit.Type); break;
            case tags::TPictureEdit::TKind::RemoveAll: record.RemoveAllPictures(); break;
        }
    }
    try {
        save();
    } catch (...) {
        // Cleared on failure as well, or a later save of the same record would apply these edits
        // again.
        record.ClearPictureEdits();
        throw;
    }
    // The tag now holds them: later saves carry them over like any picture.
    record.ClearPictureEdits();
}

TBatchSettings CoverSetSettings(const std::string& image, std::uint8_t type, std::string_view description) {
    TBatchSettings settings = PicturesOnly();
    // The image is read once, here; the settings carry the finished frame, not the path.
    settings.Pictures.push_back(NewPicture(image, type, description).Edit);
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
