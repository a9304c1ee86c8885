// A package found for a dependency: its tables give its exports (checked against what is
// imported from it) and its own imports, which are checked against it in turn.
#include "collection/package_facts.h"
#include "fuzz_input.h"
#include "package/byte_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::package::MemoryByteSource source(korvane::fuzz::Bytes(data, size));
  const korvane::collection::PackageFacts facts =
      korvane::collection::ReadPackageFacts(source, "Fuzzed");
  if (!facts.error.empty() && (!facts.export_keys.empty() || !facts.needs.empty())) {
    __builtin_trap();
  }
  for (const korvane::collection::NeededPackage& needed : facts.needs) {
    if (korvane::collection::LackingObjects(needed, facts).size() > needed.objects.size()) {
      __builtin_trap();
    }
  }
  return 0;
}
