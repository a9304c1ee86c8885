#pragma once

#include <span>
#include <string_view>

#include "collection/provider_index.h"

namespace korvane::collection {

// The base names of the packages a retail UT2004 install ships, as listed in the source tree.
std::span<const std::string_view> StockPackageNames();

// Whether `name` is one of them, ignoring ASCII letter case.
bool IsStockPackage(std::string_view name);

// Whether the list stands in for an install: no game folder of the index is one (none of them
// provides the engine's code, which every install has). A user's own ~/.ut2004 is no install.
bool StockListApplies(const ProviderIndex& index);

}  // namespace korvane::collection
