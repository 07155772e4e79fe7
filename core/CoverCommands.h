#pragma once

// The cover commands over files: a file's pictures as the tag holds them,
// saving its cover out, and the batch settings that set or remove pictures.

#include <cstdint>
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

// Writes the cover (CoverOf) of `file` to `out` through
// tags::ReplaceFileContent. The report names `file` with NoPicture when it
// has none, or the file that could not be read or written.
TReport ExportCover(const std::string& file, const std::string& out);

// The batch that makes `image` (a JPEG or PNG file) the picture of `type`
// with `description` in every file, and touches nothing else. Throws
// tags::EMp3Error naming the image file when it is refused
// (tags::ReadImageFile).
TBatchSettings CoverSetSettings(const std::string& image, std::uint8_t type, std::string_view description);
// The batch that removes the pictures of `type`, or all of them.
TBatchSettings CoverRemoveSettings(std::optional<std::uint8_t> type);

}  // namespace varnel::core
