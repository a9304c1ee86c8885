#include "archive/archive_extensions.h"

#include <algorithm>
#include <span>

#include "platform/ascii_case.h"

namespace korvane::archive {

namespace {

constexpr std::array<std::string_view, 11> kOtherArchiveExtensions = {
    ".zip",     ".7z",   ".rar",    ".tar", ".tar.gz", ".tgz",
    ".tar.bz2", ".tbz2", ".tar.xz", ".txz", ".ut2.uz2"};

bool EndsWithAny(std::string_view name, std::span<const std::string_view> extensions) {
  return std::any_of(extensions.begin(), extensions.end(), [name](std::string_view extension) {
    return name.size() > extension.size() && EndsWithIgnoringCase(name, extension);
  });
}

}  // namespace

bool HasArchiveExtension(std::string_view name) {
  return EndsWithAny(name, kUmodExtensions) || EndsWithAny(name, kOtherArchiveExtensions);
}

}  // namespace korvane::archive
