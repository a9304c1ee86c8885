#include "collection/stock_packages.h"

#include <string>
#include <unordered_set>

#include "platform/ascii_case.h"

namespace korvane::collection {

namespace {

std::unordered_set<std::string> UpperNames(std::span<const std::string_view> names) {
  std::unordered_set<std::string> upper;
  for (const std::string_view name : names) upper.insert(AsciiUpperCopy(name));
  return upper;
}

}  // namespace

bool IsStockPackage(std::string_view name) {
  static const std::unordered_set<std::string> kUpper = UpperNames(StockPackageNames());
  return kUpper.contains(AsciiUpperCopy(name));
}

bool IsStockSong(std::string_view name) {
  static const std::unordered_set<std::string> kUpper = UpperNames(StockSongNames());
  return kUpper.contains(AsciiUpperCopy(name));
}

bool StockListApplies(const ProviderIndex& index) {
  for (const Provider& copy : index.Copies("Engine")) {
    if (copy.kind == ProviderKind::kGame) return false;
  }
  return true;
}

bool StockSongsApply(const ProviderIndex& index) {
  return StockListApplies(index) || !index.has_music_folder();
}

}  // namespace korvane::collection
