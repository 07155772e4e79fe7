#pragma once

// File-system helpers for the list and the renamer. Paths are UTF-8 strings
// holding the platform's native bytes; "/" is the separator.

#include <string>
#include <string_view>
#include <vector>

namespace varnel::util {

inline constexpr char kPathSeparator = '/';

// The file-name part of a path: the text after its last separator.
std::string ExtractFileName(std::string_view path);
// The folder part of a path including its trailing separator ("" without one).
std::string ExtractFilePath(std::string_view path);
// The extension of the file-name part, from its last "." on ("" without one).
std::string ExtractFileExt(std::string_view path);
// `folder` followed by a separator unless it already ends in one.
std::string IncludeTrailingSeparator(std::string_view folder);

// The one spelling of `path` that the list, the journal and the folder parts
// of a mask go by, whatever folder the program runs in: a relative path is
// taken from the working folder, then ".", "..", empty parts and a trailing
// separator are removed by the text alone. Links are not followed, so a link
// to a file stays the link ("/" and ".." of the root stay "/"). An empty
// path, or a relative one while the working folder cannot be read, comes
// back as it is: opening it then fails with the system's reason.
std::string AbsoluteNormalPath(std::string_view path);

// Every regular file of `folder` (not of its subfolders), and every link to a
// regular file, whose extension with ASCII letters in capitals equals `ext`
// in capitals. Hidden files count; folders never do, whatever their name.
// Returns the folder (with one trailing separator) followed by each name,
// sorted by name without regard to the case of ASCII letters. Empty when
// nothing matches or the folder cannot be listed.
std::vector<std::string> FindFilesByExt(std::string_view folder, std::string_view ext);

// True when something (a file, a folder, even a dangling link) bears `path`.
bool FileExists(const std::string& path);

// Renames `from` to `to` without ever replacing an existing file: atomic where
// the file system supports it, link and unlink elsewhere. Renaming a file onto
// its own name succeeds without touching it; a change of letter case only on a
// case-insensitive file system goes through. Throws std::system_error
// (errc::file_exists when `to` is taken).
void RenameNoReplace(const std::string& from, const std::string& to);
// The way RenameNoReplace takes where the file system cannot rename without
// replacing: a hard link (which fails rather than replace), then the old
// name removed; without hard links, a look and a rename.
void RenameByLink(const std::string& from, const std::string& to);

}  // namespace varnel::util
