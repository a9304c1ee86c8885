// The catalog.json of an earlier catalogue run, read back so that unchanged packages keep their
// entries: the maps, the members a rerun looks at, and the check that decides which entries a
// rerun takes over as they are, and the page's data made of them.
#include "catalog/catalog_json.h"

#include <string_view>
#include <vector>

#include "catalog/catalog_entry.h"
#include "catalog/catalog_needs.h"
#include "catalog/page_data.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane::catalog;
  using korvane::Result;
  const auto maps = ParseCatalogMaps(korvane::fuzz::Text(korvane::fuzz::Bytes(data, size)));
  if (!maps) return 0;
  std::vector<CatalogEntry> valid;
  for (const JsonObject& map : *maps) {
    for (const auto& member : map.members) {
      JsonStringText(member.second);
      JsonStringList(member.second);
    }
    // An entry taken over is written again from its members; it must read back as them.
    const auto again = ParseJsonObject(map.Text());
    if (!again || again->members != map.members) __builtin_trap();
    Result<CatalogEntry> entry = CatalogEntry::FromJson(map);
    if (!entry) continue;
    // What a rerun copies must be JSON, written as it was read, and it may only touch pictures
    // of its own naming.
    const std::string json = entry->ToJson();
    if (json != map.Text() || !IsStrictJson(json)) __builtin_trap();
    for (const std::string& picture : entry->Pictures()) {
      const std::string_view name(picture);
      const bool own = (name.starts_with("shots/") && IsShotFileName(name.substr(6))) ||
                       (name.starts_with("thumbs/") && IsThumbFileName(name.substr(7)));
      if (!own) __builtin_trap();
    }
    if (entry->needs) LacksSomething(*entry->needs);
    valid.push_back(std::move(*entry));
  }
  std::vector<const CatalogEntry*> pointers;
  for (const CatalogEntry& entry : valid) pointers.push_back(&entry);
  // The page's data is made of the entries taken over; the page must be able to read it.
  if (!IsStrictJson(PageData("2026-12-14T00:00:00Z", pointers))) __builtin_trap();
  return 0;
}
