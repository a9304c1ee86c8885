#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/package_walk.h"

namespace korvane::catalog {

// A file name's base (".ut2" dropped) made safe for a file name and a URL: ASCII letters,
// digits, "-", "_" and "." kept (a leading "." becomes "_"), every other byte "_", at most 48
// bytes; "map" when nothing is left.
std::string SafeBaseName(const std::string& relative);

// One id per package, in the order given: its safe base name, "-" and eight hex digits of a
// hash of its relative path (and of its folder argument when there are several), so that a
// package keeps its id from run to run and two maps of one name in different folders differ.
// Should two ids still meet, the later ones take all sixteen digits and then a counter.
std::vector<std::string> PackageIds(const std::vector<FoundPackage>& packages,
                                    const std::vector<std::string>& folders);

// The same one package at a time, each id unlike those made and taken before.
class PackageIdMaker {
 public:
  explicit PackageIdMaker(const std::vector<std::string>& folders) : folders_(folders) {}
  std::string Make(std::size_t folder_index, const std::string& relative);
  void Take(const std::string& id) { taken_.insert(id); }

 private:
  const std::vector<std::string>& folders_;
  std::set<std::string> taken_;
};

// Whether `id` has the form PackageIds gives: what names a picture of the catalogue.
bool IsPackageId(std::string_view id);

}  // namespace korvane::catalog
