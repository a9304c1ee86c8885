#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_json.h"

namespace korvane::catalog {

// The names this program gives a package's pictures: "shots/<id>_<index>.png" and
// "thumbs/<id>.png". No other name of a catalog.json is ever opened, written or removed.
std::string ShotName(std::string_view id, std::size_t index);
std::string ThumbName(std::string_view id);

// Whether a file name in shots/ (thumbs/) has the form of those names.
bool IsShotFileName(std::string_view name);
bool IsThumbFileName(std::string_view name);

// Whether an entry of an earlier catalog.json may be taken over as it is: exactly the members
// this program writes, in its order, each of its kind and strict JSON, an id of the form
// PackageIds gives and picture names formed from that id.
bool IsValidEntry(const JsonObject& entry);

// The pictures a valid entry names ("shots/..." and "thumbs/...").
std::vector<std::string> EntryPictures(const JsonObject& entry);

}  // namespace korvane::catalog
