#pragma once

#include <span>
#include <string_view>

#include "collection/provider_index.h"

namespace korvane::collection {

// The base names of the packages a retail UT2004 install ships, as listed in the source tree.
std::span<const std::string_view> StockPackageNames();
// The songs it ships in its Music folder, likewise.
std::span<const std::string_view> StockSongNames();

// Whether `name` is one of them, ignoring ASCII letter case.
bool IsStockPackage(std::string_view name);
bool IsStockSong(std::string_view name);

// Whether the list stands in for an install: no game folder of the index is one (none of them
// provides the engine's code, which every install has). A user's own ~/.ut2004 is no install.
bool StockListApplies(const ProviderIndex& index);

// Whether the song list stands in for the game's music: the package list does, or no game
// folder has its music folder (a server install ships none). The resolver decides the same.
bool StockSongsApply(const ProviderIndex& index);

}  // namespace korvane::collection
