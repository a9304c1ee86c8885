#include "archive/archive_needs.h"

#include "archive/archive_maps.h"
#include "collection/package_facts.h"
#include "package/byte_source.h"
#include "platform/folder_path.h"

namespace korvane::archive {

ArchiveNeeds ReadArchiveNeeds(const std::string& path, const MapSeen& on_map, const MapRule& is_map,
                              const Limits& limits) {
  ArchiveNeeds archive;
  archive.report = ReadMembers(
      path,
      [&](const MemberInfo& member) {
        const std::string name = member.name.substr(member.name.rfind('/') + 1);
        if (collection::IsSongFileName(name)) archive.songs.push_back(member.name);
        return collection::HasPackageFileExtension(name);
      },
      [&](const MemberInfo& member, std::vector<std::uint8_t> bytes) {
        package::MemoryByteSource source(bytes);
        if (is_map ? is_map(member.name) : IsMapMember(member.name)) {
          archive.maps.push_back({member.name, collection::TryReadMapNeeds(source)});
          if (on_map) on_map(member.name, bytes, source);
          return;
        }
        auto held = std::make_shared<collection::HeldPackage>();
        held->facts = collection::ReadPackageFacts(source, FileStem(member.name));
        held->size = bytes.size();
        archive.packages.emplace_back(member.name, std::move(held));
      },
      limits);
  return archive;
}

void AddArchiveProviders(const std::string& path, const ArchiveNeeds& archive,
                         collection::ProviderIndex& index) {
  for (const auto& [member, held] : archive.packages) {
    index.AddArchiveMember(member, ArchivedMapName(path, member), held);
  }
  for (const std::string& member : archive.songs) {
    index.AddArchiveMember(member, ArchivedMapName(path, member), nullptr);
  }
}

}  // namespace korvane::archive
