#pragma once

// The cover commands over files: a file's pictures as the tag holds them,
// saving its cover out, and the batch settings that set or remove pictures.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/BatchEditor.h"
#include "core/Progress.h"
#include "core/Report.h"
#include "tags/Id3v2Picture.h"

namespace varnel::core {

// The picture that stands for the file: the first front cover, else the
// first picture; nothing without pictures.
const tags::TPicture* CoverOf(const std::vector<tags::TPicture>& pictures);

// Whether an existing file holds a JPEG or PNG image (and so may be replaced
// by an exported cover without --force).
bool IsImageFile(const std::string& path);

// Writes a picture's image bytes to `out` through tags::ReplaceFileContent;
// the report names `out` when it cannot be written.
TReport WritePicture(const tags::TPicture& picture, const std::string& out);

// The cover (CoverOf) of the song `file`; nothing when it holds no picture.
// Throws tags::EMp3Error when the file cannot be read.
std::optional<tags::TPicture> ReadCover(const std::string& file);

// The kind of a picture's image as a user names it ("JPEG", "PNG", else the
// subtype of its MIME type in capitals) and the extensions of its files, the
// usual one first: from the image's bytes, else from its MIME type. Nothing
// when neither tells.
struct TPictureKind {
    std::string Name;
    std::vector<std::string> Extensions;  // ".jpg", ".jpeg" ...
};
std::optional<TPictureKind> PictureKindOf(const tags::TPicture& picture);

// Where a picture saved as `out` goes: `out` when its extension is one of
// the picture's kind (ASCII case ignored) or the kind is unknown; `out` with
// the kind's usual extension when it has none. An extension of another kind
// is refused: Refusal names the picture's kind.
struct TExportPath {
    std::string Path;
    tags::TCause Refusal;
};
TExportPath ExportPathFor(const tags::TPicture& picture, const std::string& out);

// Saves the cover of each song into `folder`, one file a song, named after
// it: its file name without the extension, then the picture's usual one.
// Nothing is written over: a name given to an earlier song of the run or
// taken by another file is numbered name(1).jpg, name(2).jpg ... as the
// renamer numbers names; a file that already holds the same image is that
// song's cover as it is (a second run writes nothing). `written` gets each
// song's cover file. The report names each song without a picture
// (NoPicture) and each that could not be read or whose cover could not be
// written; the run goes on after each. A `stop` requested between two songs
// ends the run there, its Cancelled naming the songs not reached.
TReport ExportCovers(std::span<const std::string> songs, const std::string& folder,
                     std::unordered_map<std::string, std::string>& written, const TStopRequest* stop = nullptr);

// A new picture of `type` from the image file `image`: the edit that sets
// it, and the picture as the tag will hold it. Throws tags::EMp3Error naming
// the image file when it is refused (tags::ReadImageFile).
struct TNewPicture {
    tags::TPictureEdit Edit;
    tags::TPicture Picture;
};
TNewPicture NewPicture(const std::string& image, std::uint8_t type, std::string_view description);

// `pictures` as they will be after `edit` is saved: a set takes the place of
// the first picture of its type (the others of that type go) or comes first
// (the writer places it before the pictures it carries over);
// a removal takes out the pictures of its type, or all.
void ApplyPictureEdit(std::vector<tags::TPicture>& pictures, const tags::TPictureEdit& edit);

// Records `edits` in the record and runs `save` (its ID3v2 save). The
// record forgets them afterwards, saved or not: then the tag holds them, or
// they are the user's to give again.
void SaveWithPictureEdits(tags::TMp3& record, const std::vector<tags::TPictureEdit>& edits,
                          const std::function<void()>& save);

// The batch that makes `image` (a JPEG or PNG file) the picture of `type`
// with `description` in every file, and touches nothing else. Throws
// tags::EMp3Error naming the image file when it is refused
// (tags::ReadImageFile).
TBatchSettings CoverSetSettings(const std::string& image, std::uint8_t type, std::string_view description);
// The batch that removes the pictures of `type`, or all of them.
TBatchSettings CoverRemoveSettings(std::optional<std::uint8_t> type);

}  // namespace varnel::core
