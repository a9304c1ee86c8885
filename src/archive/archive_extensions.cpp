#include "archive/archive_extensions.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace korvane::archive {

namespace {

constexpr std::array<std::string_view, 11> kOtherArchiveExtensions = {
    ".zip",     ".7z",   ".rar",    ".tar", ".tar.gz", ".tgz",
    ".tar.bz2", ".tbz2", ".tar.xz", ".txz", ".ut2.uz2"};

constexpr auto kArchiveExtensions = [] {
  std::array<std::string_view, kOtherArchiveExtensions.size() + kUmodExtensions.size()> all{};
  std::ranges::copy(kUmodExtensions, std::ranges::copy(kOtherArchiveExtensions, all.begin()).out);
  return all;
}();

}  // namespace

bool HasArchiveExtension(std::string_view name) {
  return std::ranges::any_of(kArchiveExtensions, [name](std::string_view extension) {
    return name.size() > extension.size() && EndsWithIgnoringCase(name, extension);
  });
}

std::span<const std::string_view> ArchiveExtensions() { return kArchiveExtensions; }

}  // namespace korvane::archive
