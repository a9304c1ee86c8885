// The catalog.json of an earlier catalogue run, read back so that unchanged packages keep their
// entries: the maps, then the members a rerun looks at.
#include "catalog/catalog_json.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using korvane::catalog::JsonObject;
  const auto maps =
      korvane::catalog::ParseCatalogMaps(korvane::fuzz::Text(korvane::fuzz::Bytes(data, size)));
  if (!maps) return 0;
  for (const JsonObject& map : *maps) {
    for (const auto& member : map.members) {
      korvane::catalog::JsonStringText(member.second);
      korvane::catalog::JsonStringList(member.second);
    }
    // An entry taken over is written again from its members; it must read back as them.
    const auto again = korvane::catalog::ParseJsonObject(map.Text());
    if (!again || again->members != map.members) __builtin_trap();
  }
  return 0;
}
