#include "collection/stock_packages.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "platform/ascii_case.h"

namespace korvane::collection {

bool IsStockPackage(std::string_view name) {
  static const std::unordered_set<std::string> kUpper = [] {
    std::unordered_set<std::string> names;
    for (const std::string_view stock : StockPackageNames()) names.insert(AsciiUpperCopy(stock));
    return names;
  }();
  return kUpper.contains(AsciiUpperCopy(name));
}

bool StockListApplies(const ProviderIndex& index) {
  for (const Provider& copy : index.Copies("Engine")) {
    if (copy.kind == ProviderKind::kGame) return false;
  }
  return true;
}

}  // namespace korvane::collection
