#pragma once

#include <span>
#include <string_view>

namespace korvane::collection {

// The base names of the packages a retail UT2004 install ships, as listed in the source tree.
std::span<const std::string_view> StockPackageNames();

// Whether `name` is one of them, ignoring ASCII letter case.
bool IsStockPackage(std::string_view name);

}  // namespace korvane::collection
