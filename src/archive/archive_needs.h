#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_members.h"
#include "collection/map_needs.h"
#include "collection/provider_index.h"
#include "package/byte_source.h"

namespace korvane::archive {

// What an archive's maps need, and what the archive itself brings to meet it: its other
// packages (read as they stream past, their bytes not kept) and its songs.
struct ArchiveNeeds {
  struct Map {
    std::string member;
    collection::MapNeedsRead needs;
  };
  std::vector<Map> maps;  // in the archive's order
  std::vector<std::pair<std::string, std::shared_ptr<const collection::HeldPackage>>> packages;
  std::vector<std::string> songs;  // the .ogg members
  ArchiveReport report;
};

// `on_map`, when given, sees each map's bytes (and a source over them) before they are let go.
using MapSeen = std::function<void(const std::string& member, std::span<const std::uint8_t> bytes,
                                   package::ByteSource& source)>;
// Which members are maps; the archive's other packages provide for them. Without one, every
// .ut2 member is a map (IsMapMember).
using MapRule = std::function<bool(const std::string& member)>;
ArchiveNeeds ReadArchiveNeeds(const std::string& path, const MapSeen& on_map = {},
                              const MapRule& is_map = {}, const Limits& limits = {});

// Adds the archive's packages and songs to `index`, each named "ARCHIVE//member".
void AddArchiveProviders(const std::string& path, const ArchiveNeeds& archive,
                         collection::ProviderIndex& index);

}  // namespace korvane::archive
