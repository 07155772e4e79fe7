#pragma once

// The cover commands over files: a file's pictures as the tag holds them,
// saving its cover out, and the batch settings that set or remove pictures.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BatchEditor.h"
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

// Writes the cover (CoverOf) of `file` to `out` through
// tags::ReplaceFileContent. The report names `file` with NoPicture when it
// has none, or the file that could not be read or written.
TReport ExportCover(const std::string& file, const std::string& out);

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
