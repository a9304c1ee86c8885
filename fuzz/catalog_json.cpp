// The catalog.json of an earlier catalogue run, read back so that unchanged packages keep their
// entries: the maps, the members a rerun looks at, and the check that decides which entries a
// rerun takes over as they are.
#include "catalog/catalog_json.h"

#include <string_view>

#include "catalog/catalog_entry.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane::catalog;
  const auto maps = ParseCatalogMaps(korvane::fuzz::Text(korvane::fuzz::Bytes(data, size)));
  if (!maps) return 0;
  for (const JsonObject& map : *maps) {
    for (const auto& member : map.members) {
      JsonStringText(member.second);
      JsonStringList(member.second);
    }
    // An entry taken over is written again from its members; it must read back as them.
    const auto again = ParseJsonObject(map.Text());
    if (!again || again->members != map.members) __builtin_trap();
    if (!IsValidEntry(map)) continue;
    // What a rerun copies must be JSON, and it may only touch pictures of its own naming.
    if (!IsStrictJson(map.Text())) __builtin_trap();
    for (const std::string& picture : EntryPictures(map)) {
      const std::string_view name(picture);
      const bool own = (name.starts_with("shots/") && IsShotFileName(name.substr(6))) ||
                       (name.starts_with("thumbs/") && IsThumbFileName(name.substr(7)));
      if (!own) __builtin_trap();
    }
  }
  return 0;
}
