#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvane::install {

// The game's subfolders a file may be installed into, with their names as a fresh install
// spells them.
std::span<const std::string_view> GameSubfolders();

// The canonical spelling of `folder` when it is one of GameSubfolders (letter case ignored);
// empty otherwise.
std::string_view KnownSubfolder(std::string_view folder);

// Where a file goes in the game: a subfolder of GameSubfolders and the file's name there.
struct Place {
  std::string folder;  // empty: not a file the game uses
  std::string name;
};

// The place of an archive member named `member` (cleaned; a nested archive's member as
// "Inner.zip//Maps/DM-Foo.ut2"). By its extension (readmes to Help); with `by_folder`, as a
// UMOD lays out its files, the member's top folder decides when it is a game subfolder.
Place PlaceFor(std::string_view member, bool by_folder);

// Whether `name` may name a file inside a game subfolder: one plain part, no control bytes,
// not hidden (the writers' temporaries are).
bool IsSafeFileName(std::string_view name);

// Whether the file name is one of an Unreal package (".ut2", ".utx", ".u"...), which must then
// begin with the package tag.
bool IsPackageName(std::string_view name);

// Whether `bytes` begin with the tag of an Unreal package, C1 83 2A 9E.
bool HasPackageTag(std::span<const std::uint8_t> bytes);

// Whether the file name belongs to a map package (".ut2").
bool IsMapName(std::string_view name);

}  // namespace korvane::install
