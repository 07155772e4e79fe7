#pragma once

// The engine's types, tables and rules that the window and varnel-cli work
// with, under core's names. Neither of them spells a name of the engine
// (the ctest layers.front_ends_spell_no_engine_names checks it): what they
// need of it comes through here and through core's commands.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tags/CodePage.h"
#include "tags/Id3v2Picture.h"
#include "tags/Mp3Classes.h"
#include "tags/TextCodec.h"

namespace varnel::core {

// The record of one file: its audio facts and the values of both tags.
using TMp3 = tags::TMp3;
// The record of `file`, loaded whole for a command that only shows it
// (varnel-cli info), not through the cache. Throws EMp3Error when it cannot
// be read; an empty name gives an empty record.
TMp3 LoadRecord(const std::string& file);

// The six ID3v1 values and the ID3v2 values, with their member names
// ("Title"; "Title2" with its frame "TIT2") as varnel-cli prints and takes them.
using TId3v1Field = tags::TId3v1Field;
using TId3v2Field = tags::TId3v2Field;
using TId3v2FrameInfo = tags::TId3v2FrameInfo;
inline constexpr std::size_t kId3v1FieldCount = tags::kId3v1FieldCount;
using tags::FieldName;
using tags::FrameInfo;
using tags::Id3v2KnownFrames;

// The 81 ID3v1 genre names; the index of a name is its genre byte.
using tags::GenreNames;

// Pictures as the tag holds them, what a list of them shows, and the edits a
// save applies to them.
using TPicture = tags::TPicture;
using TPictureFacts = tags::TPictureFacts;
using TPictureEdit = tags::TPictureEdit;
inline constexpr std::uint8_t kFrontCover = tags::kFrontCover;

// A legacy code page setting by the names --from, --legacy-encoding and the
// settings file take; nothing for an unknown name.
using TLegacyEncoding = tags::TLegacyEncoding;
using tags::ParseLegacyEncoding;

// Whether bytes are UTF-8 (the engine's one check).
using tags::IsValidUtf8;

// The path handed to the file system for a file name: its bytes as they are.
using tags::PathOf;

}  // namespace varnel::core
