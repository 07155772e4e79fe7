/*
 * Reads, exports and edits the pictures in tags. Exporting picks one cover per song, derives the
 * extension from the picture and finds a free name in the folder. Editing turns an image or a
 * picture type into batch settings whose picture edits SaveWithPictureEdits queues in the record
 * around a save. ApplyPictureEdit makes the same edit on a plain list of pictures, so that list
 * can show the outcome without a file.
 */
#include "core/CoverCommands.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <unordered_set>

#include "core/Messages.h"
#include "tags/FileRewrite.h"
#include "tags/Mp3Classes.h"
#include "util/FileUtils.h"
#include "util/TextUtils.h"

namespace varnel::core {

namespace {

// ID3v2 has to be on Save because ApplyBatch passes picture edits on only then. No field is
// ticked, so the text values stay as they are.
TBatchSettings PicturesOnly() {
    TBatchSettings settings;
    settings.ID3v1 = TBatchTagAction::Keep;
    settings.ID3v2 = TBatchTagAction::Save;
    return settings;
}

}  // namespace

// The front cover if there is one, otherwise the first picture, and null for an empty list. The
// pointer is into the caller's vector and lasts only as long as its elements stay in place.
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
    // A file shorter than 8 bytes, or one that cannot be read, leaves zero padding, which must not
    // be taken for content.
    start.resize(static_cast<std::size_t>(in.gcount()));
    return !tags::ImageMime(start).empty();
}

TReport WritePicture(const tags::TPicture& picture, const std::string& out) {
    TReport report;
    try {
        tags::ReplaceFileContent(out, picture.Data);
    } catch (const tags::EMp3Error& e) {
        // A failed write becomes a line of the report; exceptions of other types pass through to
        // the caller.
        report.Add(e.FileName(), e.Reason());
    }
    return report;
}

std::optional<tags::TPicture> ReadCover(const std::string& file) {
    std::vector<tags::TPicture> pictures = tags::ReadPictures(file);
    const tags::TPicture* cover = CoverOf(pictures);
    if (!cover) return std::nullopt;
    // CoverOf gives a const pointer, which cannot be moved from, so its offset is used to reach
    // the same element and move it out without copying the image.
    return std::move(pictures[static_cast<std::size_t>(cover - pictures.data())]);
}

