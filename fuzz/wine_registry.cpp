// The text of a Wine registry file. Input: key path, a zero byte, value name, a zero byte, the
// registry text; without the two zero bytes all of it is the text. The games' own folder value
// is looked up too, as the places panel does.
#include "fuzz_input.h"
#include "platform/wine_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using korvane::fuzz::SplitAtZero;
  const std::string_view input = korvane::fuzz::Text(korvane::fuzz::Bytes(data, size));
  const auto [key_path, rest] = SplitAtZero(input);
  const auto [value_name, text] = SplitAtZero(rest);
  korvane::FindRegistryValue(text, key_path, value_name);
  korvane::FindRegistryValue(input, "Software\\Unreal Technology\\Installed Apps\\UT2004",
                             "Folder");
  return 0;
}
