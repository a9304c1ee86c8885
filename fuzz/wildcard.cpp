// The file name wildcards. Input: the pattern, a zero byte, the name.
#include "fuzz_input.h"
#include "platform/wildcard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [pattern, name] =
      korvane::fuzz::SplitAtZero(korvane::fuzz::Text(korvane::fuzz::Bytes(data, size)));
  const korvane::WildcardPattern wildcard(pattern);
  // "*" matches every name, and a pattern without wildcards matches itself.
  if (!korvane::WildcardMatch("*", name)) __builtin_trap();
  if (pattern.find_first_of("*?") == std::string_view::npos && !pattern.ends_with('.') &&
      !wildcard.Matches(pattern)) {
    __builtin_trap();
  }
  wildcard.Matches(name);
  return 0;
}