std::optional<TPictureKind> PictureKindOf(const tags::TPicture& picture) {
    // The picture's own bytes decide first. The type named in the tag is used, in lower case, only
    // when they are not recognised.
    std::string mime = tags::ImageMime(picture.Data);
    if (mime.empty())
        for (const char c : picture.Mime) mime += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first extension is the one given to new files; the others are merely accepted in a name
    // the user chose.
    if (mime == "image/jpeg" || mime == "image/jpg") return TPictureKind{"JPEG", {".jpg", ".jpeg", ".jpe", ".jfif"}};
    const std::string_view kImage = "image/";
    if (!mime.starts_with(kImage) || mime.size() == kImage.size()) return std::nullopt;
    const std::string subtype = mime.substr(kImage.size());
    // A subtype that is no plain word ("svg+xml", a damaged field) names no extension.
    if (!std::all_of(subtype.begin(), subtype.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    // For example, image/png gives the name PNG and the extension .png.
    return TPictureKind{util::UpperAscii(subtype), {"." + subtype}};
}

namespace {

// The extension of a file name; none for a name that starts with its only
// dot (".cover").
std::string ExtensionOf(const std::string& name) {
    std::string extension = util::ExtractFileExt(name);
    // For ".cover" the extension is as long as the name, so it counts as none; for "a.jpg" it is 4
    // of 5 characters and stands.
    return extension.size() < name.size() ? extension : std::string();
}

}  // namespace

TExportPath ExportPathFor(const tags::TPicture& picture, const std::string& out) {
    const std::optional<TPictureKind> kind = PictureKindOf(picture);
    const std::string extension = ExtensionOf(util::ExtractFileName(out));
    // An unknown kind cannot contradict the name, so the path is kept without a remark, as it is
    // when the extension fits.
    if (!kind ||
        (!extension.empty() && std::any_of(kind->Extensions.begin(), kind->Extensions.end(), [&](const std::string& e) {
            return util::SameTextIgnoreAsciiCase(e, extension);
        })))
        return {out, {}};
    // A JPEG sent to "cover" goes to "cover.jpg". Sent to "cover.png" it keeps that name, and the
    // cause says the extension does not fit.
    if (extension.empty()) return {out + kind->Extensions.front(), {}};
    return {out, Cause(TMessage::ExtensionNotOfPicture, kind->Name)};
}

namespace {

bool HoldsExactly(const std::string& path, const std::string& bytes) {
    std::ifstream in(tags::PathOf(path), std::ios::binary);
    if (!in) return false;
    // One byte more than expected is asked for, so that a longer file shows itself: against 100
    // bytes, a file of 150 gives a count of 101 and is refused.
    std::string held(bytes.size() + 1, '\0');
    in.read(held.data(), static_cast<std::streamsize>(held.size()));
    return static_cast<std::size_t>(in.gcount()) == bytes.size() && held.compare(0, bytes.size(), bytes) == 0;
}

}  // namespace

TReport ExportCovers(std::span<const std::string> songs, const std::string& folder,
                     std::unordered_map<std::string, std::string>& written, const TStopRequest* stop) {
    TReport report;
    const std::string prefix = util::IncludeTrailingSeparator(folder);
    // Spelled in other letter cases too: a file system that ignores them would take them for one.
    std::unordered_set<std::string, util::TAsciiCaseHash, util::TAsciiCaseEqual> given;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (stop && stop->Requested()) {
            // The count takes in songs that failed or had no picture. Stopped before the third of
            // five songs, it is 2 and the last three are listed as left.
            report.Cancelled =
                TReport::TCancelled{static_cast<int>(i), {songs.begin() + static_cast<std::ptrdiff_t>(i), songs.end()}};
            break;
        }
        const std::string& song = songs[i];
        try {
            const std::optional<tags::TPicture> cover = ReadCover(song);
            if (!cover) {
                report.Add(song, Cause(TMessage::NoPicture));
                continue;
            }
            const std::string name = util::ExtractFileName(song);
            // "song.mp3" gives "song". A name that is nothing but a dot and a word keeps all of
            // it.
            const std::string stem = name.substr(0, name.size() - ExtensionOf(name).size());
            const std::optional<TPictureKind> kind = PictureKindOf(*cover);
            const std::string coverExtension = kind ? kind->Extensions.front() : std::string();
            std::string out;
            bool same = false;
            // Tries song.jpg, song(1).jpg, song(2).jpg and so on until a name is free or already
            // holds this very cover.
            for (int n = 0;; ++n) {
                out = prefix + stem + (n == 0 ? std::string() : "(" + std::to_string(n) + ")") + coverExtension;
                // A name used earlier in this call is passed over before its content is compared,
                // so two songs of the same name from different folders get a file each, even with
                // equal covers.
                if (given.contains(out)) continue;
                if (!util::FileExists(out)) break;
                // An existing file with the same bytes is taken as the result, so exporting again
                // to the same folder makes no numbered copies.
                if ((same = HoldsExactly(out, cover->Data))) break;
            }
            // Noted before the write, so a name whose write failed is not tried for a later song.
            given.insert(out);
            if (!same) {
                const TReport write = WritePicture(*cover, out);
                report.Append(write);
                if (!write.Empty()) continue;
            }
            // Reached only when the cover is in the folder, newly written or found there, so the
            // map holds no song whose export failed.
            written[song] = out;
        } catch (const tags::EMp3Error& e) {
            // One unreadable song costs a line in the report and the loop goes on.
            report.Add(e.FileName(), e.Reason());
        }
    }
    return report;
}

TNewPicture NewPicture(const std::string& image, std::uint8_t type, std::string_view description) {
    const std::string bytes = tags::ReadImageFile(image);
    auto frame = std::make_shared<const tags::TId3v2Frame>(*tags::MakePictureFrame(type, description, bytes));
    // Parsed back from the finished frame, so the picture shown is what the frame holds. This must
    // come before the frame is moved into the edit.
    tags::TPicture picture = *tags::ParsePicture(3, *frame);
    return {{tags::TPictureEdit::TKind::Set, type, std::move(frame)}, std::move(picture)};
}

void ApplyPictureEdit(std::vector<tags::TPicture>& pictures, const tags::TPictureEdit& edit) {
    using TKind = tags::TPictureEdit::TKind;
    if (edit.Kind == TKind::RemoveAll) {
        pictures.clear();
        return;
    }
    // A Set without a frame has nothing to put in and so works like Remove for its type.
    const bool set = edit.Kind == TKind::Set && edit.Frame;
    const auto first =
        std::find_if(pictures.begin(), pictures.end(), [&](const tags::TPicture& p) { return p.Type == edit.Type; });
    const bool found = first != pictures.end();
    // The first picture of the type is replaced where it stands, and -1 means that none is kept.
    const std::ptrdiff_t keep = set && found ? first - pictures.begin() : -1;
    if (keep >= 0) *first = *tags::ParsePicture(3, *edit.Frame);
    // Goes backwards so that an erase does not shift the places still to be visited. With types 3,
    // 0, 3, 4 and a Set for 3, keep is 0, the entry at 2 goes, and the new picture, 0 and 4
    // remain.
    for (auto i = static_cast<std::ptrdiff_t>(pictures.size()) - 1; i >= 0; --i) {
        if (i != keep && pictures[static_cast<std::size_t>(i)].Type == edit.Type) pictures.erase(pictures.begin() + i);
    }
    // The writer puts a new picture after its own frames, before the frames it carries over.
    if (set && !found) pictures.insert(pictures.begin(), *tags::ParsePicture(3, *edit.Frame));
}

void SaveWithPictureEdits(tags::TMp3& record, const std::vector<tags::TPictureEdit>& edits,
                          const std::function<void()>& save) {
    // The order matters: RemoveAll followed by Set leaves the new picture, while the reverse would
    // remove it as well.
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
        // Without this, the edits of a failed save would stay in the record and be written by its
        // next save, whatever that was for.
        record.ClearPictureEdits();
        throw;
    }
    // The tag now holds them: later saves carry them over like any picture.
    record.ClearPictureEdits();
}

TBatchSettings CoverSetSettings(const std::string& image, std::uint8_t type, std::string_view description) {
    TBatchSettings settings = PicturesOnly();
    // The image is read once here, and the batch shares the finished frame among the files. An
    // image that cannot be used thus fails before the first file is touched.
    settings.Pictures.push_back(NewPicture(image, type, description).Edit);
    return settings;
}

TBatchSettings CoverRemoveSettings(std::optional<std::uint8_t> type) {
    TBatchSettings settings = PicturesOnly();
    // Without a type all pictures go; the 0 in that edit is only a filler, as RemoveAll does not
    // look at the type.
    if (type)
        settings.Pictures.push_back({tags::TPictureEdit::TKind::Remove, *type, nullptr});
    else
        settings.Pictures.push_back({tags::TPictureEdit::TKind::RemoveAll, 0, nullptr});
    return settings;
}

}  // namespace varnel::core
